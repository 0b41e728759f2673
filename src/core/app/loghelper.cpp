#include "app/loghelper.h"

#include "app/clock.h"
#include "app/filehelper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMetaObject>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <exception>

namespace kelvra {

namespace {

constexpr qint64 RotateSize = 1048576;

QMutex &logLock()
{
    static QMutex lock;
    return lock;
}

// Guards the cached path and the pane; separate from the file lock so that
// computing the path never waits for a slow append.
QMutex &stateLock()
{
    static QMutex lock;
    return lock;
}

QString g_logPath;
QPointer<QObject> g_paneContext;
std::function<void(const QString &)> g_paneAppend;
std::atomic_bool g_reportedFailure{false};

void reportFailureOnce(const QString &what)
{
    if (g_reportedFailure.exchange(true))
        return;
    std::fprintf(stderr, "kelvra: cannot write the log file: %s\n", what.toLocal8Bit().constData());
}

QString generationPath(const QString &logPath, int n)
{
    QString base = logPath;
    base.chop(4); // ".log"
    return base + u'.' + QString::number(n) + QStringLiteral(".log");
}

// Runs under the log lock. Returns false with a reason when a step failed;
// the caller appends all the same, so a stuck generation never costs a line.
bool rotateIfNeeded(const QString &path, QString &error)
{
    const QFileInfo info(path);
    if (!info.exists())
        return true;
    const bool writtenToday = info.lastModified().date() == Today();
    if (info.size() < RotateSize && writtenToday)
        return true;
    const QString oldest = generationPath(path, 3);
    if (QFile::exists(oldest) && !QFile::remove(oldest)) {
        error = QStringLiteral("cannot delete ") + oldest;
        return false;
    }
    for (int n = 2; n >= 1; --n) {
        const QString from = generationPath(path, n);
        if (QFile::exists(from) && !QFile::rename(from, generationPath(path, n + 1))) {
            error = QStringLiteral("cannot rename ") + from;
            return false;
        }
    }
    if (!QFile::rename(path, generationPath(path, 1))) {
        error = QStringLiteral("cannot rename ") + path;
        return false;
    }
    return true;
}

bool appendLine(const QString &path, const QString &line, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    const QByteArray bytes = line.toUtf8() + "\r\n";
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

void writeLineToFile(const QString &line)
{
    const QString path = LogFilePath();
    if (path.isEmpty())
        return; // no storage folder: the pane is all there is
    // The folder may have been deleted while the program runs.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString rotateError;
    QString appendError;
    {
        QMutexLocker guard(&logLock());
        rotateIfNeeded(path, rotateError);
        appendLine(path, line, appendError);
    }
    if (!appendError.isEmpty())
        reportFailureOnce(appendError);
    else if (!rotateError.isEmpty())
        reportFailureOnce(rotateError);
}

// The pane callback belongs to the window; whatever it does wrong must not
// reach the code that logged.
void callPane(const std::function<void(const QString &)> &append, const QString &text)
{
    try {
        append(text);
    } catch (...) {
    }
}

// The pane attached right now, if it is still `context`'s.
std::function<void(const QString &)> currentPaneOf(const QObject *context)
{
    QMutexLocker guard(&stateLock());
    if (g_paneContext.data() != context)
        return nullptr;
    return g_paneAppend;
}

} // namespace

QString LogLevelName(TLogLevel level)
{
    switch (level) {
    case TLogLevel::TRACE:
        return QStringLiteral("TRACE");
    case TLogLevel::DEBUG:
        return QStringLiteral("DEBUG");
    case TLogLevel::INFO:
        return QStringLiteral("INFO");
    case TLogLevel::WARNING:
        return QStringLiteral("WARNING");
    case TLogLevel::ERROR:
        return QStringLiteral("ERROR");
    case TLogLevel::FATAL:
        return QStringLiteral("FATAL");
    }
    return QStringLiteral("INFO");
}

QString FormatLogLine(const QDateTime &when, TLogLevel level, const QString &message)
{
    // The colons are the locale's time separator; Qt has no direct query for
    // it, so take the character after the hours of the short time format.
    // Quoted literals (as in "HH 'h' mm") are not separators.
    static const QString timeSep = [] {
        const QString fmt = QLocale().timeFormat(QLocale::ShortFormat);
        for (const QChar c : fmt) {
            if (!c.isLetter() && !c.isSpace() && c != u'\'')
                return QString(c);
        }
        return QStringLiteral(":");
    }();
    const QString stamp = when.toString(QStringLiteral("yyyy-MM-dd hh")) + timeSep +
                          when.toString(QStringLiteral("mm")) + timeSep +
                          when.toString(QStringLiteral("ss.zzz"));
    return stamp + QStringLiteral(" [") + LogLevelName(level) + QStringLiteral("] ") + message;
}

QString LogFilePath()
{
    QMutexLocker guard(&stateLock());
    if (g_logPath.isEmpty()) {
        const QString folder = StorageFolder();
        if (!folder.isEmpty())
            g_logPath = folder + QStringLiteral("/kelvra.log");
    }
    return g_logPath;
}

void ResetLogPathForTests()
{
    QMutexLocker guard(&stateLock());
    g_logPath.clear();
    g_reportedFailure = false;
}

void WriteLog(const QString &message, TLogLevel level)
{
    QString text = message;
    if (text.isEmpty()) {
        text = QStringLiteral("ERROR no message to log");
        level = TLogLevel::ERROR;
    }
    // A log that cannot be written must never break the operation that logged.
    try {
        writeLineToFile(FormatLogLine(Now(), level, text));
    } catch (const std::exception &e) {
        reportFailureOnce(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        reportFailureOnce(QStringLiteral("unknown failure"));
    }
    QueueMemoAppend(text);
}

void StartLogging()
{
    const QString path = LogFilePath();
    if (!path.isEmpty())
        QDir().mkpath(QFileInfo(path).absolutePath());
    WriteLog(QStringLiteral("Start logging"), TLogLevel::INFO);
}

void AttachLogPane(QObject *context, std::function<void(const QString &)> append)
{
    QMutexLocker guard(&stateLock());
    g_paneContext = context;
    g_paneAppend = context ? std::move(append) : nullptr;
}

void QueueMemoAppend(const QString &text)
{
    QPointer<QObject> context;
    std::function<void(const QString &)> append;
    {
        QMutexLocker guard(&stateLock());
        context = g_paneContext;
        append = g_paneAppend;
    }
    if (!context || !append)
        return;
    if (QThread::currentThread() == context->thread()) {
        callPane(append, text);
        return;
    }
    // Looked up again when the queue runs: a pane detached meanwhile gets
    // nothing, as the lines queued after it is gone go to the file only.
    QMetaObject::invokeMethod(
        context.data(),
        [context, text] {
            if (const auto paneNow = currentPaneOf(context.data()))
                callPane(paneNow, text);
        },
        Qt::QueuedConnection);
}

} // namespace kelvra
