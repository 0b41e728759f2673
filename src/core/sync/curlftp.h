#pragma once

#include "core/net/networktimeouts.h"

#include <QByteArray>
#include <QList>

namespace kelvra {

// One FTP transfer with libcurl, as the FTP client runs it on its worker
// thread. Plain data in and out: nothing here touches Qt objects of another
// thread or writes the log.
struct TCurlFtpJob
{
    QByteArray url; // ftp://host:port/dir/file, percent-encoded
    QByteArray user;
    QByteArray password;
    QByteArray caFile; // extra trusted certificates; empty: the system's
    TFtpTimeouts timeouts;
    bool upload = false; // STOR `outgoing`, else RETR into `data`
    QByteArray outgoing;
    // Commands sent after the login instead of a transfer (the URL then
    // names the login folder); one starting with "*" may fail.
    QList<QByteArray> commands;
    // SHA-256 of the one certificate the user chose to trust for this
    // server; empty: the certificate must pass the usual checks.
    QByteArray trustedFingerprint;
};

struct TCurlFtpOutcome
{
    int code = 0;         // the CURLcode
    long replyCode = 0;   // the last FTP reply code
    QByteArray errorText; // libcurl's own words; may echo what the server said
    QByteArray data;      // the downloaded bytes
    bool idleTimedOut = false;
    bool loginSent = false;           // USER went out
    bool loginEncrypted = false;      // ... over TLS
    long long announcedSize = -1;     // what the server said the download holds
    QByteArray fingerprint;           // SHA-256 of the server's certificate
    bool fingerprintMismatch = false; // not the trusted certificate
};

// Sets libcurl up once for the whole program; call before any transfer.
void InitCurlOnce();

// Runs the job to its end; never throws for a network failure.
TCurlFtpOutcome RunCurlFtp(const TCurlFtpJob &job);

} // namespace kelvra
