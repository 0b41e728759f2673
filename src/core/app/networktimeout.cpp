#include "app/networktimeout.h"

#include <atomic>

namespace kelvra {

namespace {
constexpr int kNetworkTimeoutMs = 3000;
std::atomic<int> g_networkTimeoutMs{kNetworkTimeoutMs};
} // namespace

int NetworkTimeoutMs()
{
    return g_networkTimeoutMs.load();
}

void SetNetworkTimeoutMsForTests(int milliseconds)
{
    g_networkTimeoutMs.store(milliseconds);
}

} // namespace kelvra
