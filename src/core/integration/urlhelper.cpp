/*
 * Passes addresses to the opener kept in the current session, or to xdg-open when that is empty.
 */
#include "core/integration/urlhelper.h"

#include "core/app/session.h"

#include <QProcess>

namespace kelvra {

void SetUrlOpener(TUrlOpener opener)
{
    TSession::current().urlOpener() = std::move(opener);
}

bool OpenWithDesktop(const QUrl &url)
{
    const TUrlOpener &opener = TSession::current().urlOpener();
    return opener ? opener(url) : OpenWithXdgOpen(url);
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
