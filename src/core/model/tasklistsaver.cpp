#include "core/model/tasklistsaver.h"

#include "core/app/atomicfile.h"
#include "core/app/clock.h"
#include "core/app/loghelper.h"
#include "core/app/prompt.h"
#include "core/lang/langhelper.h"
#include "core/model/backuphelper.h"
#include "core/model/taskfile.h"

#include <QFileInfo>
#include <exception>

namespace kelvra {

TTaskListSaver::TTaskListSaver(const TTaskList &list, QString path, QString backupFolder,
                               QObject *parent)
    : QObject(parent), m_list(list), m_path(std::move(path)),
      m_backupFolder(std::move(backupFolder)),
      m_writer([](const QString &target, const QByteArray &bytes, QString &error) {
          return ReplaceFileAtomically(target, bytes, &error);
      })
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(DelayMs);
    connect(&m_timer, &QTimer::timeout, this, &TTaskListSaver::scheduleTimeout);
}

TTaskListSaver::~TTaskListSaver()
{
    stop();
}

void TTaskListSaver::start(const TTaskList &asLoaded)
{
    const std::lock_guard lock(m_mutex);
    m_onDisk = asLoaded.fingerprint();
    m_backupDone = false;
    m_started = true;
}

void TTaskListSaver::listChanged()
{
    if (!m_started || m_stopped)
        return;
    if (m_holds > 0)
        m_changedWhileHeld = true;
    else if (!m_timer.isActive())
        m_timer.start(); // not restarted: a steady stream of changes is still saved
}

void TTaskListSaver::savedElsewhere(const TTaskList &saved)
{
    const std::lock_guard lock(m_mutex);
    m_onDisk = saved.fingerprint();
    m_backupDone = true;
}

void TTaskListSaver::stop()
{
    m_stopped = true;
    m_timer.stop();
    {
        const std::lock_guard lock(m_mutex);
        m_job.reset();
        m_quit = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

TTaskListSaver::THold::THold(TTaskListSaver *saver) : m_saver(saver)
{
    if (m_saver)
        m_saver->hold();
}

TTaskListSaver::THold::~THold()
{
    if (m_saver)
        m_saver->release();
}

void TTaskListSaver::hold()
{
    ++m_holds;
    if (m_timer.isActive()) {
        m_timer.stop();
        m_changedWhileHeld = true;
    }
    waitUntilIdle();
}

void TTaskListSaver::release()
{
    if (--m_holds > 0 || !m_changedWhileHeld)
        return;
    m_changedWhileHeld = false;
    if (!m_stopped)
        m_timer.start();
}

void TTaskListSaver::waitUntilIdle()
{
    std::unique_lock lock(m_mutex);
    if (m_job) {
        // Not begun: written again from the list as it is once the hold ends.
        m_job.reset();
        m_changedWhileHeld = true;
    }
    m_idle.wait(lock, [this] { return !m_writing; });
}

bool TTaskListSaver::isBusy() const
{
    if (m_timer.isActive())
        return true;
    const std::lock_guard lock(m_mutex);
    return m_job.has_value() || m_writing;
}

bool TTaskListSaver::isOnDisk(const TTaskList &list) const
{
    {
        const std::lock_guard lock(m_mutex);
        // In another order it is the same file to the next load, which sorts
        // it: a list sorted since its load holds what the file holds.
        if (!m_started || !m_onDisk || !list.holdsRecordsOf(*m_onDisk))
            return false;
    }
    // An empty list at a first start has no file yet: the exit makes it.
    return QFileInfo::exists(m_path);
}

void TTaskListSaver::setWriter(TWriter writer)
{
    const std::lock_guard lock(m_mutex);
    m_writer = std::move(writer);
}

void TTaskListSaver::scheduleTimeout()
{
    if (m_stopped)
        return;
    if (m_holds > 0) {
        m_changedWhileHeld = true;
        return;
    }
    {
        const std::lock_guard lock(m_mutex);
        // A copy of the list shares its records: one pointer per task. A
        // job not yet begun is simply overtaken by the newer list.
        m_job = TJob{m_list, Now()};
        if (!m_thread.joinable())
            m_thread = std::thread(&TTaskListSaver::run, this);
    }
    m_wake.notify_all();
}

void TTaskListSaver::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_quit || m_job; });
        if (m_quit)
            return;
        const TJob job = std::move(*m_job);
        m_job.reset();
        m_writing = true;
        lock.unlock();
        const TResult result = write(job);
        lock.lock();
        m_writing = false;
        m_idle.notify_all();
        QMetaObject::invokeMethod(
            this, [this, result] { report(result); }, Qt::QueuedConnection);
    }
}

// On the writing thread. Only the snapshot, the paths and the members under
// the lock are touched here; the message texts and the prompt belong to the
// UI thread, so failures go back to it in the result.
TTaskListSaver::TResult TTaskListSaver::write(const TJob &job)
{
    std::optional<TTaskList::TFingerprint> onDisk;
    bool backupDone = false;
    TWriter writer;
    {
        const std::lock_guard lock(m_mutex);
        onDisk = m_onDisk;
        backupDone = m_backupDone;
        writer = m_writer;
    }
    TResult result;
    const TTaskList::TFingerprint print = job.list.fingerprint();
    if (print == onDisk)
        return result;
    const QByteArray bytes = TaskFileBytes(job.list);
    if (!backupDone && QFileInfo::exists(m_path)) {
        try {
            CopyToBackup(m_path, m_backupFolder, job.when, result.backupError);
        } catch (const std::exception &e) {
            result.backupError = QString::fromLocal8Bit(e.what());
        }
    }
    result.written = writer(m_path, bytes, result.error);
    result.failed = !result.written;
    const std::lock_guard lock(m_mutex);
    // Like the save at exit, the copy is tried once and a failed one does not
    // stop the write.
    m_backupDone = true;
    if (result.written)
        m_onDisk = print;
    return result;
}

void TTaskListSaver::report(const TResult &result)
{
    if (!result.backupError.isEmpty())
        WriteLog(msgBackupError + result.backupError, TLogLevel::INFO);
    if (result.failed && !m_failing) {
        m_failing = true;
        const QString text = msgErrorSavingFile + m_path;
        WriteLog(text, TLogLevel::ERROR);
        WriteLog(result.error, TLogLevel::INFO);
        ShowMessage(text);
    } else if (result.failed) {
        WriteLog(result.error, TLogLevel::DEBUG);
    } else if (result.written && m_failing) {
        m_failing = false;
        WriteLog(QStringLiteral("Saved ") + m_path + QStringLiteral(" again"), TLogLevel::INFO);
    }
    emit writeFinished(result.written);
}

} // namespace kelvra
