#pragma once

#include "app/loghelper.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace kelvra {

// How long a download may take. It runs while the window waits at start, so
// a server that accepts and then stays silent must not hold it for long.
struct TDownloadTimeouts
{
    int idleMs = 3000;   // no byte and no connection progress for this long
    int totalMs = 15000; // the whole download, redirects included
};

// An HTTP GET of the http or https address `url` into memory, following
// redirects that do not go from https to http. Returns the body of a 2xx
// answer. On any failure (a bad address, no connection, an error status, a
// time-out) logs "HTTP download error: " and the reason at `failureLevel` and
// returns nothing. Runs a local event loop that ignores user input until it is
// done.
std::optional<QByteArray> DownloadToMemory(const QString &url,
                                           TLogLevel failureLevel = TLogLevel::ERROR);

// The time-outs DownloadToMemory uses; tests shorten them. Applies to later
// downloads on any thread.
TDownloadTimeouts DownloadTimeouts();
void SetDownloadTimeouts(const TDownloadTimeouts &timeouts);

} // namespace kelvra
