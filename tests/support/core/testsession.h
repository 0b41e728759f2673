#pragma once

#include "core/app/session.h"

#include <memory>
#include <optional>

namespace kelvra::test {

// A session of the program for a test: current from its construction to its
// end, and replaced by a fresh one at each renew(). The first member of every
// test object, so that the members after it and initTestCase() are made in a
// session, and init() calls renew(): every test function starts on an empty
// task list, undo history and log pane, the system clock, no prompt, default
// time-outs and calendar sync off, whatever the test before it left.
class TestSession
{
public:
    TestSession() { begin(); }
    ~TestSession() { end(); }
    TestSession(const TestSession &) = delete;
    TestSession &operator=(const TestSession &) = delete;

    void renew();
    TSession &session() { return *m_session; }

private:
    void begin();
    void end();

    std::unique_ptr<TSession> m_session;
    std::optional<TSessionScope> m_scope;
};

} // namespace kelvra::test
