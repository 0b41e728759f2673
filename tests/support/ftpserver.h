#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace kelvra::test {

// A real FTP server (Debian's pyftpdlib) on 127.0.0.1 and a free port, with
// one user and a home folder, for as long as the object lives. With TLS it
// speaks explicit FTPS with a certificate for 127.0.0.1 that openssl makes on
// start, signed by a test authority (caFile()); it refuses plain logins.
//
// The plain server sends files named "slow*" slowly but steadily and stops
// sending files named "stall*" after their first 64 KiB; a file in a folder
// named "slow*" or "stall*" is treated the same way.
class FtpTestServer
{
public:
    enum class Tls { Off, On };

    explicit FtpTestServer(Tls tls = Tls::Off);
    ~FtpTestServer();
    FtpTestServer(const FtpTestServer &) = delete;
    FtpTestServer &operator=(const FtpTestServer &) = delete;

    // Starts the server; false (with a warning saying why) when it cannot.
    bool start();

    static QString user() { return QStringLiteral("kelvra"); }
    static QString password() { return QStringLiteral("Pw-7f3#xQ9z"); }

    int port() const { return m_port; }
    // What the user types in the server field: "127.0.0.1:<port>".
    QString serverField() const;
    // The user's home folder: files put here are on the server.
    QString home() const;
    // The test authority's certificate (TLS only).
    QString caFile() const;
    // Everything the server has logged so far (one line per command,
    // passwords masked by the server).
    QString log() const;
    // How many control connections the server has accepted so far.
    int sessions() const;

private:
    bool makeCertificates();

    Tls m_tls;
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
};

} // namespace kelvra::test
