#include "testsession.h"

#include "core/update/updatehelper.h"

#include <limits>

namespace kelvra::test {

void TestSession::begin()
{
    m_session = std::make_unique<TSession>();
    m_scope.emplace(*m_session);
}

void TestSession::end()
{
    // A version check still running on its thread reaches the current
    // session: it must end while this one is still current.
    WaitForUpdateChecks(std::numeric_limits<int>::max());
    m_scope.reset();
    m_session.reset();
}

void TestSession::renew()
{
    end();
    begin();
}

} // namespace kelvra::test
