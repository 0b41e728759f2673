/*
 * Fetches a web address into memory and returns its body or, after logging the reason, nothing.
 * DownloadToMemory takes the time-outs as they are at its start, then runs a local event loop
 * until the reply finishes by itself or is aborted, as either of two timers can do. The checks
 * after the loop turn the possible endings into one result, going from the most telling cause to
 * the most general.
 */
#include "wizard/nethelper.h"

#include "app/loghelper.h"
#include "app/replybody.h"

#include <QEventLoop>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace kelvra {

namespace {

QMutex g_timeoutsLock;
TDownloadTimeouts g_timeouts;

std::optional<QByteArray> failed(const QString &reason, TLogLevel level)
{
    WriteLog(QStringLiteral("HTTP download error: ") + reason, level);
    return std::nullopt;
}

} // namespace

TDownloadTimeouts DownloadTimeouts()
{
    const QMutexLocker locker(&g_timeoutsLock);
    return g_timeouts;
}

void SetDownloadTimeouts(const TDownloadTimeouts &timeouts)
{
    const QMutexLocker locker(&g_timeoutsLock);
    g_timeouts = timeouts;
}

std::optional<QByteArray> DownloadToMemory(const QString &url, TLogLevel failureLevel)
{
    // Strict parsing refuses a malformed address, such as one with a space in it, where Qt's
    // default would repair it.
    const QUrl address(url, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return failed(QStringLiteral("not an http or https address: \"") + url + u'"',
                      failureLevel);

    const TDownloadTimeouts timeouts = DownloadTimeouts();
    QNetworkAccessManager manager;
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = manager.get(request); // owned by the manager
    TReplyBody body(reply, WizardBodyLimit);

    // Doubles as the flag: text here means that a timer aborted the reply.
    QString timedOut;
    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(timeouts.idleMs);
    QTimer total;
    total.setSingleShot(true);
    total.setInterval(timeouts.totalMs);
    QObject::connect(&idle, &QTimer::timeout, reply, [&] {
        timedOut = QStringLiteral("no answer from the server for %1 ms").arg(timeouts.idleMs);
        reply->abort();
    });
    QObject::connect(&total, &QTimer::timeout, reply, [&] {
        timedOut = QStringLiteral("the download took longer than %1 ms").arg(timeouts.totalMs);
        reply->abort();
    });
    // Starting a running timer begins its interval anew: progress after 2500 ms moves the limit of
    // 3000 ms to 5500. The total timer is not restarted, so a server that sends a byte every two
    // seconds is still cut off at 15000 ms.
    const auto progressed = [&idle] { idle.start(); };
    QObject::connect(reply, &QNetworkReply::socketStartedConnecting, &idle, progressed);
    QObject::connect(reply, &QNetworkReply::requestSent, &idle, progressed);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &idle, progressed);
    QObject::connect(reply, &QNetworkReply::redirected, &idle, progressed);
    QObject::connect(reply, &QNetworkReply::downloadProgress, &idle, progressed);

    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    idle.start();
    total.start();
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    idle.stop();
    total.stop();

    // The order matters: an aborted reply also carries an error, whose general text would hide the
    // actual cause.
    if (body.overLimit())
        return failed(body.overLimitText(), failureLevel);
    if (!timedOut.isEmpty())
        return failed(timedOut, failureLevel);
    if (reply->error() != QNetworkReply::NoError)
        return failed(reply->errorString(), failureLevel);
    // Without a status the value is 0, which the range check turns down.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299)
        return failed(QStringLiteral("the server answered with status %1").arg(status),
                      failureLevel);
    return body.take();
}

} // namespace kelvra
