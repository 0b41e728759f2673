#pragma once

namespace kelvra {

// The one network time-out of the program, in milliseconds: how long a
// connection may take to open and how long a transfer may go without any
// progress. It is not a cap on a whole transfer.
inline constexpr int DefaultNetworkTimeoutMs = 3000;

// The current network time-out: DefaultNetworkTimeoutMs unless a test has
// shortened it. Safe from any thread.
int NetworkTimeoutMs();

// Tests shorten the time-out so a silent server fails fast; a value below 1
// restores the default.
void SetNetworkTimeoutMsForTests(int ms);

} // namespace kelvra
