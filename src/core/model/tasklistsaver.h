#pragma once

#include "core/model/taskmodel.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace kelvra {

// Keeps the task file up to date while the program runs, so that a crash or
// a kill loses at most the last moments of work. After a change the list is
// written a little later (changes that come meanwhile ride along), from a
// snapshot of the list and on a thread of its own: a command never waits for
// the disk. The file is replaced atomically; the first write of a run first
// backs up the file as the run found it, as the save at exit would have.
//
// Every other writer of the task file (the exit, "salva", the FTP transfers)
// first takes a hold: the write under way ends, the scheduled one waits, and
// so there are never two writers at once. A write that fails tells the user
// once; the next ones stay quiet until a write succeeds again.
//
// Lives on the UI thread, like the list it reads.
class TTaskListSaver : public QObject
{
    Q_OBJECT
public:
    // How long after a change the list is written.
    static constexpr int DelayMs = 1000;

    // Writes `bytes` to `path` as a whole; false with `error` set on failure.
    using TWriter =
        std::function<bool(const QString &path, const QByteArray &bytes, QString &error)>;

    // `list` is the list to keep on disk, at `path`; `backupFolder` takes the
    // backup of the first write. Nothing is written before start().
    TTaskListSaver(const TTaskList &list, QString path, QString backupFolder,
                   QObject *parent = nullptr);
    // Waits for a write under way; a scheduled one is dropped.
    ~TTaskListSaver() override;
    TTaskListSaver(const TTaskListSaver &) = delete;
    TTaskListSaver &operator=(const TTaskListSaver &) = delete;

    // The list as it was loaded from the file: nothing is written until the
    // list differs from it. From now on changes are saved.
    void start(const TTaskList &asLoaded);
    // The list changed: it is written DelayMs from the first change not yet
    // scheduled. Ignored before start() and after stop().
    void listChanged();
    // The list was just written by another writer, which backed up the file
    // it replaced.
    void savedElsewhere(const TTaskList &saved);
    // Ends for good: waits for a write under way and drops the scheduled one.
    // The exit calls it before its own last save.
    void stop();

    // While a hold lives, nothing is written here: its creation waits for a
    // write under way. A change scheduled meanwhile is written once the last
    // hold ends.
    class THold
    {
    public:
        explicit THold(TTaskListSaver *saver);
        ~THold();
        THold(const THold &) = delete;
        THold &operator=(const THold &) = delete;

    private:
        TTaskListSaver *m_saver;
    };

    // True while a write is scheduled or under way.
    bool isBusy() const;
    // Whether the file holds the tasks of `list`, maybe in another order: it
    // was loaded from there (see start()) or written there since, and only
    // sorted after. The exit need not write such a list again; on a large
    // list that write would be most of the time the exit takes. False before
    // start() and while there is no file.
    bool isOnDisk(const TTaskList &list) const;
    // Replaces the file writer (tests: a writer that blocks or fails).
    void setWriter(TWriter writer);

signals:
    // A background write ended; `written` is false when it failed, and also
    // when there was nothing new to write.
    void writeFinished(bool written);

private:
    struct TJob
    {
        TTaskList list;
        QDateTime when;
    };
    struct TResult
    {
        bool written = false;
        bool failed = false;
        QString error;
        QString backupError;
    };

    void scheduleTimeout();
    void hold();
    void release();
    void waitUntilIdle();
    void run();
    TResult write(const TJob &job);
    void report(const TResult &result);

    const TTaskList &m_list;
    const QString m_path;
    const QString m_backupFolder;
    QTimer m_timer;
    bool m_started = false;
    bool m_stopped = false;
    bool m_changedWhileHeld = false;
    bool m_failing = false;
    int m_holds = 0;

    // Shared with the writing thread, under m_mutex.
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::optional<TJob> m_job;
    bool m_writing = false;
    bool m_quit = false;
    bool m_backupDone = false;
    // The list the file holds, as far as this run knows: none before start().
    // A fingerprint and not a copy, which would keep every record of a
    // list long replaced alive, and the list's own blocks shared.
    std::optional<TTaskList::TFingerprint> m_onDisk;
    TWriter m_writer;
    std::thread m_thread;
};

} // namespace kelvra
