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
// The plain server sends files named "slow*" slowly but steadily, stops
// sending files named "stall*" after their first 64 KiB and sends only the
// first half of files named "cut*"; a file in a folder so named is treated
// the same way, and an upload into a "slow*" folder is read slowly.
class FtpTestServer
{
public:
    // OtherName: the authority's certificate is issued for "nas.example",
    // as a NAS reached by its address shows.
    enum class Tls { Off, On, OtherName };

    explicit FtpTestServer(Tls tls = Tls::Off);
    ~FtpTestServer();
    FtpTestServer(const FtpTestServer &) = delete;
    FtpTestServer &operator=(const FtpTestServer &) = delete;

    // Starts the server with the script's extra options (see
    // tests/fixtures/ftp/ftpserver.py: "--auth-delay", "--no-rename-over");
    // false (with a warning saying why) when it cannot.
    bool start(const QStringList &options = {});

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

// Debian's vsftpd on 127.0.0.1 and a free port, run as the user who runs the
// tests from a configuration of its own, for as long as the object lives. It
// runs unprivileged, so it takes anonymous logins only ("anonymous", any
// password), with full rights in its home folder. With TLS it speaks
// explicit FTPS only, with a self-signed certificate made on start (no
// authority vouches for it); restart() makes a new one.
class VsftpdTestServer
{
public:
    enum class Tls { Off, On };

    explicit VsftpdTestServer(Tls tls = Tls::Off);
    ~VsftpdTestServer();
    VsftpdTestServer(const VsftpdTestServer &) = delete;
    VsftpdTestServer &operator=(const VsftpdTestServer &) = delete;

    bool start();
    // Stops the server and starts it again on the same port; with TLS, with
    // a new certificate.
    bool restart();

    static QString user() { return QStringLiteral("anonymous"); }
    static QString password() { return QStringLiteral("Vs-8q#Lm2wP"); }
    QString serverField() const;
    QString home() const;

private:
    void stop();

    Tls m_tls;
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
    int m_certificates = 0;
};

} // namespace kelvra::test
