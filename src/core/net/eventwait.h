#pragma once

#include <QEventLoop>
#include <functional>

namespace kelvra {

// Whether the window's input is delivered while a network job runs.
enum class TUserInput {
    Held,     // held back until the job ends: nothing can start a second job
    Delivered // delivered: callers that cannot run twice guard themselves
};

// The one way the program waits for a network job: the calling thread's
// event loop keeps turning (repaints, timers, the job's own events) until the
// job says it has finished. finish() may be called from any thread, also
// before wait(); wait() then returns at once.
//
// When the application is quitting, the loop no longer turns and wait()
// returns at once; a caller that must see the job end joins it afterwards.
class TEventWait
{
public:
    explicit TEventWait(TUserInput input);
    TEventWait(const TEventWait &) = delete;
    TEventWait &operator=(const TEventWait &) = delete;

    void finish();
    void wait();

private:
    QEventLoop m_loop;
    QEventLoop::ProcessEventsFlags m_flags;
    bool m_finished = false; // touched on the waiting thread only
};

// Runs `work` (a blocking job such as an FTP transfer) on a worker thread and
// waits for it with a TEventWait, so a window stays responsive while it runs.
// Returns when the work has finished; an exception thrown by the work is
// thrown again here. The work must end by itself (its own time-outs), and must
// not touch objects of the calling thread other than what it was given.
void RunBlockingWithEvents(const std::function<void()> &work,
                           TUserInput input = TUserInput::Delivered);

} // namespace kelvra
