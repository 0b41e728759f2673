#pragma once

#include <QProcess>
#include <QSslCertificate>
#include <QString>
#include <QTemporaryDir>

namespace kelvra::test {

// Debian's Apache (apache2-bin) serving a WebDAV folder tree on 127.0.0.1 and
// a free port, run as the user who runs the tests from a configuration of its
// own (mod_dav, mod_dav_fs, Basic authorization against a password file made
// on start), for as long as the object lives.
//
// With TLS it speaks https only, with a certificate made on start: either
// one for 127.0.0.1 that no authority vouches for, or one from a test
// authority (authorities()) issued for another name, "nas.example", as a NAS
// reached by its address shows. restart() makes a new certificate.
class WebDavTestServer
{
public:
    enum class Tls { Off, SelfSigned, OtherName };

    explicit WebDavTestServer(Tls tls = Tls::Off);
    ~WebDavTestServer();
    WebDavTestServer(const WebDavTestServer &) = delete;
    WebDavTestServer &operator=(const WebDavTestServer &) = delete;

    // False (with a warning saying why) when it cannot start.
    bool start();
    // Stops the server and starts it again on the same port; with TLS, with
    // a new certificate.
    bool restart();

    static QString user() { return QStringLiteral("avvocato"); }
    static QString password() { return QStringLiteral("Dv-4k#Tz9!pR"); }

    // The address of a folder on the server, ending in "/"; the folder is
    // made on disk.
    QString folderUrl(const QString &folder) const;
    // Where the folder's files lie on disk.
    QString folderPath(const QString &folder) const;
    // The test authority (OtherName only).
    QList<QSslCertificate> authorities() const;

private:
    void stop();

    Tls m_tls;
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};

} // namespace kelvra::test
