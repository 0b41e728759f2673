#include "integration/davclient.h"

#include "app/replybody.h"
#include "app/servertext.h"
#include "integration/calendarstore.h"

#include <QBuffer>
#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace kelvra {

namespace {

// A server that keeps sending a trickle of bytes is cut off after this many
// silent-server time-outs.
constexpr int TotalTimeouts = 5;

} // namespace

QString DavResponse::statusText() const
{
    return reason.isEmpty() ? QString::number(status) : QString::number(status) + u' ' + reason;
}

DavClient::DavClient(QString user, QString password, int timeoutMs) : m_timeoutMs(timeoutMs)
{
    if (!user.isEmpty())
        m_authorization = "Basic " + (user + u':' + password).toUtf8().toBase64();
}

DavResponse DavClient::send(const QByteArray &method, const QUrl &url, const QByteArray &body,
                            const DavHeaders &headers)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(m_timeoutMs);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray("Kelvra/" KELVRA_VERSION));
    if (!m_authorization.isEmpty())
        request.setRawHeader("Authorization", m_authorization);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);

    QBuffer content;
    content.setData(body);
    content.open(QIODevice::ReadOnly);
    QNetworkReply *reply = m_manager.sendCustomRequest(request, method, &content);
    const std::unique_ptr<QNetworkReply> owner(reply);
    TReplyBody replyBody(reply, DavBodyLimit);

    bool tooLong = false;
    QTimer total;
    total.setSingleShot(true);
    QObject::connect(&total, &QTimer::timeout, reply, [&] {
        tooLong = true;
        reply->abort();
    });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    total.start(m_timeoutMs * TotalTimeouts);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    total.stop();

    const QString host =
        url.port() < 0 ? url.host() : url.host() + u':' + QString::number(url.port());
    if (replyBody.overLimit()) {
        // The connection was dropped mid-answer; a later request on this
        // client must not be queued behind it.
        m_manager.clearConnectionCache();
        throw CalendarError(host + QStringLiteral(": ") + replyBody.overLimitText());
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        if (tooLong)
            throw CalendarError(host + QStringLiteral(" took longer than %1 ms to answer")
                                           .arg(m_timeoutMs * TotalTimeouts));
        if (reply->error() == QNetworkReply::OperationCanceledError ||
            reply->error() == QNetworkReply::TimeoutError)
            throw CalendarError(QStringLiteral("no answer from ") + host +
                                QStringLiteral(" for %1 ms").arg(m_timeoutMs));
        throw CalendarError(reply->errorString());
    }
    DavResponse response;
    response.status = status.toInt();
    response.reason = ServerTextExcerpt(
        reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray());
    response.etag = reply->rawHeader("ETag");
    response.body = replyBody.take();
    return response;
}

} // namespace kelvra
