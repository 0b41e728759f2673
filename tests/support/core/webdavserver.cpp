#include "webdavserver.h"

#include "certificates.h"
#include "localserver.h"
#include "testsupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTcpSocket>
#include <QTest>
#include <QtDebug>

namespace kelvra::test {

namespace {

const QString Modules = QStringLiteral("/usr/lib/apache2/modules/");

QByteArray loadModule(const char *name, const char *file)
{
    return "LoadModule " + QByteArray(name) + ' ' + Modules.toUtf8() + file + '\n';
}

} // namespace

WebDavTestServer::WebDavTestServer(Tls tls) : m_tls(tls) {}

WebDavTestServer::~WebDavTestServer()
{
    stop();
}

void WebDavTestServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString WebDavTestServer::folderPath(const QString &folder) const
{
    return m_dir.path() + QStringLiteral("/dav/") + folder;
}

QString WebDavTestServer::folderUrl(const QString &folder) const
{
    QDir().mkpath(folderPath(folder));
    return QStringLiteral("%1://127.0.0.1:%2/%3/")
        .arg(m_tls == Tls::Off ? QStringLiteral("http") : QStringLiteral("https"))
        .arg(m_port)
        .arg(folder);
}

QList<QSslCertificate> WebDavTestServer::authorities() const
{
    return QSslCertificate::fromPath(m_dir.path() + QStringLiteral("/ca.pem"));
}

bool WebDavTestServer::start()
{
    const QString folder = m_dir.path();
    if (!m_dir.isValid() || !QDir().mkpath(folder + QStringLiteral("/dav")))
        return false;
    if (m_port == 0)
        m_port = FreePort();
    // Apache's own SHA-1 form of a password, so no tool is needed to make it.
    const QByteArray hash =
        QCryptographicHash::hash(password().toUtf8(), QCryptographicHash::Sha1).toBase64();
    if (!WriteAll(folder + QStringLiteral("/htpasswd"), user().toUtf8() + ":{SHA}" + hash + '\n'))
        return false;

    const QByteArray root = folder.toUtf8();
    QByteArray config =
        "ServerRoot " + root +
        "\nServerName 127.0.0.1\nListen 127.0.0.1:" + QByteArray::number(m_port) + "\nPidFile " +
        root + "/httpd.pid\nMutex file:" + root + "\nErrorLog " + root +
        "/error.log\nLogLevel warn\n" + loadModule("mpm_event_module", "mod_mpm_event.so") +
        loadModule("authz_core_module", "mod_authz_core.so") +
        loadModule("authn_core_module", "mod_authn_core.so") +
        loadModule("authn_file_module", "mod_authn_file.so") +
        loadModule("auth_basic_module", "mod_auth_basic.so") +
        loadModule("authz_user_module", "mod_authz_user.so") +
        loadModule("dav_module", "mod_dav.so") + loadModule("dav_fs_module", "mod_dav_fs.so") +
        "DavLockDB " + root + "/davlock\nDocumentRoot " + root + "/dav\n<Directory " + root +
        "/dav>\n  Dav On\n  AuthType Basic\n  AuthName Kelvra\n  AuthUserFile " + root +
        "/htpasswd\n  Require valid-user\n</Directory>\n";
    if (m_tls != Tls::Off) {
        // A new certificate at each start.
        QFile::remove(folder + QStringLiteral("/server.pem"));
        const bool made =
            m_tls == Tls::SelfSigned
                ? MakeSelfSignedCertificate(folder)
                : MakeAuthorityAndCertificate(folder, QStringLiteral("DNS:nas.example"));
        if (!made)
            return false;
        config += loadModule("socache_shmcb_module", "mod_socache_shmcb.so") +
                  loadModule("ssl_module", "mod_ssl.so") + "SSLEngine on\nSSLCertificateFile " +
                  root + "/server.pem\nSSLCertificateKeyFile " + root + "/server.key\n";
    }
    const QString configPath = folder + QStringLiteral("/httpd.conf");
    if (!WriteAll(configPath, config))
        return false;
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(QStringLiteral("/usr/sbin/apache2"),
                    {QStringLiteral("-f"), configPath, QStringLiteral("-DFOREGROUND")});
    if (!m_process.waitForStarted(10000))
        return false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, m_port);
        if (probe.waitForConnected(100))
            return true;
        if (m_process.state() == QProcess::NotRunning)
            break;
        QTest::qWait(50);
    }
    qWarning() << "Apache did not start:" << m_process.readAll()
               << ReadAll(folder + QStringLiteral("/error.log"));
    return false;
}

bool WebDavTestServer::restart()
{
    stop();
    return start();
}

} // namespace kelvra::test
