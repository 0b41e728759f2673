#include "testsupport.h"

#include "core/app/filehelper.h"
#include "core/app/loghelper.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <csignal>
#include <sys/resource.h>

namespace kelvra::test {

namespace {
const char *const kVars[5] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                              "XDG_RUNTIME_DIR"};
}

TempHome::TempHome()
{
    for (int i = 0; i < 5; ++i)
        m_saved[i] = qgetenv(kVars[i]);
    activate();
}

void TempHome::activate() const
{
    const QString home = m_dir.path();
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/.cache")).toLocal8Bit());
    const QString runtime = home + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    QDir().mkpath(documents());
    ResetLogPathForTests();
}

TempHome::~TempHome()
{
    for (int i = 0; i < 5; ++i) {
        if (m_saved[i].isNull())
            qunsetenv(kVars[i]);
        else
            qputenv(kVars[i], m_saved[i]);
    }
    ResetLogPathForTests();
}

PromptRecorder::PromptRecorder() : m_previous(kelvra::CurrentPrompt())
{
    kelvra::SetPrompt(this);
}

PromptRecorder::~PromptRecorder()
{
    kelvra::SetPrompt(m_previous);
}

kelvra::TPromptAnswer PromptRecorder::askYesNoCancel(const QString &text,
                                                     kelvra::TPromptAnswer defaultAnswer)
{
    questions << text;
    questionDefaults << defaultAnswer;
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
        questionsOnMainThread = false;
    return answer;
}

bool PromptRecorder::inputQuery(const QString &caption, const QStringList &prompts,
                                QStringList &values)
{
    queries << Query{caption, prompts, values};
    if (whileAsking)
        whileAsking();
    if (inputAnswers.isEmpty())
        return false;
    const std::optional<QStringList> next = inputAnswers.takeFirst();
    if (!next)
        return false;
    values = *next;
    return true;
}

QStringList LogLines()
{
    const QString text = QString::fromUtf8(ReadAll(LogFilePath()));
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList LogMessages(const QString &level)
{
    const QString marker = QStringLiteral(" [") + level + QStringLiteral("] ");
    QStringList messages;
    for (const QString &line : LogLines()) {
        const qsizetype at = line.indexOf(marker);
        if (at >= 0)
            messages << line.mid(at + marker.size());
    }
    return messages;
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

QString RefusedLocalUrl(const QString &path)
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(port).arg(path);
}

QString FixturePath(const QString &name)
{
    return qEnvironmentVariable("KELVRA_TEST_FIXTURES") + u'/' + name;
}

void WithFileSizeLimit(qint64 bytes, const std::function<void()> &action)
{
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit small = previous;
    small.rlim_cur = rlim_t(bytes);
    // Without this the kernel ends the process at the first write past it.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    action();
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, oldHandler);
}

} // namespace kelvra::test
