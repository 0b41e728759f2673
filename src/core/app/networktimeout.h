#pragma once

namespace kelvra {

// The one network time-out of the program, in milliseconds: 3000. Nothing in
// the program changes it; tests shorten it so that a silent server does not
// hold them for long. Safe from any thread.
int NetworkTimeoutMs();
void SetNetworkTimeoutMsForTests(int milliseconds);

} // namespace kelvra
