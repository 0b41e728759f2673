#pragma once

#include "core/app/loghelper.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace kelvra {

// An HTTP GET of the http or https address `url` into memory, following
// redirects that do not go from https to http, within the run's HTTP
// time-outs for a small answer. Returns the body of a 2xx answer. On any
// failure (a bad address, no connection, an error status, a time-out) logs
// "HTTP download error: " and the reason at `failureLevel` and returns
// nothing. The window's input waits until it is done.
std::optional<QByteArray> DownloadToMemory(const QString &url,
                                           TLogLevel failureLevel = TLogLevel::ERROR);

} // namespace kelvra
