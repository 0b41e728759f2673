#include "core/sync/trustedcertificates.h"

#include "core/app/filehelper.h"
#include "core/app/inihelper.h"
#include "core/app/loghelper.h"

namespace kelvra {

namespace {

const QString kSection = QStringLiteral("TrustedCertificates");

} // namespace

QByteArray TrustedCertificate(const QString &server)
{
    IniFile ini;
    QString error;
    if (!ini.load(SettingsFilePath(), &error))
        return {};
    const QByteArray text = ini.readString(kSection, server, QString()).toLatin1();
    const QByteArray sha256 = QByteArray::fromHex(QByteArray(text).replace(':', ""));
    return sha256.size() == 32 ? sha256 : QByteArray();
}

bool TrustCertificate(const QString &server, const QByteArray &sha256)
{
    IniFile ini;
    QString error;
    bool ok = ini.load(SettingsFilePath(), &error);
    if (ok) {
        ini.writeString(kSection, server, FingerprintText(sha256));
        ok = ini.save(SettingsFilePath(), &error);
    }
    if (!ok)
        WriteLog(
            QStringLiteral("The trusted certificate of %1 cannot be stored: %2").arg(server, error),
            TLogLevel::ERROR);
    return ok;
}

QString FingerprintText(const QByteArray &sha256)
{
    return QString::fromLatin1(sha256.toHex(':').toUpper());
}

} // namespace kelvra
