#include "core/app/session.h"

#include <vector>

namespace kelvra {

TSession::TSession() = default;

TSession::~TSession()
{
    waitForWorkers();
}

void TSession::leaveTasksToTheSystem()
{
    struct TLeft
    {
        TTaskList tasks;
        TTaskListHistory undo;
    };
    // Never destroyed, not even by the exit's static destructors, and still
    // reachable from here, so a leak checker does not count them as lost.
    static auto *left = new std::vector<TLeft *>;
    left->push_back(new TLeft{std::move(m_tasks), std::move(m_undo)});
    m_tasks = TTaskList();
    m_undo = TTaskListHistory();
}

void TSession::waitForWorkers()
{
    // A check's thread counts itself out as the last thing it does with
    // this session.
    const QMutexLocker locker(&m_update.lock);
    while (m_update.runningChecks > 0)
        m_update.checksDone.wait(&m_update.lock);
}

} // namespace kelvra
