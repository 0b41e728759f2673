#include "certificates.h"

#include "testsupport.h"

#include <QProcess>
#include <QtDebug>

namespace kelvra::test {

namespace {

// Small keys that openssl makes at once.
const QStringList EcKey{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                        QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};

} // namespace

bool RunOpenssl(const QString &folder, const QStringList &arguments)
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

bool MakeSelfSignedCertificate(const QString &folder)
{
    return RunOpenssl(folder,
                      QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + EcKey +
                          QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"),
                                      QStringLiteral("-out"), QStringLiteral("server.pem"),
                                      QStringLiteral("-days"), QStringLiteral("2"),
                                      QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                                      QStringLiteral("-addext"),
                                      QStringLiteral("subjectAltName=IP:127.0.0.1")});
}

bool MakeAuthorityAndCertificate(const QString &folder, const QString &subjectAltName)
{
    if (!WriteAll(folder + QStringLiteral("/server.ext"),
                  "basicConstraints=CA:FALSE\n"
                  "keyUsage=digitalSignature,keyEncipherment\n"
                  "extendedKeyUsage=serverAuth\n"
                  "subjectAltName=" +
                      subjectAltName.toUtf8() + '\n'))
        return false;
    const QString commonName = subjectAltName.section(u':', 1);
    return RunOpenssl(folder, QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + EcKey +
                                  QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"),
                                              QStringLiteral("-out"), QStringLiteral("ca.pem"),
                                              QStringLiteral("-days"), QStringLiteral("2"),
                                              QStringLiteral("-subj"),
                                              QStringLiteral("/CN=Kelvra Test Authority")}) &&
           RunOpenssl(folder, QStringList{QStringLiteral("req")} + EcKey +
                                  QStringList{QStringLiteral("-keyout"),
                                              QStringLiteral("server.key"), QStringLiteral("-out"),
                                              QStringLiteral("server.csr"), QStringLiteral("-subj"),
                                              QStringLiteral("/CN=") + commonName}) &&
           RunOpenssl(folder,
                      {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                       QStringLiteral("server.csr"), QStringLiteral("-CA"),
                       QStringLiteral("ca.pem"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                       QStringLiteral("-CAcreateserial"), QStringLiteral("-days"),
                       QStringLiteral("2"), QStringLiteral("-extfile"),
                       QStringLiteral("server.ext"), QStringLiteral("-out"),
                       QStringLiteral("server.pem")});
}

} // namespace kelvra::test
