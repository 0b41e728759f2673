#include "testsession.h"

namespace kelvra::test {

void TestSession::begin()
{
    m_session = std::make_unique<TSession>();
    m_scope.emplace(*m_session);
}

void TestSession::end()
{
    // The scope first: it waits for the session's workers while the session
    // is still current.
    m_scope.reset();
    m_session.reset();
}

void TestSession::renew()
{
    end();
    begin();
}

} // namespace kelvra::test
