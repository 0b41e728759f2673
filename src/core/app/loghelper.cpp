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

// Runs under the log lock. Returns false with a reason when a step failed.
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
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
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
    static const QString timeSep = [] {
        const QString fmt = QLocale().timeFormat(QLocale::ShortFormat);
        for (const QChar c : fmt) {
            if (!c.isLetter() && !c.isSpace())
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
    const QString line = FormatLogLine(Now(), level, text);

    QString path = LogFilePath();
    if (!path.isEmpty()) {
        // The folder may have been deleted while the program runs.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QString error;
        {
            QMutexLocker guard(&logLock());
            if (rotateIfNeeded(path, error))
                appendLine(path, line, error);
        }
        if (!error.isEmpty())
            reportFailureOnce(error);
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
        append(text);
        return;
    }
    QMetaObject::invokeMethod(
        context.data(),
        [context, append, text] {
            if (context)
                append(text);
        },
        Qt::QueuedConnection);
}

} // namespace kelvra
