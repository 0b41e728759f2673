#pragma once

// The parts of a run's state that belong to one feature each. Only TSession
// holds them; the feature's own source reaches them through the session and
// keeps the rules of how they change.

#include "core/integration/calendarhelper.h"
#include "core/net/networktimeouts.h"
#include "core/update/updatehelper.h"

#include <QDateTime>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWaitCondition>
#include <atomic>
#include <functional>

namespace kelvra {

// Where log lines go besides the file. Written from any thread: guarded by
// its own lock, so that computing the path never waits for a slow append.
struct TLogState
{
    QMutex lock;
    QString path; // computed on first use from the storage folder
    QPointer<QObject> paneContext;
    std::function<void(const QString &)> paneAppend;
    std::atomic_bool reportedFailure{false};
};

// The mirror of tasks into the calendar: the sync flag and the account. UI
// thread only, like every caller.
struct TCalendarState
{
    bool syncEnabled = false;
    TCalendarAccount account;
};

// The network time-outs in force; read from any thread.
struct TTimeoutState
{
    mutable QMutex lock;
    THttpTimeouts http;
    TFtpTimeouts ftp;
};

// The version check: what tests put in place of the network and the dice,
// and the checks still running on their threads.
struct TUpdateState
{
    QMutex lock; // guards everything below
    std::function<int(int)> draw;
    TUpdateTransportForTests transport;
    int runningChecks = 0;
    QWaitCondition checksDone;
};

// The desktop notifications: the centre (made on first use, owned by the
// application object) and the bus tests point it at.
struct TNotifierState
{
    TNotifierState() = default;
    // Removes the centre and leaves the test bus (notificationhelper.cpp).
    ~TNotifierState();
    TNotifierState(const TNotifierState &) = delete;
    TNotifierState &operator=(const TNotifierState &) = delete;

    QPointer<QObject> center;
    QString testBusAddress;
};

} // namespace kelvra
