#include "core/net/networktimeouts.h"

#include <QMutex>

namespace kelvra {

namespace {

QMutex g_lock; // guards the two records below
THttpTimeouts g_http;
TFtpTimeouts g_ftp;

int orDefault(int value, int fallback)
{
    return value > 0 ? value : fallback;
}

template <typename T> T load(const T &held)
{
    const QMutexLocker locker(&g_lock);
    return held;
}

template <typename T> void store(T &held, const T &value)
{
    const T checked = WithDefaults(value);
    const QMutexLocker locker(&g_lock);
    held = checked;
}

} // namespace

THttpTimeouts WithDefaults(THttpTimeouts timeouts)
{
    const THttpTimeouts defaults;
    timeouts.idleMs = orDefault(timeouts.idleMs, defaults.idleMs);
    timeouts.smallAnswerMs = orDefault(timeouts.smallAnswerMs, defaults.smallAnswerMs);
    return timeouts;
}

TFtpTimeouts WithDefaults(TFtpTimeouts timeouts)
{
    const TFtpTimeouts defaults;
    timeouts.idleMs = orDefault(timeouts.idleMs, defaults.idleMs);
    timeouts.loginReplyMs = orDefault(timeouts.loginReplyMs, defaults.loginReplyMs);
    return timeouts;
}

THttpTimeouts HttpTimeouts()
{
    return load(g_http);
}

void SetHttpTimeouts(const THttpTimeouts &timeouts)
{
    store(g_http, timeouts);
}

TFtpTimeouts FtpTimeouts()
{
    return load(g_ftp);
}

void SetFtpTimeouts(const TFtpTimeouts &timeouts)
{
    store(g_ftp, timeouts);
}

} // namespace kelvra
