#include "testsupport.h"

#include "app/filehelper.h"
#include "app/loghelper.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace kelvra::test {

namespace {
const char *const kVars[5] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                              "XDG_RUNTIME_DIR"};
}

TempHome::TempHome()
{
    for (int i = 0; i < 5; ++i)
        m_saved[i] = qgetenv(kVars[i]);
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

std::unique_ptr<LocalServer> LocalServer::start(const QStringList &arguments)
{
    auto server = std::unique_ptr<LocalServer>(new LocalServer);
    server->m_port = FreePort();
    if (server->m_port == 0)
        return nullptr;
    QStringList withPort;
    for (const QString &argument : arguments)
        withPort << QString(argument).replace(QStringLiteral("{port}"),
                                              QString::number(server->m_port));
    server->m_process.setStandardOutputFile(QProcess::nullDevice());
    server->m_process.start(QStringLiteral("/usr/bin/python3"), withPort);
    if (!server->m_process.waitForStarted(5000))
        return nullptr;
    for (int attempt = 0; attempt < 100; ++attempt) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, server->m_port);
        if (socket.waitForConnected(200))
            return server;
        if (server->m_process.state() == QProcess::NotRunning)
            break;
        server->m_process.waitForFinished(100);
    }
    qWarning("server did not come up: %s", qPrintable(server->errorOutput()));
    return nullptr;
}

LocalServer::~LocalServer()
{
    m_process.terminate();
    if (!m_process.waitForFinished(5000))
        m_process.kill();
    m_process.waitForFinished(5000);
}

QString LocalServer::errorOutput()
{
    m_errors += QString::fromUtf8(m_process.readAllStandardError());
    return m_errors;
}

QString LocalServer::errorOutputUntil(const QString &text)
{
    m_process.setReadChannel(QProcess::StandardError);
    for (int attempt = 0; attempt < 50 && !errorOutput().contains(text); ++attempt)
        m_process.waitForReadyRead(100);
    return m_errors;
}

quint16 FreePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

QString FixturePath(const QString &name)
{
    return qEnvironmentVariable("KELVRA_TEST_FIXTURES") + u'/' + name;
}

} // namespace kelvra::test
