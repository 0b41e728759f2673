#pragma once

#include <QString>

namespace kelvra {

// Asks the desktop to open the file `path` (the user manual) with its default
// application, without waiting for it. When the file is missing, no
// application is registered for its type or the desktop refuses, writes
// msgUnableToOpenFile to the log at INFO, as the whole line; nothing is shown.
void LaunchFile(const QString &path);

// Whether the desktop names a default application for the file's type. True
// when that cannot be found out (no xdg-mime), so the desktop gets its chance.
bool HasDefaultApplication(const QString &path);

} // namespace kelvra
