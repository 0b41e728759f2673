#pragma once

#include <QString>

namespace kelvra {

// Addresses that belong to a deployment rather than to the program. Their
// compiled-in defaults come from the build; a [Deployment] section in
// kelvra.ini overrides any of them (self-hosting, tests).
struct DeploymentSettings
{
    QString versionUrl;          // VersionUrl
    QString versionHost;         // VersionHost
    QString versionParentDomain; // VersionParentDomain
    QString downloadSite;        // DownloadSite
    QString programSite;         // ProgramSite
    QString wizardUrl;           // WizardUrl
};

// The compiled-in defaults.
DeploymentSettings DefaultDeployment();

// The defaults with the [Deployment] section of kelvra.ini applied, read
// afresh at each call.
DeploymentSettings Deployment();

} // namespace kelvra
