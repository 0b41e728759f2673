#pragma once

namespace kelvra {

// The program's network time-out, in milliseconds: how long a connection may
// take to open and how long a transfer may go without any progress. It is
// not a cap on a whole transfer.
inline constexpr int DefaultNetworkTimeoutMs = 3000;

// The time-outs of every HTTP exchange: the wizard's template download, the
// version check, the calendar server and the WebDAV task file.
struct THttpTimeouts
{
    // Connecting, or waiting for the next byte.
    int idleMs = DefaultNetworkTimeoutMs;
    // A small answer (the templates, the version text) as a whole: a server
    // that dribbles bytes must not hold the start or the check for long.
    int smallAnswerMs = 15000;
    // A bulk transfer (the task file, a calendar) has no cap as a whole, so
    // a large file on a slow line gets through; it is given up when it moves
    // fewer than `slowWindowBytes` in `slowWindowMs()`.
    int slowWindowMs() const { return 5 * idleMs; }
    static constexpr long long slowWindowBytes = 16 * 1024;
};

// The time-outs of the FTP transfers of the task file.
struct TFtpTimeouts
{
    // Connecting, or a transfer without progress.
    int idleMs = DefaultNetworkTimeoutMs;
    // The server's answer to the login, which a TLS handshake and a slow
    // authentication back end can delay well beyond the idle time-out.
    int loginReplyMs = 15000;
};

// The record with each field below 1 set to its default.
THttpTimeouts WithDefaults(THttpTimeouts timeouts);
TFtpTimeouts WithDefaults(TFtpTimeouts timeouts);

// The current session's time-outs. Tests shorten them so that a silent server fails
// fast; a field below 1 takes its default again. Safe from any thread.
THttpTimeouts HttpTimeouts();
void SetHttpTimeouts(const THttpTimeouts &timeouts);
TFtpTimeouts FtpTimeouts();
void SetFtpTimeouts(const TFtpTimeouts &timeouts);

} // namespace kelvra
