#include "app/davclient.h"

#include "app/servertext.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslError>
#include <QTimer>

namespace kelvra {

namespace {

// A transfer that moves fewer bytes than this in this many silent-server
// time-outs (about 1 KiB a second at the usual time-out) is cut off: a server
// that trickles must not hold the program for ever, while a large file on a
// slow line still gets through.
constexpr int WindowTimeouts = 5;
constexpr qint64 MinBytesPerWindow = 16 * 1024;

QByteArray fingerprintOf(const QSslCertificate &certificate)
{
    return certificate.isNull() ? QByteArray() : certificate.digest(QCryptographicHash::Sha256);
}

// How the certificate check of one request went.
struct TTlsCheck
{
    QByteArray fingerprint;
    bool refused = false; // failed the usual checks and is not the trusted one
    bool changed = false; // a certificate is trusted, and this is another
};

// Watches the TLS handshake of `reply`: a certificate the user chose to trust
// is taken whatever the usual checks say, any other one is refused.
void watchTls(QNetworkReply *reply, const QByteArray &trusted, TTlsCheck &check)
{
    QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                     [reply, &trusted, &check](const QList<QSslError> &errors) {
                         QSslCertificate peer = reply->sslConfiguration().peerCertificate();
                         for (const QSslError &error : errors) {
                             if (peer.isNull())
                                 peer = error.certificate();
                         }
                         check.fingerprint = fingerprintOf(peer);
                         if (!trusted.isEmpty() && check.fingerprint == trusted) {
                             reply->ignoreSslErrors();
                             return;
                         }
                         check.refused = true;
                         check.changed = !trusted.isEmpty();
                     });
    // A certificate that passes the usual checks is still not the one the
    // user pinned for this server.
    QObject::connect(reply, &QNetworkReply::encrypted, reply, [reply, &trusted, &check] {
        check.fingerprint = fingerprintOf(reply->sslConfiguration().peerCertificate());
        if (!trusted.isEmpty() && check.fingerprint != trusted) {
            check.changed = true;
            reply->abort();
        }
    });
}

QString hostOf(const QUrl &url)
{
    return url.port() < 0 ? url.host() : url.host() + u':' + QString::number(url.port());
}

// The failure of a reply that ended without a status.
std::pair<DavFailure, QString> explain(const QNetworkReply &reply, const TTlsCheck &tls,
                                       const QString &host, int timeoutMs)
{
    if (tls.changed)
        return {DavFailure::TlsCertificateChanged,
                QStringLiteral("The certificate of %1 is not the one you chose to trust: it has "
                               "changed; the connection was closed.")
                    .arg(host)};
    if (tls.refused)
        return {DavFailure::TlsNotTrusted,
                QStringLiteral("The certificate of %1 is not trusted or was issued for another "
                               "name; the connection was closed.")
                    .arg(host)};
    switch (reply.error()) {
    case QNetworkReply::HostNotFoundError:
        return {DavFailure::HostNotFound,
                QStringLiteral("The server %1 was not found: check the address and the network "
                               "connection.")
                    .arg(host)};
    case QNetworkReply::ConnectionRefusedError:
        return {
            DavFailure::NotReachable,
            QStringLiteral("The server %1 is not reachable: it refused the connection.").arg(host)};
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return {DavFailure::TimedOut,
                QStringLiteral("no answer from %1 for %2 ms").arg(host).arg(timeoutMs)};
    case QNetworkReply::SslHandshakeFailedError:
        return {DavFailure::TlsFailed,
                QStringLiteral("The encrypted connection (TLS) to %1 failed; the connection was "
                               "closed.")
                    .arg(host)};
    case QNetworkReply::RemoteHostClosedError:
        return {DavFailure::ConnectionLost,
                QStringLiteral("The connection to %1 was lost.").arg(host)};
    default:
        return {DavFailure::Other, ServerTextExcerpt(reply.errorString())};
    }
}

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

void DavClient::addCaCertificates(const QList<QSslCertificate> &certificates)
{
    m_caCertificates += certificates;
}

DavResponse DavClient::send(const QByteArray &method, const QUrl &url, const QByteArray &body,
                            const DavHeaders &headers, qint64 bodyLimit)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(m_timeoutMs);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray("Kelvra/" KELVRA_VERSION));
    if (!m_caCertificates.isEmpty()) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.addCaCertificates(m_caCertificates);
        request.setSslConfiguration(ssl);
    }
    if (!m_authorization.isEmpty())
        request.setRawHeader("Authorization", m_authorization);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);

    QBuffer content;
    content.setData(body);
    content.open(QIODevice::ReadOnly);
    QNetworkReply *reply = m_manager.sendCustomRequest(request, method, &content);
    const std::unique_ptr<QNetworkReply> owner(reply);
    TReplyBody replyBody(reply, bodyLimit);
    TTlsCheck tls;
    watchTls(reply, m_trustedFingerprint, tls);

    bool tooLong = false;
    qint64 sent = 0;
    qint64 received = 0;
    qint64 movedBefore = 0;
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply,
                     [&sent](qint64 bytes, qint64) { sent = bytes; });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [&received](qint64 bytes, qint64) { received = bytes; });
    QTimer window;
    QObject::connect(&window, &QTimer::timeout, reply, [&] {
        if (sent + received - movedBefore < MinBytesPerWindow) {
            tooLong = true;
            reply->abort();
        }
        movedBefore = sent + received;
    });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    window.start(m_timeoutMs * WindowTimeouts);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    window.stop();

    DavResponse response;
    response.fingerprint = tls.fingerprint;
    const QString host = hostOf(url);
    const auto fail = [&](DavFailure failure, const QString &text) {
        // A connection dropped mid-answer must not hold up a later request
        // on this client.
        m_manager.clearConnectionCache();
        response.failure = failure;
        response.failureText = text;
        return response;
    };
    const QString tooSlow = host + QStringLiteral(" moved fewer than %1 bytes in %2 ms (too slow)")
                                       .arg(MinBytesPerWindow)
                                       .arg(m_timeoutMs * WindowTimeouts);
    if (replyBody.overLimit())
        return fail(DavFailure::TooLong, host + QStringLiteral(": ") + replyBody.overLimitText());
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || tls.changed) {
        if (tooLong && !tls.changed)
            return fail(DavFailure::TimedOut, tooSlow);
        const auto [failure, text] = explain(*reply, tls, host, m_timeoutMs);
        return fail(failure, text);
    }
    response.status = status.toInt();
    response.reason = ServerTextExcerpt(
        reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray());
    response.etag = reply->rawHeader("ETag");
    bool known = false;
    const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known)
        response.announcedLength = announced;
    response.body = replyBody.take();
    // Errors below 100 are the connection's own; an answer that broke off
    // after its headers is not the whole answer.
    if (reply->error() != QNetworkReply::NoError && reply->error() < 100) {
        if (tooLong)
            return fail(DavFailure::TimedOut, tooSlow);
        return fail(DavFailure::Incomplete,
                    QStringLiteral("The answer from %1 broke off after %2 bytes.")
                        .arg(host)
                        .arg(response.body.size()));
    }
    return response;
}

} // namespace kelvra
