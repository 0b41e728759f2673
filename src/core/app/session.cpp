#include "core/app/session.h"

namespace kelvra {

TSession::TSession() = default;

TSession::~TSession()
{
    waitForWorkers();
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
