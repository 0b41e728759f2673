#pragma once

#include "app/replybody.h"

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QSslCertificate>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <utility>

namespace kelvra {

// Why a request got no usable answer. Callers decide by this value, never by
// the words of the message.
enum class DavFailure : std::uint8_t {
    None,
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

struct DavResponse
{
    DavFailure failure = DavFailure::None;
    // On failure, what went wrong for the log; never carries credentials.
    QString failureText;
    int status = 0;
    QString reason; // the status line's text, e.g. "Not Found"
    QByteArray etag;
    QByteArray body;
    qint64 announcedLength = -1; // Content-Length, when the server sent one
    // SHA-256 of the server's certificate, when the request went over TLS.
    QByteArray fingerprint;

    // The server answered with a success status.
    bool ok() const { return failure == DavFailure::None && status >= 200 && status <= 299; }
    // "404 Not Found", for log lines.
    QString statusText() const;
};

using DavHeaders = QList<std::pair<QByteArray, QByteArray>>;

// Sends HTTP and WebDAV requests one at a time and waits for each in a local
// event loop that ignores user input. Credentials go out as Basic
// authorization on every request and appear in nothing this class reports.
// Redirects are not followed (they would carry the credentials elsewhere),
// certificates are verified, and a server that goes silent for `timeoutMs`
// ends the request.
class DavClient
{
public:
    DavClient(QString user, QString password, int timeoutMs);

    // The SHA-256 fingerprint of the one certificate to accept from the
    // server whatever the usual checks say (the user chose to trust it,
    // self-signed or issued for another name); any other certificate is
    // then refused. Empty: the usual checks decide.
    void setTrustedFingerprint(const QByteArray &sha256) { m_trustedFingerprint = sha256; }
    // Authorities to trust besides the system's.
    void addCaCertificates(const QList<QSslCertificate> &certificates);

    // Any answer with a status comes back with `failure` None; a request
    // with no answer (no connection, a certificate refused, a time-out, an
    // answer longer than `bodyLimit`) comes back with its failure set.
    DavResponse send(const QByteArray &method, const QUrl &url, const QByteArray &body,
                     const DavHeaders &headers = {}, qint64 bodyLimit = DavBodyLimit);

private:
    QNetworkAccessManager m_manager;
    QByteArray m_authorization;
    QByteArray m_trustedFingerprint;
    QList<QSslCertificate> m_caCertificates;
    int m_timeoutMs;
};

} // namespace kelvra
