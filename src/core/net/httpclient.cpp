#include "core/net/httpclient.h"

#include "core/app/servertext.h"
#include "core/net/eventwait.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslError>
#include <QTimer>

namespace kelvra {

namespace {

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
std::pair<THttpFailure, QString> explain(const QNetworkReply &reply, const TTlsCheck &tls,
                                         const QString &host, int timeoutMs)
{
    if (tls.changed)
        return {THttpFailure::TlsCertificateChanged,
                QStringLiteral("The certificate of %1 is not the one you chose to trust: it has "
                               "changed; the connection was closed.")
                    .arg(host)};
    if (tls.refused)
        return {THttpFailure::TlsNotTrusted,
                QStringLiteral("The certificate of %1 is not trusted or was issued for another "
                               "name; the connection was closed.")
                    .arg(host)};
    switch (reply.error()) {
    case QNetworkReply::HostNotFoundError:
        return {THttpFailure::HostNotFound,
                QStringLiteral("The server %1 was not found: check the address and the network "
                               "connection.")
                    .arg(host)};
    case QNetworkReply::ConnectionRefusedError:
        return {
            THttpFailure::NotReachable,
            QStringLiteral("The server %1 is not reachable: it refused the connection.").arg(host)};
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::ProxyTimeoutError:
        return {THttpFailure::TimedOut,
                QStringLiteral("no answer from %1 for %2 ms").arg(host).arg(timeoutMs)};
    case QNetworkReply::SslHandshakeFailedError:
        return {THttpFailure::TlsFailed,
                QStringLiteral("The encrypted connection (TLS) to %1 failed; the connection was "
                               "closed.")
                    .arg(host)};
    case QNetworkReply::RemoteHostClosedError:
        return {THttpFailure::ConnectionLost,
                QStringLiteral("The connection to %1 was lost.").arg(host)};
    default:
        return {THttpFailure::Other, ServerTextExcerpt(reply.errorString())};
    }
}

} // namespace

QString THttpResponse::statusText() const
{
    return reason.isEmpty() ? QString::number(status) : QString::number(status) + u' ' + reason;
}

THttpClient::THttpClient(const THttpTimeouts &timeouts)
    : m_manager(std::make_unique<QNetworkAccessManager>()), m_timeouts(timeouts)
{}

THttpClient::~THttpClient() = default;

THttpClient::THttpClient(const QString &user, const QString &password,
                         const THttpTimeouts &timeouts)
    : THttpClient(timeouts)
{
    setCredentials(user, password);
}

void THttpClient::setCredentials(const QString &user, const QString &password)
{
    m_authorization.clear();
    if (!user.isEmpty())
        m_authorization = "Basic " + (user + u':' + password).toUtf8().toBase64();
}

void THttpClient::addCaCertificates(const QList<QSslCertificate> &certificates)
{
    m_caCertificates += certificates;
}

THttpResponse THttpClient::send(const QByteArray &method, const QUrl &url, const QByteArray &body,
                                const THttpHeaders &headers, qint64 bodyLimit)
{
    THttpRequest request;
    request.method = method;
    request.url = url;
    request.body = body;
    request.headers = headers;
    request.bodyLimit = bodyLimit;
    return send(request);
}

THttpResponse THttpClient::send(const THttpRequest &call)
{
    THttpResponse response = exchange(call);
    // A connection dropped mid-answer must not hold up a later request on
    // this client. A fresh manager opens new connections; clearing the old
    // one's cache instead would wait for a server still pouring out bytes.
    if (response.failure != THttpFailure::None)
        m_manager = std::make_unique<QNetworkAccessManager>();
    return response;
}

THttpResponse THttpClient::exchange(const THttpRequest &call)
{
    THttpResponse response;
    const QString host = hostOf(call.url);
    const QString scheme = call.url.scheme().toLower();
    if (!call.url.isValid() || call.url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        response.failure = THttpFailure::BadAddress;
        response.failureText = QStringLiteral("not an http or https address: \"%1\"")
                                   .arg(ServerTextExcerpt(call.url.toString()));
        return response;
    }

    QUrl address = call.url;
    QNetworkRequest request;
    if (!m_connectHost.isEmpty()) {
        request.setPeerVerifyName(address.host());
        address.setHost(m_connectHost);
    }
    request.setUrl(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         call.followRedirects ? QNetworkRequest::NoLessSafeRedirectPolicy
                                              : QNetworkRequest::ManualRedirectPolicy);
    // Qt gives the transfer up when nothing moves for this long, connecting
    // included.
    const int idleMs = m_timeouts.idleMs;
    request.setTransferTimeout(idleMs);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray("Kelvra/" KELVRA_VERSION));
    if (!m_caCertificates.isEmpty()) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.addCaCertificates(m_caCertificates);
        request.setSslConfiguration(ssl);
    }
    if (!m_authorization.isEmpty())
        request.setRawHeader("Authorization", m_authorization);
    for (const auto &[name, value] : call.headers)
        request.setRawHeader(name, value);

    // Declared before the reply, so the reply and its connections are gone
    // before the wait they report to.
    TEventWait waiting(TUserInput::Held);
    QBuffer content;
    content.setData(call.body);
    content.open(QIODevice::ReadOnly);
    // No body, no device: with one, ending a reply that a server still
    // floods with bytes held this thread for seconds.
    QNetworkReply *reply = m_manager->sendCustomRequest(request, call.method,
                                                        call.body.isEmpty() ? nullptr : &content);
    const std::unique_ptr<QNetworkReply> owner(reply);
    TReplyBody replyBody(reply, call.bodyLimit);
    TTlsCheck tls;
    if (m_certificateCheck)
        m_certificateCheck(reply);
    else
        watchTls(reply, m_trustedFingerprint, tls);

    // A small answer gets a cap as a whole; a bulk transfer a floor of bytes
    // per window instead.
    const bool small = call.pace == THttpPace::SmallAnswer;
    const int windowMs = small ? m_timeouts.smallAnswerMs : m_timeouts.slowWindowMs();
    bool tooSlow = false;
    qint64 sent = 0;
    qint64 received = 0;
    qint64 movedBefore = 0;
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply,
                     [&sent](qint64 bytes, qint64) { sent = bytes; });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [&received](qint64 bytes, qint64) { received = bytes; });
    QTimer window;
    QObject::connect(&window, &QTimer::timeout, reply, [&] {
        if (small || sent + received - movedBefore < THttpTimeouts::slowWindowBytes) {
            tooSlow = true;
            reply->abort();
        }
        movedBefore = sent + received;
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [&waiting] { waiting.finish(); });
    window.start(windowMs);
    if (!reply->isFinished())
        waiting.wait();
    window.stop();

    response.fingerprint = tls.fingerprint;
    const auto fail = [&](THttpFailure failure, const QString &text) {
        response.failure = failure;
        response.failureText = text;
        return response;
    };
    const QString slowText =
        small ? QStringLiteral("the answer from %1 took longer than %2 ms").arg(host).arg(windowMs)
              : host + QStringLiteral(" moved fewer than %1 bytes in %2 ms (too slow)")
                           .arg(THttpTimeouts::slowWindowBytes)
                           .arg(windowMs);
    if (replyBody.overLimit())
        return fail(THttpFailure::TooLong, host + QStringLiteral(": ") + replyBody.overLimitText());
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || tls.changed) {
        if (tooSlow && !tls.changed)
            return fail(THttpFailure::TimedOut, slowText);
        const auto [failure, text] = explain(*reply, tls, host, idleMs);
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
        if (tooSlow)
            return fail(THttpFailure::TimedOut, slowText);
        return fail(THttpFailure::Incomplete,
                    QStringLiteral("The answer from %1 broke off after %2 bytes.")
                        .arg(host)
                        .arg(response.body.size()));
    }
    return response;
}

} // namespace kelvra
