#include "core/app/deployment.h"

#include "core/app/deploymentdefaults.h"
#include "core/app/filehelper.h"
#include "core/app/inihelper.h"

namespace kelvra {

DeploymentSettings DefaultDeployment()
{
    return DeploymentSettings{QStringLiteral(KELVRA_DEFAULT_VERSION_URL),
                              QStringLiteral(KELVRA_DEFAULT_VERSION_HOST),
                              QStringLiteral(KELVRA_DEFAULT_VERSION_PARENT_DOMAIN),
                              QStringLiteral(KELVRA_DEFAULT_DOWNLOAD_SITE),
                              QStringLiteral(KELVRA_DEFAULT_PROGRAM_SITE),
                              QStringLiteral(KELVRA_DEFAULT_WIZARD_URL)};
}

DeploymentSettings Deployment()
{
    DeploymentSettings result = DefaultDeployment();
    IniFile ini;
    // An unreadable kelvra.ini is reported by the settings reader; here it
    // simply leaves the defaults.
    if (!ini.load(SettingsFilePath(), nullptr))
        return result;
    const QString section = QStringLiteral("Deployment");
    // An empty value is no address at all, so it keeps the default.
    const auto apply = [&](const char *key, QString &field) {
        const QString value = ini.readString(section, QString::fromLatin1(key), QString());
        if (!value.isEmpty())
            field = value;
    };
    apply("VersionUrl", result.versionUrl);
    apply("VersionHost", result.versionHost);
    apply("VersionParentDomain", result.versionParentDomain);
    apply("DownloadSite", result.downloadSite);
    apply("ProgramSite", result.programSite);
    apply("WizardUrl", result.wizardUrl);
    return result;
}

} // namespace kelvra
