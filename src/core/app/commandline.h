#pragma once

namespace kelvra {

// What the command line asks this run to do.
enum class TRunMode {
    Window, // the program as usual
    Remind, // present the day's reminders and leave, without a window
    Exit,   // already done (help, version or an error): leave with exitCode
};

struct TCommandLine
{
    TRunMode mode = TRunMode::Window;
    int exitCode = 0;
};

// Reads the options on a short-lived core application, before any window or
// display is touched and before the single-instance lock is taken, so
// "--help" and "--version" work on a server without a display and while a
// copy of the program runs. Help and version go to standard output (exit 0);
// an unknown option or a stray argument is named on standard error, with a
// pointer to "--help" (exit 2).
TCommandLine ParseCommandLine(int argc, char *argv[]);

} // namespace kelvra
