#include "core/app/loghelper.h"

#include "core/app/clock.h"
#include "core/app/filehelper.h"
#include "core/app/session.h"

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
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvra {

namespace {

constexpr qint64 RotateSize = 1048576;

// Process-wide, not the session's: it guards the appends to and the
// rotation of the file itself, which every thread (and, in tests, every
// session after another) writes to by the same path.
QMutex &logLock()
{
    static QMutex lock;
    return lock;
}

TLogState &state()
{
    return TSession::current().log();
}

void reportFailureOnce(const QString &what)
{
    if (state().reportedFailure.exchange(true))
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

// Appends one whole line or nothing: a write the disk cut short is taken
// back, so the next line does not start in the middle of this one. The
// reason given is the system's own ("No space left on device").
bool appendLine(const QString &path, const QString &line, QString &error)
{
    const QByteArray bytes = line.toUtf8() + "\r\n";
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    struct stat before
    {
    };
    const bool sized = ::fstat(fd, &before) == 0;
    qsizetype done = 0;
    int failure = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            failure = n < 0 ? errno : ENOSPC;
            break;
        }
    }
    if (failure != 0 && done > 0 && sized) {
        // Whatever ftruncate says, the line is reported as not written.
        [[maybe_unused]] const int undone = ::ftruncate(fd, before.st_size);
    }
    if (::close(fd) != 0 && failure == 0)
        failure = errno;
    if (failure != 0) {
        error = path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(failure));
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
    TLogState &log = state();
    QMutexLocker guard(&log.lock);
    if (log.paneContext.data() != context)
        return nullptr;
    return log.paneAppend;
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
    TLogState &log = state();
    QMutexLocker guard(&log.lock);
    if (log.path.isEmpty()) {
        const QString folder = StorageFolder();
        if (!folder.isEmpty())
            log.path = folder + QStringLiteral("/kelvra.log");
    }
    return log.path;
}

void ResetLogPathForTests()
{
    TLogState &log = state();
    QMutexLocker guard(&log.lock);
    log.path.clear();
    log.reportedFailure = false;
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
    TLogState &log = state();
    QMutexLocker guard(&log.lock);
    log.paneContext = context;
    log.paneAppend = context ? std::move(append) : nullptr;
    if (!context)
        return;
    // A pane destroyed without detaching first is detached while it is still
    // a whole QObject: after this returns no worker can queue to it.
    QObject::connect(context, &QObject::destroyed, [context] {
        TLogState &now = state();
        QMutexLocker lock(&now.lock);
        if (now.paneContext.data() == context || now.paneContext.isNull()) {
            now.paneContext = nullptr;
            now.paneAppend = nullptr;
        }
    });
}

void QueueMemoAppend(const QString &text)
{
    // Everything that touches the pane's object happens under the lock, which
    // its detach takes too: a window closing on its own thread cannot be
    // freed between the look-up and the use.
    std::function<void(const QString &)> append;
    {
        TLogState &log = state();
        QMutexLocker guard(&log.lock);
        QObject *context = log.paneContext.data();
        if (!context || !log.paneAppend)
            return;
        if (QThread::currentThread() != context->thread()) {
            // Looked up again when the queue runs: a pane detached meanwhile
            // gets nothing, as the lines queued after it is gone go to the
            // file only. Posted events die with their receiver.
            QMetaObject::invokeMethod(
                context,
                [context, text] {
                    if (const auto paneNow = currentPaneOf(context))
                        callPane(paneNow, text);
                },
                Qt::QueuedConnection);
            return;
        }
        append = log.paneAppend;
    }
    // On the pane's own thread the pane cannot go away under us; the call is
    // made outside the lock, since it may log in turn.
    callPane(append, text);
}

} // namespace kelvra
