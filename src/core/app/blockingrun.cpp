#include "app/blockingrun.h"

#include <QEventLoop>
#include <QMetaObject>
#include <exception>
#include <thread>

namespace kelvra {

void RunBlockingWithEvents(const std::function<void()> &work)
{
    std::exception_ptr failure;
    QEventLoop loop;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        // Queued, so the quit is delivered on the loop's own thread even when
        // the work ends before the loop has started.
        QMetaObject::invokeMethod(
            &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    // Returns early, without the quit above, only when the application is
    // quitting; the join then waits without turning the loop.
    loop.exec();
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace kelvra
