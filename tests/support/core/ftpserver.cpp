#include "ftpserver.h"

#include "certificates.h"
#include "testsupport.h"

#include <QDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QtDebug>

namespace kelvra::test {

namespace {

// Asks the server to end, and ends it when it does not.
void stopServer(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

} // namespace

FtpTestServer::FtpTestServer(Tls tls) : m_tls(tls) {}

FtpTestServer::~FtpTestServer()
{
    stopServer(m_process);
}

QString FtpTestServer::serverField() const
{
    return QStringLiteral("127.0.0.1:") + QString::number(m_port);
}

QString FtpTestServer::home() const
{
    return m_dir.path() + QStringLiteral("/home");
}

QString FtpTestServer::caFile() const
{
    return m_dir.path() + QStringLiteral("/ca.pem");
}

QString FtpTestServer::log() const
{
    return QString::fromUtf8(ReadAll(m_dir.path() + QStringLiteral("/server.log")));
}

int FtpTestServer::sessions() const
{
    return int(log().count(QStringLiteral("FTP session opened")));
}

bool FtpTestServer::makeCertificates()
{
    return MakeAuthorityAndCertificate(m_dir.path(), m_tls == Tls::OtherName
                                                         ? QStringLiteral("DNS:nas.example")
                                                         : QStringLiteral("IP:127.0.0.1"));
}

bool FtpTestServer::start(const QStringList &options)
{
    if (!m_dir.isValid() || !QDir().mkpath(home()))
        return false;
    QStringList arguments{qEnvironmentVariable("KELVRA_TEST_FIXTURES") +
                              QStringLiteral("/ftp/ftpserver.py"),
                          QStringLiteral("--home"),
                          home(),
                          QStringLiteral("--user"),
                          user(),
                          QStringLiteral("--password"),
                          password()};
    if (m_tls != Tls::Off) {
        if (!makeCertificates())
            return false;
        arguments << QStringLiteral("--cert") << m_dir.path() + QStringLiteral("/server.pem")
                  << QStringLiteral("--key") << m_dir.path() + QStringLiteral("/server.key");
    }
    arguments << options;
    m_process.setStandardErrorFile(m_dir.path() + QStringLiteral("/server.log"));
    // Debian's Python modules are only visible to Debian's interpreter.
    m_process.start(QStringLiteral("/usr/bin/python3"), arguments);
    if (!m_process.waitForStarted(10000)) {
        qWarning() << "The FTP test server did not start:" << m_process.errorString();
        return false;
    }
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(10000)) {
            qWarning() << "The FTP test server gave no port:" << log();
            return false;
        }
    }
    const QByteArray line = m_process.readLine().trimmed();
    if (!line.startsWith("PORT "))
        return false;
    m_port = line.mid(5).toInt();
    return m_port > 0;
}

VsftpdTestServer::VsftpdTestServer(Tls tls) : m_tls(tls) {}

VsftpdTestServer::~VsftpdTestServer()
{
    stop();
}

void VsftpdTestServer::stop()
{
    stopServer(m_process);
}

QString VsftpdTestServer::serverField() const
{
    return QStringLiteral("127.0.0.1:") + QString::number(m_port);
}

QString VsftpdTestServer::home() const
{
    return m_dir.path() + QStringLiteral("/home");
}

bool VsftpdTestServer::start()
{
    const QString folder = m_dir.path();
    if (!m_dir.isValid() || !QDir().mkpath(home()) || !QDir().mkpath(folder + "/empty"))
        return false;
    if (m_port == 0) {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        m_port = probe.serverPort();
    }
    QByteArray config = "listen=YES\nlisten_ipv6=NO\nlisten_address=127.0.0.1\n"
                        "listen_port=" +
                        QByteArray::number(m_port) +
                        "\n"
                        "background=NO\nrun_as_launching_user=YES\nseccomp_sandbox=NO\n"
                        "anonymous_enable=YES\nlocal_enable=NO\nno_anon_password=NO\n"
                        "write_enable=YES\nanon_upload_enable=YES\nanon_mkdir_write_enable=YES\n"
                        "anon_other_write_enable=YES\nanon_world_readable_only=NO\n"
                        "anon_umask=022\npasv_enable=YES\nuse_localtime=NO\n"
                        "secure_chroot_dir=" +
                        folder.toUtf8() +
                        "/empty\n"
                        "anon_root=" +
                        home().toUtf8() +
                        "\n"
                        "vsftpd_log_file=" +
                        folder.toUtf8() + "/vsftpd.log\n";
    if (m_tls == Tls::On) {
        ++m_certificates;
        const QString name = QStringLiteral("self%1").arg(m_certificates);
        if (!RunOpenssl(folder,
                        {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                         QStringLiteral("rsa:2048"), QStringLiteral("-nodes"),
                         QStringLiteral("-keyout"), name + QStringLiteral(".key"),
                         QStringLiteral("-out"), name + QStringLiteral(".pem"),
                         QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                         QStringLiteral("/CN=nas.office.lan")}))
            return false;
        config += "ssl_enable=YES\nallow_anon_ssl=YES\nforce_anon_logins_ssl=YES\n"
                  "force_anon_data_ssl=YES\nrequire_ssl_reuse=NO\nssl_ciphers=HIGH\n"
                  "rsa_cert_file=" +
                  (folder + u'/' + name).toUtf8() +
                  ".pem\n"
                  "rsa_private_key_file=" +
                  (folder + u'/' + name).toUtf8() + ".key\n";
    }
    const QString configPath = folder + QStringLiteral("/vsftpd.conf");
    if (!WriteAll(configPath, config))
        return false;
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(QStringLiteral("/usr/sbin/vsftpd"), {configPath});
    if (!m_process.waitForStarted(10000))
        return false;
    // Ready once it takes connections.
    for (int i = 0; i < 100; ++i) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(m_port));
        if (socket.waitForConnected(100))
            return true;
        if (m_process.state() == QProcess::NotRunning)
            break;
        QThread::msleep(50);
    }
    qWarning() << "vsftpd did not start:" << m_process.readAll();
    return false;
}

bool VsftpdTestServer::restart()
{
    stop();
    return start();
}

} // namespace kelvra::test
