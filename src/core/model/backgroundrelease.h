#pragma once

#include "core/model/taskmodel.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace kelvra {

// Lets go of task lists on a thread of its own. A copy kept while a
// command runs (to put the list back should it fail) becomes, once the
// command has moved every task to new blocks (a sort), the last holder of
// the old blocks; letting go of them counts down a million records that lie
// all over memory, which takes a good part of a frame's budget at that
// size. The records' and blocks' counts are atomic, so any thread may.
//
// A short list is let go of at once: its records are few and a thread's
// hand-over would cost more.
class TBackgroundRelease
{
public:
    TBackgroundRelease() = default;
    // Waits until every list handed over is let go of.
    ~TBackgroundRelease();
    TBackgroundRelease(const TBackgroundRelease &) = delete;
    TBackgroundRelease &operator=(const TBackgroundRelease &) = delete;

    // Lets go of `list`, here or on the thread; `list` is left empty.
    void release(TTaskList &&list);

private:
    // Gives a long list to the thread, started if need be; leaves it as it
    // is when there is no thread or no room.
    void handOver(TTaskList &list);
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<TTaskList> m_lists; // handed over, under m_mutex
    bool m_stopping = false;        // under m_mutex
    std::thread m_thread;           // started at the first long list
};

} // namespace kelvra
