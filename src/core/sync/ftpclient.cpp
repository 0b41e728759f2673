#include "core/sync/ftpclient.h"

#include "core/app/loghelper.h"
#include "core/app/session.h"
#include "core/lang/langhelper.h"
#include "core/net/eventwait.h"
#include "core/net/networktimeouts.h"
#include "core/sync/curlftp.h"
#include "core/sync/ftpaddress.h"

#include <QFile>
#include <QUrl>
#include <curl/curl.h>

#include <atomic>
#include <utility>

namespace kelvra {

namespace {

// Holds the session's "an operation runs" flag for one operation.
class TBusyGuard
{
public:
    TBusyGuard() : m_busy(TSession::current().ftpBusy()), m_acquired(!m_busy.exchange(true)) {}
    ~TBusyGuard()
    {
        if (m_acquired)
            m_busy.store(false);
    }
    TBusyGuard(const TBusyGuard &) = delete;
    TBusyGuard &operator=(const TBusyGuard &) = delete;
    bool acquired() const { return m_acquired; }

private:
    std::atomic<bool> &m_busy;
    bool m_acquired;
};

TFtpResult failed(TFtpFailure failure, const QString &message)
{
    TFtpResult result;
    result.failure = failure;
    result.message = message;
    return result;
}

// What one operation is about, for the wording of its failure.
struct TOperation
{
    QString server; // host:port
    QString dir;
    QString fileName;
    int timeoutMs = 0;
};

std::pair<TFtpFailure, QString> explain(const TCurlFtpOutcome &outcome, const TOperation &op)
{
    using F = TFtpFailure;
    const CURLcode code =
        outcome.fingerprintMismatch ? CURLE_PEER_FAILED_VERIFICATION : CURLcode(outcome.code);
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return {F::HostNotFound, QStringLiteral("The FTP server %1 was not found: check the server "
                                                "name and the network connection.")
                                     .arg(op.server)};
    case CURLE_COULDNT_CONNECT:
        return {F::NotReachable, QStringLiteral("The FTP server %1 is not reachable: it refused "
                                                "the connection or cannot be reached.")
                                     .arg(op.server)};
    case CURLE_OPERATION_TIMEDOUT:
        return {F::TimedOut,
                QStringLiteral("The FTP server %1 did not answer for %2 ms (time-out).")
                    .arg(op.server)
                    .arg(op.timeoutMs)};
    case CURLE_PEER_FAILED_VERIFICATION:
        if (outcome.fingerprintMismatch)
            return {F::TlsCertificateChanged,
                    QStringLiteral("The certificate of the FTP server %1 is not the one you chose "
                                   "to trust: it has changed; the connection was closed.")
                        .arg(op.server)};
        return {F::TlsNotTrusted,
                QStringLiteral("The certificate of the FTP server %1 is not trusted or was issued "
                               "for another name; the connection was closed.")
                    .arg(op.server)};
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
        return {F::TlsFailed,
                QStringLiteral("The encrypted connection (TLS) to the FTP server %1 failed; the "
                               "connection was closed.")
                    .arg(op.server)};
    case CURLE_LOGIN_DENIED:
        return {F::LoginDenied,
                QStringLiteral("The FTP server refused the login: wrong user name or password.")};
    case CURLE_REMOTE_ACCESS_DENIED:
        return {F::DirectoryNotFound,
                QStringLiteral("The folder \"%1\" was not found on the FTP server, or access to "
                               "it was denied.")
                    .arg(op.dir)};
    case CURLE_REMOTE_FILE_NOT_FOUND:
        return {F::FileNotFound,
                QStringLiteral("The file \"%1\" was not found on the FTP server in %2.")
                    .arg(op.fileName, op.dir.isEmpty()
                                          ? QStringLiteral("the login folder")
                                          : QStringLiteral("the folder \"%1\"").arg(op.dir))};
    case CURLE_UPLOAD_FAILED:
        return {
            F::UploadRefused,
            QStringLiteral("The FTP server refused to store the file \"%1\".").arg(op.fileName)};
    case CURLE_PARTIAL_FILE:
        return {F::Incomplete,
                QStringLiteral("The file \"%1\" arrived incomplete from the FTP server %2: "
                               "fewer bytes than the server announced.")
                    .arg(op.fileName, op.server)};
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return {F::ConnectionLost,
                QStringLiteral("The connection to the FTP server %1 was lost during the transfer.")
                    .arg(op.server)};
    default:
        if (outcome.replyCode >= 400)
            return {F::ServerError, QStringLiteral("The FTP server answered with an error.")};
        return {F::Other, QStringLiteral("The FTP transfer failed.")};
    }
}

// A text from libcurl or the server may echo what it was given; the password
// must not reach the log through it.
QString withoutPassword(QString text, const QString &password)
{
    if (password.isEmpty())
        return text;
    const QString hidden = QStringLiteral("****");
    text.replace(password, hidden);
    return text.replace(QString::fromLatin1(QUrl::toPercentEncoding(password)), hidden);
}

std::optional<QString> unsafeField(const QString &user, const QString &password, const QString &dir,
                                   const QString &fileName)
{
    const QString nothingSent = QStringLiteral("; nothing was sent.");
    if (HasLineBreakOrNul(user))
        return QStringLiteral("The FTP user name contains a line break") + nothingSent;
    if (HasLineBreakOrNul(password))
        return QStringLiteral("The FTP password contains a line break") + nothingSent;
    if (HasLineBreakOrNul(dir))
        return QStringLiteral("The FTP directory contains a line break") + nothingSent;
    if (fileName.isEmpty() || fileName.contains(u'/') || HasLineBreakOrNul(fileName))
        return QStringLiteral("\"%1\" is not a valid file name").arg(fileName) + nothingSent;
    return std::nullopt;
}

} // namespace

