#pragma once

#include <QString>
#include <QUrl>
#include <functional>

namespace kelvra {

// Hands a file or web address to the desktop, which opens it with the user's
// default application without waiting for it. Returns whether the desktop
// took the request. Core cannot use QtGui, so the window installs
// QDesktopServices::openUrl here at start.
using TUrlOpener = std::function<bool(const QUrl &)>;

// Installs the opener; an empty function restores the default, xdg-open.
void SetUrlOpener(TUrlOpener opener);

// Opens `url` with the installed opener. Call on the UI thread.
bool OpenWithDesktop(const QUrl &url);

// The default opener: starts xdg-open with the address as its one argument
// (no shell in between) and does not wait for it. False when it cannot start.
bool OpenWithXdgOpen(const QUrl &url);

// Asks the desktop to open a web address. Nothing is reported either way; a
// text that is not an absolute address is not handed on at all.
void OpenURL(const QString &url);

} // namespace kelvra
