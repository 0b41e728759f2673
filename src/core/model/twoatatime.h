#pragma once

#include <QThread>
#include <cstddef>
#include <future>

namespace kelvra {

// Work on a million tasks that splits into two independent halves (a file's
// pieces, a sort's days or runs, a reorder's blocks) is done on two cores
// where the machine has them: the halves' reads wait on memory apart.
class TTwoAtATime
{
public:
    // Whether a second core is there to take a half.
    static bool secondCore() { return QThread::idealThreadCount() > 1; }
    // Whether work on `tasks` is worth a second thread, and a second core
    // is there to take it: below this many, starting the thread costs more
    // than half the work.
    static bool worthIt(std::size_t tasks)
    {
        return tasks >= (std::size_t(1) << 16) && secondCore();
    }

    // Runs `there` on a thread of its own and `here` on the calling one, and
    // returns once both are done. When `here` throws, the other half is
    // waited for before the exception goes on; when `there` throws, its
    // exception comes out here. When no thread can be started (a system
    // out of threads or memory), both halves run on the calling thread, one
    // after the other: a caller that must not fail halfway can rely on it.
    template <typename Here, typename There> static void run(Here &&here, There &&there)
    {
        std::future<void> other;
        try {
            other = std::async(std::launch::async, [&there] { there(); });
        } catch (...) {
            here();
            there();
            return;
        }
        here();
        other.get();
    }
};

} // namespace kelvra
