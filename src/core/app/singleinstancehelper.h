#pragma once

#include <QString>

namespace kelvra {

// Keeps a second copy of the program from running for the same user: the
// first copy holds a lock file in the user's runtime folder for as long as
// it runs.
//
// True when this process may go on: it now holds the lock, or no lock can be
// made at all (then it carries on as the only copy). False when another
// running copy holds it. The lock is released when the process ends.
bool AcquireSingleInstance();

// The lock file's path; empty when the runtime folder is not available.
QString SingleInstanceLockPath();

} // namespace kelvra
