#pragma once

#include "core/net/networktimeouts.h"
#include "core/sync/remotetaskfile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kelvra {

using TFtpFailure = TRemoteFailure;
using TFtpResult = TRemoteResult;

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
    // Time-outs for connecting, for a transfer without progress and for the
    // login's answer; the run's FTP time-outs at construction. A field
    // below 1 takes its default.
    void setTimeouts(const TFtpTimeouts &timeouts);
    const TFtpTimeouts &timeouts() const { return m_timeouts; }
    // A PEM file of certificates to trust besides the system's; empty (the
    // default) trusts the system's certificate store only.
    void setCaFile(const QString &path);
    // The SHA-256 fingerprint of the one certificate to accept from this
    // server whatever the usual checks say (the user chose to trust it);
    // empty: the usual checks decide.
    void setTrustedFingerprint(const QByteArray &sha256);

    // The next operation that logs in unencrypted says so in the log again;
    // until then one WARNING line covers every operation.
    void resetPlainLoginWarning() { m_plainLoginWarned = false; }

    // The login data set is incomplete (see FtpCredentialsMissing).
    bool credentialsMissing() const;

    // Retrieves `fileName` from `dir` into memory (FTP RETR).
    TFtpResult download(const QString &dir, const QString &fileName) const;
    // Stores `bytes` as `fileName` in `dir`, replacing it whole (FTP STOR).
    TFtpResult upload(const QString &dir, const QString &fileName, const QByteArray &bytes) const;
    // Sends the commands in `dir`, one after the other, and stops at the
    // first that fails unless it starts with "*".
    TFtpResult commands(const QString &dir, const QStringList &commands) const;

    // An operation is running somewhere in the program.
    static bool IsBusy();

private:
    TFtpResult run(const QString &dir, const QString &fileName, const QByteArray *outgoing,
                   const QStringList &commands) const;

    QString m_server;
    QString m_user;
    QString m_password;
    QString m_caFile;
    QByteArray m_trustedFingerprint;
    TFtpTimeouts m_timeouts;
    mutable bool m_plainLoginWarned = false;
};

} // namespace kelvra
