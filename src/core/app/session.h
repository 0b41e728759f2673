#pragma once

#include "core/app/sessionparts.h"
#include "core/app/tutorialstore.h"
#include "core/integration/urlhelper.h"
#include "core/model/taskmodel.h"
#include "core/model/undoredohelper.h"

#include <QtGlobal>
#include <atomic>

namespace kelvra {

class Prompt;

// Everything one run of the program keeps while it runs: the task list and
// its rows, the undo history, the clock, the prompt, the calendar mirror,
// the notifications, the network time-outs, the version check, the log's
// pane, the FTP busy flag, the desktop opener and the tutorial's store.
// main() makes one before anything else and keeps it to the end; each test
// function gets a fresh one, so nothing one test leaves is seen by the next.
//
// The free accessors (TaskList(), Now(), CurrentPrompt() ...) forward to
// TSession::current(); nothing else keeps run-wide state.
class TSession
{
public:
    TSession();
    // Waits for its workers (waitForWorkers()); its notification centre
    // goes with it.
    ~TSession();
    TSession(const TSession &) = delete;
    TSession &operator=(const TSession &) = delete;

    // The session a TSessionScope installed. There is always one while the
    // program runs; reaching it without one is a programming error.
    // Lock-free: the task list accessor on the UI thread's hot paths goes
    // through here.
    static TSession &current()
    {
        TSession *session = s_current.load(std::memory_order_acquire);
        Q_ASSERT_X(session, "TSession::current", "no session installed");
        return *session;
    }

    // Waits until no version check runs on its thread any more: a check
    // reaches the current session, so it must end while this one is still
    // current.
    void waitForWorkers();

    // For the program's very end, once everything is saved: the task records and the undo history
    // are handed to the system, which takes the whole process back in one step. Freeing a million
    // records one by one would take longer than the rest of the exit. The list and the history are
    // empty afterwards.
    void leaveTasksToTheSystem();

    TTaskList &tasks() { return m_tasks; }
    TRowMap &rows() { return m_rows; }
    TTaskListHistory &undo() { return m_undo; }
    // The run's task identities count 1, 2, 3 ...; UI thread only.
    qint64 takeTaskID() { return m_nextTaskID++; }
    // The first of `count` identities in a row, for tasks made elsewhere.
    qint64 takeTaskIDs(qint64 count)
    {
        const qint64 first = m_nextTaskID;
        m_nextTaskID += count;
        return first;
    }

    // Empty: the system clock.
    std::function<QDateTime()> &clock() { return m_clock; }
    // Not owned; null when nobody can be asked.
    Prompt *&prompt() { return m_prompt; }
    TUrlOpener &urlOpener() { return m_urlOpener; }
    TTutorialStore &tutorialStore() { return m_tutorialStore; }

    TLogState &log() { return m_log; }
    TCalendarState &calendar() { return m_calendar; }
    TTimeoutState &timeouts() { return m_timeouts; }
    TUpdateState &update() { return m_update; }
    TNotifierState &notifier() { return m_notifier; }
    // Set while an FTP operation runs; read from any thread.
    std::atomic<bool> &ftpBusy() { return m_ftpBusy; }

private:
    friend class TSessionScope;
    // The one pointer to the current session, the only run-wide variable
    // left: atomic, since worker threads read it while tests replace the
    // session between test functions.
    static inline std::atomic<TSession *> s_current{nullptr};

    TTaskList m_tasks;
    TRowMap m_rows;
    TTaskListHistory m_undo;
    qint64 m_nextTaskID = 1;
    std::function<QDateTime()> m_clock;
    Prompt *m_prompt = nullptr;
    TUrlOpener m_urlOpener;
    TTutorialStore m_tutorialStore;
    TLogState m_log;
    TCalendarState m_calendar;
    TTimeoutState m_timeouts;
    TUpdateState m_update;
    TNotifierState m_notifier;
    std::atomic<bool> m_ftpBusy{false};
};

// Makes a session the current one for its lifetime and, once the session's
// workers are done, puts the one before back. Scopes nest; they end in the
// reverse order they began.
class TSessionScope
{
public:
    explicit TSessionScope(TSession &session)
        : m_session(session),
          m_previous(TSession::s_current.exchange(&session, std::memory_order_acq_rel))
    {}
    ~TSessionScope()
    {
        m_session.waitForWorkers();
        TSession::s_current.store(m_previous, std::memory_order_release);
    }
    TSessionScope(const TSessionScope &) = delete;
    TSessionScope &operator=(const TSessionScope &) = delete;

private:
    TSession &m_session;
    TSession *m_previous;
};

} // namespace kelvra