TFtpClient::TFtpClient() : m_timeouts(FtpTimeouts()) {}

void TFtpClient::setLogin(const QString &server, const QString &user, const QString &password)
{
    m_server = server;
    m_user = user;
    m_password = password;
}

void TFtpClient::setTimeouts(const TFtpTimeouts &timeouts)
{
    m_timeouts = WithDefaults(timeouts);
}

void TFtpClient::setCaFile(const QString &path)
{
    m_caFile = path;
}

void TFtpClient::setTrustedFingerprint(const QByteArray &sha256)
{
    m_trustedFingerprint = sha256;
}

bool TFtpClient::credentialsMissing() const
{
    return FtpCredentialsMissing(m_server, m_user, m_password);
}

bool TFtpClient::IsBusy()
{
    return TSession::current().ftpBusy().load();
}

TFtpResult TFtpClient::download(const QString &dir, const QString &fileName) const
{
    // The size comes before the transfer, and another device's save may
    // rename its upload over the file in between: the bytes then differ
    // from the size once. A file really cut short differs every time.
    constexpr int Attempts = 3;
    TFtpResult result = run(dir, fileName, nullptr, {});
    for (int attempt = 1; attempt < Attempts && result.failure == TFtpFailure::Incomplete;
         ++attempt)
        result = run(dir, fileName, nullptr, {});
    return result;
}

TFtpResult TFtpClient::upload(const QString &dir, const QString &fileName,
                              const QByteArray &bytes) const
{
    return run(dir, fileName, &bytes, {});
}

TFtpResult TFtpClient::commands(const QString &dir, const QStringList &commands) const
{
    for (const QString &command : commands) {
        if (HasLineBreakOrNul(command))
            return failed(TFtpFailure::InvalidInput,
                          QStringLiteral("An FTP command contains a line break; nothing was "
                                         "sent."));
    }
    return run(dir, QString(), nullptr, commands);
}

TFtpResult TFtpClient::run(const QString &dir, const QString &fileName, const QByteArray *outgoing,
                           const QStringList &commands) const
{
    if (credentialsMissing())
        return failed(TFtpFailure::MissingCredentials, msgMissingFtpCredentials);
    QString error;
    const std::optional<TFtpAddress> address = ParseFtpServer(m_server, &error);
    if (!address)
        return failed(TFtpFailure::InvalidInput, error);
    const bool commandsOnly = !commands.isEmpty();
    if (const std::optional<QString> unsafe =
            unsafeField(m_user, m_password, dir, commandsOnly ? QStringLiteral("-") : fileName))
        return failed(TFtpFailure::InvalidInput, *unsafe);
    const TBusyGuard busy;
    if (!busy.acquired())
        return failed(TFtpFailure::AlreadyConnected, QString::fromLatin1(AlreadyConnectedMessage));

    InitCurlOnce();
    TCurlFtpJob job;
    if (commandsOnly) {
        // From the login folder, with the directory text in one CWD as a
        // transfer sends it.
        job.url = "ftp://" + address->authority().toLatin1() + '/';
        if (!dir.isEmpty())
            job.commands << "CWD " + dir.toUtf8();
        for (const QString &command : commands)
            job.commands << command.toUtf8();
    } else {
        job.url = FtpFileUrl(*address, dir, fileName);
    }
    job.trustedFingerprint = m_trustedFingerprint;
    job.user = m_user.toUtf8();
    job.password = m_password.toUtf8();
    job.caFile = QFile::encodeName(m_caFile);
    job.timeouts = m_timeouts;
    job.upload = outgoing != nullptr;
    if (outgoing)
        job.outgoing = *outgoing;
    TCurlFtpOutcome outcome;
    RunBlockingWithEvents([&] { outcome = RunCurlFtp(job); });

    const TOperation op{address->authority(), dir, fileName, m_timeouts.idleMs};
    if (outcome.loginSent && !outcome.loginEncrypted && !std::exchange(m_plainLoginWarned, true))
        WriteLog(QStringLiteral("FTP: the server %1 offers no encryption (TLS); the user name and "
                                "password were sent unencrypted.")
                     .arg(op.server),
                 TLogLevel::WARNING);
    TFtpResult result;
    result.encrypted = outcome.loginEncrypted;
    result.server = op.server;
    result.fingerprint = outcome.fingerprint;
    if (outcome.code == CURLE_OK && !outcome.fingerprintMismatch) {
        // A download that ends early but cleanly must not pass for the file.
        if (!outgoing && !commandsOnly && outcome.announcedSize >= 0 &&
            outcome.announcedSize != outcome.data.size()) {
            result.failure = TFtpFailure::Incomplete;
            result.message = QStringLiteral("The file \"%1\" arrived incomplete from the FTP "
                                            "server %2: %3 of %4 bytes.")
                                 .arg(fileName, op.server)
                                 .arg(outcome.data.size())
                                 .arg(outcome.announcedSize);
            return result;
        }
        result.data = std::move(outcome.data);
        return result;
    }
    auto [failure, message] = explain(outcome, op);
    if (!outcome.errorText.isEmpty())
        message += QStringLiteral(" (") + QString::fromUtf8(outcome.errorText) + u')';
    result.failure = failure;
    result.message = withoutPassword(message, m_password);
    return result;
}

} // namespace kelvra
