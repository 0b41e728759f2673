#include "core/net/eventwait.h"

#include <QMetaObject>
#include <exception>
#include <thread>

namespace kelvra {

TEventWait::TEventWait(TUserInput input)
    : m_flags(input == TUserInput::Held ? QEventLoop::ExcludeUserInputEvents
                                        : QEventLoop::AllEvents)
{}

void TEventWait::finish()
{
    // Queued, so the flag and the quit are handled on the waiting thread
    // even when the job ends on another one, or before the wait has begun.
    QMetaObject::invokeMethod(
        &m_loop,
        [this] {
            m_finished = true;
            m_loop.quit();
        },
        Qt::QueuedConnection);
}

void TEventWait::wait()
{
    if (!m_finished)
        m_loop.exec(m_flags);
}

void RunBlockingWithEvents(const std::function<void()> &work, TUserInput input)
{
    std::exception_ptr failure;
    TEventWait waiting(input);
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        waiting.finish();
    });
    waiting.wait();
    // Returns early, before the work ends, only when the application is
    // quitting; the join then waits without turning the loop.
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace kelvra
