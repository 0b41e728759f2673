#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace kelvra {

// Why an operation on the remote task file failed. Callers decide by this
// value alone, never by the words of a message.
enum class TRemoteFailure : std::uint8_t {
    None,
    MissingCredentials, // server, user or password missing: nothing contacted
    InvalidInput,       // a field that cannot be sent safely: nothing contacted
    AlreadyConnected,   // another operation is still running: nothing contacted
    HostNotFound,
    NotReachable,          // refused or unreachable
    TimedOut,              // no answer or no progress for the time-out
    TlsNotTrusted,         // the certificate or its name failed verification
    TlsCertificateChanged, // not the certificate the user chose to trust
    TlsFailed,             // the encrypted connection could not be set up
    LoginDenied,           // error replies of the server ...
    DirectoryNotFound,
    FileNotFound,
    UploadRefused,
    ServerError, // ... up to here
    ConnectionLost,
    Incomplete, // the file arrived shorter than the server announced
    Changed,    // the remote file is no longer the one the replace expected
    Other
};

// What a replace expects to find on the server: the file as the last fetch
// saw it, or no file at all.
struct TRemoteVersion
{
    bool exists = false;
    QByteArray tag; // an ETag, or a digest of the content

    friend bool operator==(const TRemoteVersion &, const TRemoteVersion &) = default;
};

// The outcome of one operation on the remote file.
struct TRemoteResult
{
    TRemoteFailure failure = TRemoteFailure::None;
    // On failure, what went wrong in words a user understands, for the log.
    // It never contains the password.
    QString message;
    QByteArray data;        // the downloaded bytes (empty for an empty file)
    TRemoteVersion version; // of the file fetched or stored
    bool encrypted = false; // the login went over TLS
    QString server;         // "host:port", the key of a trusted certificate
    QByteArray fingerprint; // SHA-256 of the server's certificate, when TLS ran

    bool ok() const { return failure == TRemoteFailure::None; }
    // The server answered with an error (wrong login, missing folder or
    // file, refused upload), as opposed to a failure of the connection.
    bool isServerReply() const;
};

// The task file on a server that several devices share. A transport (FTP,
// WebDAV) fetches it whole and replaces it whole; a replace never leaves a
// partial file under the shared name, and it fails with
// TRemoteFailure::Changed when the file is no longer the one `expected`
// describes, so a device never stores over changes it has not seen.
class TRemoteTaskFile
{
public:
    virtual ~TRemoteTaskFile() = default;

    // The login data is incomplete: nothing would be contacted.
    virtual bool credentialsMissing() const = 0;
    // Names the remote file (kind, server, folder) without user or
    // password, so a device can keep what it knows about each one apart.
    virtual QString location() const = 0;
    // Downloads the file. A missing file fails with FileNotFound.
    virtual TRemoteResult fetch() = 0;
    // Stores `bytes` as the file when it is still as `expected` says.
    virtual TRemoteResult replace(const QByteArray &bytes, const TRemoteVersion &expected) = 0;
};

} // namespace kelvra
