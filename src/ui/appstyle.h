#pragma once

#include <QPixmap>

class QApplication;

namespace kelvra {

// Registers the window's resources (icons, logo, style sheet, tutorial
// pictures). The library is static, so nothing registers them by itself;
// safe to call any number of times.
void InitUiResources();

// Kelvra's look: the Fusion style, a light palette and the style sheet.
void ApplyKelvraStyle(QApplication &app);

// The program's logo, `side` pixels square.
QPixmap KelvraLogo(int side);

} // namespace kelvra
