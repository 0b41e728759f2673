#pragma once

#include <QPalette>
#include <QPixmap>

class QApplication;

namespace kelvra {

// Registers the window's resources (icons, logo, style sheet, tutorial
// pictures). The library is static, so nothing registers them by itself;
// safe to call any number of times.
void InitUiResources();

// Kelvra's look: the Fusion style in the desktop's palette, light or dark,
// and the style sheet in that palette's colours.
void ApplyKelvraStyle(QApplication &app);
// The same for a given palette (a test's dark or light one).
void ApplyKelvraStyle(QApplication &app, const QPalette &system);

// The program's logo, `side` pixels square.
QPixmap KelvraLogo(int side);

} // namespace kelvra
