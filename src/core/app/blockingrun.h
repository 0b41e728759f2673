#pragma once

#include <functional>

namespace kelvra {

// Runs `work` on a worker thread and keeps the calling thread's event loop
// turning until it returns, so a window stays responsive (repaints, timers,
// input) while a blocking job such as a network transfer runs. Returns when
// the work has finished; an exception thrown by the work is thrown again here.
//
// The work must end by itself (its own time-outs): when the application is
// quitting, the event loop no longer turns and this call simply waits, so a
// save at exit still completes. The work must not touch objects of the
// calling thread other than what it was given.
//
// Input events are processed too, so a handler can start a second job while
// one runs; callers that cannot run twice must guard themselves.
void RunBlockingWithEvents(const std::function<void()> &work);

} // namespace kelvra
