#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace kelvra {

// Why an FTP operation failed.
enum class TFtpFailure : std::uint8_t {
    None,
    MissingCredentials, // server, user or password missing: nothing contacted
    InvalidInput,       // a field that cannot be sent safely: nothing contacted
    AlreadyConnected,   // another operation is still running: nothing contacted
    HostNotFound,
    NotReachable,  // refused or unreachable
    TimedOut,      // no answer or no progress for the time-out
    TlsNotTrusted, // the certificate or its name failed verification
    TlsFailed,     // the encrypted connection could not be set up
    LoginDenied,   // error replies of the server ...
    DirectoryNotFound,
    FileNotFound,
    UploadRefused,
    ServerError, // ... up to here
    ConnectionLost,
    Other
};

// The outcome of one download or upload.
struct TFtpResult
{
    TFtpFailure failure = TFtpFailure::None;
    // On failure, what went wrong in words a user understands, for the log.
    // It never contains the password.
    QString message;
    QByteArray data;        // the downloaded bytes (empty for an empty file)
    bool encrypted = false; // the login went over TLS

    bool ok() const { return failure == TFtpFailure::None; }
    // The server answered with an error (wrong login, missing folder or
    // file, refused upload), as opposed to a failure of the connection.
    bool isServerReply() const;
};

// The text of the failure for a second operation while one runs.
inline constexpr char AlreadyConnectedMessage[] = "Already connected.";

// The FTP transport of the task list: passive mode, binary (TYPE I), one
// fresh connection per operation that logs in, changes to the directory (one
// CWD with the directory text) and retrieves or stores one file from or into
// memory, with no resume and no append.
//
// Each connection asks for TLS and verifies the server's certificate and
// name; a server that offers no TLS gets plain FTP and one WARNING line per
// operation says the login went unencrypted.
//
// An operation runs the transfer on a worker thread while the calling
// thread's events keep being processed (see RunBlockingWithEvents). Only one
// operation runs at a time in the program: another one started meanwhile,
// from any client, fails at once with AlreadyConnectedMessage.
class TFtpClient
{
public:
    TFtpClient();

    // The server field ("host", "host:port", "[IPv6]:port"), the user name
    // and the password, used by the following operations.
    void setLogin(const QString &server, const QString &user, const QString &password);
    // Time-out for connecting and for a transfer without progress;
    // NetworkTimeoutMs() at construction.
    void setTimeoutMs(int ms);
    int timeoutMs() const { return m_timeoutMs; }
    // A PEM file of certificates to trust besides the system's; empty (the
    // default) trusts the system's certificate store only.
    void setCaFile(const QString &path);

    // The login data set is incomplete (see FtpCredentialsMissing).
    bool credentialsMissing() const;

    // Retrieves `fileName` from `dir` into memory (FTP RETR).
    TFtpResult download(const QString &dir, const QString &fileName) const;
    // Stores `bytes` as `fileName` in `dir`, replacing it whole (FTP STOR).
    TFtpResult upload(const QString &dir, const QString &fileName, const QByteArray &bytes) const;

    // An operation is running somewhere in the program.
    static bool IsBusy();

private:
    TFtpResult run(const QString &dir, const QString &fileName, const QByteArray *outgoing) const;

    QString m_server;
    QString m_user;
    QString m_password;
    QString m_caFile;
    int m_timeoutMs;
};

} // namespace kelvra
