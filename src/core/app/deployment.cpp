#include "app/deployment.h"

#include "deploymentdefaults.h"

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

// The [Deployment] override is read by the settings module once it exists.
DeploymentSettings Deployment()
{
    return DefaultDeployment();
}

} // namespace kelvra
