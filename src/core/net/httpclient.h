#pragma once

#include "core/net/networktimeouts.h"
#include "core/net/replybody.h"

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QSslCertificate>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

class QNetworkReply;

namespace kelvra {

// Why a request got no usable answer. Callers decide by this value, never by
// the words of the message.
enum class THttpFailure : std::uint8_t {
    None,
    BadAddress, // not an http or https address
    HostNotFound,
    NotReachable, // refused or unreachable
    TimedOut,     // silent for the time-out, or too slow as a whole
    TlsNotTrusted,
    TlsCertificateChanged, // not the certificate the user chose to trust
    TlsFailed,
    TooLong,        // the answer passed the body limit
    ConnectionLost, // the connection broke off before an answer
    Incomplete,     // the answer broke off after its headers
    Other
};

struct THttpResponse
{
    THttpFailure failure = THttpFailure::None;
    // On failure, what went wrong for the log; never carries credentials.
    QString failureText;
    int status = 0;
    QString reason; // the status line's text, cleaned, e.g. "Not Found"
    QByteArray etag;
    QByteArray body;
    qint64 announcedLength = -1; // Content-Length, when the server sent one
    // SHA-256 of the server's certificate, when the request went over TLS.
    QByteArray fingerprint;

    // The server answered with a success status.
    bool ok() const { return failure == THttpFailure::None && status >= 200 && status <= 299; }
    // "404 Not Found", for log lines.
    QString statusText() const;
};

using THttpHeaders = QList<std::pair<QByteArray, QByteArray>>;

// How long a request may take as a whole (see THttpTimeouts).
enum class THttpPace {
    SmallAnswer, // a few kilobytes: capped as a whole
    Bulk         // a file: no cap, but a floor of bytes per window
};

struct THttpRequest
{
    QByteArray method = "GET";
    QUrl url;
    QByteArray body;
    THttpHeaders headers;
    qint64 bodyLimit = DavBodyLimit;
    THttpPace pace = THttpPace::Bulk;
    // Follows redirects that do not go from https to http. Off unless asked:
    // a redirect would carry the credentials to another address.
    bool followRedirects = false;
};

// The program's one HTTP client: the wizard's download, the version check,
// the calendar server and the WebDAV task file all send through it. It sends
// one request at a time and waits for each with a TEventWait that holds the
// window's input back. Credentials go out as Basic authorization and appear
// in nothing it reports. Certificates are always verified; a server that
// goes silent, dribbles or sends too much ends the request with a typed
// failure.
class THttpClient
{
public:
    explicit THttpClient(const THttpTimeouts &timeouts = HttpTimeouts());
    ~THttpClient();
    THttpClient(const THttpClient &) = delete;
    THttpClient &operator=(const THttpClient &) = delete;
    THttpClient(const QString &user, const QString &password,
                const THttpTimeouts &timeouts = HttpTimeouts());

    void setCredentials(const QString &user, const QString &password);
    // The SHA-256 fingerprint of the one certificate to accept from the
    // server whatever the usual checks say (the user chose to trust it,
    // self-signed or issued for another name); any other certificate is
    // then refused. Empty: the usual checks decide.
    void setTrustedFingerprint(const QByteArray &sha256) { m_trustedFingerprint = sha256; }
    // Authorities to trust besides the system's.
    void addCaCertificates(const QList<QSslCertificate> &certificates);
    // Connects to `host` instead of the address's own host, still checking
    // the certificate against the address's name: lets tests serve a public
    // name from 127.0.0.1. Empty: the address's host.
    void setConnectHost(const QString &host) { m_connectHost = host; }
    // A certificate check of the caller's own, attached to each reply in
    // place of the trusted-fingerprint check.
    void setCertificateCheck(std::function<void(QNetworkReply *)> attach)
    {
        m_certificateCheck = std::move(attach);
    }

    const THttpTimeouts &timeouts() const { return m_timeouts; }

    // Any answer with a status comes back with `failure` None; a request
    // with no answer comes back with its failure set.
    THttpResponse send(const THttpRequest &request);
    // A bulk request that follows no redirect, as the calendar and the
    // WebDAV task file send them.
    THttpResponse send(const QByteArray &method, const QUrl &url, const QByteArray &body = {},
                       const THttpHeaders &headers = {}, qint64 bodyLimit = DavBodyLimit);

private:
    THttpResponse exchange(const THttpRequest &request);

    std::unique_ptr<QNetworkAccessManager> m_manager;
    THttpTimeouts m_timeouts;
    QByteArray m_authorization;
    QByteArray m_trustedFingerprint;
    QList<QSslCertificate> m_caCertificates;
    QString m_connectHost;
    std::function<void(QNetworkReply *)> m_certificateCheck;
};

} // namespace kelvra
