#include "core/integration/urlhelper.h"

#include <QProcess>

namespace kelvra {

namespace {
TUrlOpener g_opener;
}

void SetUrlOpener(TUrlOpener opener)
{
    g_opener = std::move(opener);
}

bool OpenWithDesktop(const QUrl &url)
{
    return g_opener ? g_opener(url) : OpenWithXdgOpen(url);
}

bool OpenWithXdgOpen(const QUrl &url)
{
    const QString argument =
        url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded);
    return QProcess::startDetached(QStringLiteral("xdg-open"), {argument});
}

void OpenURL(const QString &url)
{
    const QUrl address(url.trimmed());
    // A relative text would reach xdg-open as a file name or an option.
    if (!address.isValid() || address.isRelative())
        return;
    OpenWithDesktop(address);
}

} // namespace kelvra
