#include "core/sync/webdavtaskfile.h"

#include "core/app/loghelper.h"
#include "core/lang/langhelper.h"
#include "core/sync/ftpaddress.h"
#include "core/sync/netsync.h"

#include <QCryptographicHash>

namespace kelvra {

namespace {

// An entity tag the server vouches for byte by byte. A weak one ("W/…")
// never passes the strong comparison of If-Match, so a file that has only a
// weak tag is compared by its content instead.
bool isStrongTag(const QByteArray &etag)
{
    return etag.startsWith('"');
}

TRemoteVersion versionOf(const QByteArray &etag, const QByteArray &content)
{
    return {true, isStrongTag(etag)
                      ? etag
                      : "sha256:" + QCryptographicHash::hash(content, QCryptographicHash::Sha256)};
}

TRemoteFailure remoteFailureOf(THttpFailure failure)
{
    switch (failure) {
    case THttpFailure::None:
        return TRemoteFailure::None;
    case THttpFailure::HostNotFound:
        return TRemoteFailure::HostNotFound;
    case THttpFailure::NotReachable:
        return TRemoteFailure::NotReachable;
    case THttpFailure::TimedOut:
        return TRemoteFailure::TimedOut;
    case THttpFailure::TlsNotTrusted:
        return TRemoteFailure::TlsNotTrusted;
    case THttpFailure::TlsCertificateChanged:
        return TRemoteFailure::TlsCertificateChanged;
    case THttpFailure::TlsFailed:
        return TRemoteFailure::TlsFailed;
    case THttpFailure::ConnectionLost:
        return TRemoteFailure::ConnectionLost;
    case THttpFailure::Incomplete:
        return TRemoteFailure::Incomplete;
    case THttpFailure::BadAddress:
    case THttpFailure::TooLong:
    case THttpFailure::Other:
        break;
    }
    return TRemoteFailure::Other;
}

TRemoteResult failed(TRemoteFailure failure, const QString &message)
{
    TRemoteResult result;
    result.failure = failure;
    result.message = message;
    return result;
}

const QString ChangedMeanwhile =
    QStringLiteral("The task file on the WebDAV server changed meanwhile.");

TRemoteResult withFailure(TRemoteResult result, TRemoteFailure failure, const QString &message)
{
    result.failure = failure;
    result.message = message;
    return result;
}

QString loginDenied(const THttpResponse &answer)
{
    return QStringLiteral("The WebDAV server refused the login: wrong user name or password "
                          "(%1).")
        .arg(answer.statusText());
}

QString unexpectedAnswer(const THttpResponse &answer)
{
    // Redirects are not followed: they would take the password along.
    if (answer.status >= 300 && answer.status <= 399)
        return QStringLiteral("The WebDAV server sends the request to another address (%1); "
                              "enter the folder's final address.")
            .arg(answer.statusText());
    return QStringLiteral("The WebDAV server answered with an error (%1).")
        .arg(answer.statusText());
}

} // namespace

TWebDavTaskFile::TWebDavTaskFile(const QString &folderUrl, QString user, QString password,
                                 const THttpTimeouts &timeouts)
    : m_text(folderUrl.trimmed()), m_folder(m_text, QUrl::StrictMode), m_user(std::move(user)),
      m_password(std::move(password)), m_client(m_user, m_password, timeouts)
{
    if (m_folder.isValid() && !m_folder.path().endsWith(u'/'))
        m_folder.setPath(m_folder.path() + u'/');
}

void TWebDavTaskFile::setTrustedFingerprint(const QByteArray &sha256)
{
    m_client.setTrustedFingerprint(sha256);
}

void TWebDavTaskFile::addCaCertificates(const QList<QSslCertificate> &certificates)
{
    m_client.addCaCertificates(certificates);
}

bool TWebDavTaskFile::credentialsMissing() const
{
    return m_text.isEmpty() || m_user.isEmpty() || m_password.isEmpty();
}

std::optional<QString> TWebDavTaskFile::unusableAddress() const
{
    const QString nothingSent = QStringLiteral("; nothing was sent.");
    // The address as typed is never repeated: it may hold a password.
    if (!m_folder.isValid() || m_folder.host().isEmpty() ||
        (m_folder.scheme() != u"https" && m_folder.scheme() != u"http"))
        return QStringLiteral("The WebDAV address is not an http or https address of a folder") +
               nothingSent;
    if (!m_folder.userInfo().isEmpty())
        return QStringLiteral("The WebDAV address holds a user name or password; they belong in "
                              "their own fields") +
               nothingSent;
    if (m_folder.hasQuery() || m_folder.hasFragment())
        return QStringLiteral("The WebDAV address must name a folder, without \"?\" or \"#\"") +
               nothingSent;
    if (HasLineBreakOrNul(m_user) || HasLineBreakOrNul(m_password))
        return QStringLiteral("The WebDAV user name or password contains a line break") +
               nothingSent;
    return std::nullopt;
}

QString TWebDavTaskFile::location() const
{
    return QStringLiteral("webdav\n") + m_folder.toString(QUrl::RemoveUserInfo);
}

QString TWebDavTaskFile::certificateKey() const
{
    if (unusableAddress())
        return {};
    return QStringLiteral("https://") + server();
}

QString TWebDavTaskFile::server() const
{
    const int port = m_folder.port(m_folder.scheme() == u"https" ? 443 : 80);
    const QString host = m_folder.host().contains(u':')
                             ? u'[' + m_folder.host() + u']' // an IPv6 address
                             : m_folder.host();
    return host + u':' + QString::number(port);
}

QUrl TWebDavTaskFile::fileUrl() const
{
    return m_folder.resolved(QUrl(QString::fromLatin1(RemoteTaskFileName)));
}

// Checks what can be checked before anything is sent; the result carries the
// server's name for whatever the request gives.
TRemoteResult TWebDavTaskFile::prepared() const
{
    if (credentialsMissing())
        return failed(TRemoteFailure::MissingCredentials, msgMissingFtpCredentials);
    if (const std::optional<QString> unusable = unusableAddress())
        return failed(TRemoteFailure::InvalidInput, *unusable);
    TRemoteResult result;
    result.server = server();
    result.encrypted = m_folder.scheme() == u"https";
    return result;
}

TRemoteResult TWebDavTaskFile::noAnswer(const THttpResponse &answer) const
{
    TRemoteResult result = failed(remoteFailureOf(answer.failure), answer.failureText);
    result.server = server();
    result.encrypted = m_folder.scheme() == u"https";
    result.fingerprint = answer.fingerprint;
    return result;
}

void TWebDavTaskFile::warnIfPlain() const
{
    // Once for the load or save this object serves.
    if (m_folder.scheme() != u"https" && !std::exchange(m_plainWarned, true))
        WriteLog(QStringLiteral("WebDAV: %1 is reached over plain http; the user name and "
                                "password travel unencrypted.")
                     .arg(server()),
                 TLogLevel::WARNING);
}

TRemoteResult TWebDavTaskFile::fetch()
{
    TRemoteResult result = prepared();
    if (!result.ok())
        return result;
    warnIfPlain();
    // The bytes as stored, so the announced length is the length of the
    // file and a cut-short answer shows.
    const THttpResponse answer =
        m_client.send("GET", fileUrl(), {}, {{"Accept-Encoding", "identity"}}, TaskFileBodyLimit);
    if (answer.failure != THttpFailure::None)
        return noAnswer(answer);
    result.fingerprint = answer.fingerprint;
    const QString status = answer.statusText();
    switch (answer.status) {
    case 200:
        if (answer.announcedLength >= 0 && answer.announcedLength != answer.body.size()) {
            result.failure = TRemoteFailure::Incomplete;
            result.message = QStringLiteral("The task file arrived incomplete from the WebDAV "
                                            "server %1: %2 of %3 bytes.")
                                 .arg(server())
                                 .arg(answer.body.size())
                                 .arg(answer.announcedLength);
            return result;
        }
        result.data = answer.body;
        result.version = versionOf(answer.etag, answer.body);
        return result;
    case 401:
        return withFailure(result, TRemoteFailure::LoginDenied, loginDenied(answer));
    case 403:
        return withFailure(
            result, TRemoteFailure::DirectoryNotFound,
            QStringLiteral("The WebDAV server denied access to the folder (%1).").arg(status));
    case 404:
        return withFailure(
            result, TRemoteFailure::FileNotFound,
            QStringLiteral("The file \"%1\" was not found in the WebDAV folder (%2).")
                .arg(QString::fromLatin1(RemoteTaskFileName), status));
    default:
        return withFailure(result, TRemoteFailure::ServerError, unexpectedAnswer(answer));
    }
}

TRemoteResult TWebDavTaskFile::replace(const QByteArray &bytes, const TRemoteVersion &expected)
{
    TRemoteResult result = prepared();
    if (!result.ok())
        return result;
    THttpHeaders headers{{"Content-Type", "text/tab-separated-values"}};
    if (!expected.exists) {
        headers.emplace_back("If-None-Match", "*");
    } else if (isStrongTag(expected.tag)) {
        headers.emplace_back("If-Match", expected.tag);
    } else {
        // No tag to send: compare by content just before the upload, which
        // leaves the shortest window the server allows.
        const TRemoteResult now = fetch();
        if (!now.ok())
            return now;
        if (now.version != expected)
            return failed(TRemoteFailure::Changed, ChangedMeanwhile);
        if (isStrongTag(now.version.tag))
            headers.emplace_back("If-Match", now.version.tag);
    }
    warnIfPlain();
    const THttpResponse answer = m_client.send("PUT", fileUrl(), bytes, headers);
    if (answer.failure != THttpFailure::None)
        return noAnswer(answer);
    result.fingerprint = answer.fingerprint;
    const QString status = answer.statusText();
    switch (answer.status) {
    case 200:
    case 201:
    case 204:
        result.version = versionOf(answer.etag, bytes);
        return result;
    case 412:
        return withFailure(result, TRemoteFailure::Changed, ChangedMeanwhile);
    case 401:
        return withFailure(result, TRemoteFailure::LoginDenied, loginDenied(answer));
    case 404:
    case 409:
        return withFailure(
            result, TRemoteFailure::DirectoryNotFound,
            QStringLiteral("The folder was not found on the WebDAV server (%1).").arg(status));
    case 403:
    case 405:
    case 413:
    case 507:
        return withFailure(
            result, TRemoteFailure::UploadRefused,
            QStringLiteral("The WebDAV server refused to store the task file (%1).").arg(status));
    default:
        return withFailure(result, TRemoteFailure::ServerError, unexpectedAnswer(answer));
    }
}

} // namespace kelvra
