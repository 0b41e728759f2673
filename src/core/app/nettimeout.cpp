#include "app/nettimeout.h"

#include <atomic>

namespace kelvra {

namespace {
std::atomic<int> g_timeoutMs{DefaultNetworkTimeoutMs};
}

int NetworkTimeoutMs()
{
    return g_timeoutMs.load();
}

void SetNetworkTimeoutMsForTests(int ms)
{
    g_timeoutMs.store(ms > 0 ? ms : DefaultNetworkTimeoutMs);
}

} // namespace kelvra
