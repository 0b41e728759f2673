/*
 * Keeps the HTTP and FTP time-outs in the current session, behind one lock. The public getters and
 * setters pass a member pointer to a shared load or store, and a setter's values go through
 * WithDefaults before they are kept.
 */
#include "core/net/networktimeouts.h"

#include "core/app/session.h"

#include <QMutex>

namespace kelvra {

namespace {

int orDefault(int value, int fallback)
{
    return value > 0 ? value : fallback;
}

template <typename T> T load(T TTimeoutState::*held)
{
    const TTimeoutState &state = TSession::current().timeouts();
    // The return value is copied before the locker is destroyed, so a caller never gets fields
    // from two different stores.
    const QMutexLocker locker(&state.lock);
    return state.*held;
}

template <typename T> void store(T TTimeoutState::*held, const T &value)
{
    const T checked = WithDefaults(value);
    TTimeoutState &state = TSession::current().timeouts();
    const QMutexLocker locker(&state.lock);
    state.*held = checked;
}

} // namespace

THttpTimeouts WithDefaults(THttpTimeouts timeouts)
{
    // A fresh record supplies the defaults: idleMs 0 with smallAnswerMs 200 becomes 3000 and 200.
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
    return load(&TTimeoutState::http);
}

void SetHttpTimeouts(const THttpTimeouts &timeouts)
{
    store(&TTimeoutState::http, timeouts);
}

TFtpTimeouts FtpTimeouts()
{
    return load(&TTimeoutState::ftp);
}

void SetFtpTimeouts(const TFtpTimeouts &timeouts)
{
    store(&TTimeoutState::ftp, timeouts);
}

} // namespace kelvra
