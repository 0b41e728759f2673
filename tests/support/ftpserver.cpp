#include "ftpserver.h"

#include "testsupport.h"

#include <QDir>
#include <QtDebug>

namespace kelvra::test {

namespace {

bool runOpenssl(const QString &folder, const QStringList &arguments)
{
    QProcess openssl;
    openssl.setWorkingDirectory(folder);
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), arguments);
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
        qWarning() << "openssl" << arguments << "failed:" << openssl.readAll();
        return false;
    }
    return true;
}

} // namespace

FtpTestServer::FtpTestServer(Tls tls) : m_tls(tls) {}

FtpTestServer::~FtpTestServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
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
    const QString folder = m_dir.path();
    const QStringList ecKey{
        QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
        QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    if (!WriteAll(folder + QStringLiteral("/server.ext"),
                  "basicConstraints=CA:FALSE\n"
                  "keyUsage=digitalSignature,keyEncipherment\n"
                  "extendedKeyUsage=serverAuth\n"
                  "subjectAltName=IP:127.0.0.1\n"))
        return false;
    return runOpenssl(folder, QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey +
                                  QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"),
                                              QStringLiteral("-out"), QStringLiteral("ca.pem"),
                                              QStringLiteral("-days"), QStringLiteral("2"),
                                              QStringLiteral("-subj"),
                                              QStringLiteral("/CN=Kelvra Test Authority")}) &&
           runOpenssl(folder,
                      QStringList{QStringLiteral("req")} + ecKey +
                          QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"),
                                      QStringLiteral("-out"), QStringLiteral("server.csr"),
                                      QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")}) &&
           runOpenssl(folder,
                      {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                       QStringLiteral("server.csr"), QStringLiteral("-CA"),
                       QStringLiteral("ca.pem"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                       QStringLiteral("-CAcreateserial"), QStringLiteral("-days"),
                       QStringLiteral("2"), QStringLiteral("-extfile"),
                       QStringLiteral("server.ext"), QStringLiteral("-out"),
                       QStringLiteral("server.pem")});
}

bool FtpTestServer::start()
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
    if (m_tls == Tls::On) {
        if (!makeCertificates())
            return false;
        arguments << QStringLiteral("--cert") << m_dir.path() + QStringLiteral("/server.pem")
                  << QStringLiteral("--key") << m_dir.path() + QStringLiteral("/server.key");
    }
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

} // namespace kelvra::test
