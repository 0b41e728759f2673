#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

namespace kelvra {

// Colour arithmetic for a look that follows the desktop's palette, light or
// dark, and keeps every text readable on it.

// The WCAG contrast ratio of two colours, from 1 (same) to 21.
qreal ContrastRatio(const QColor &a, const QColor &b);

// `ink`, made darker on a light `background` or lighter on a dark one just
// enough to reach `minRatio`, its hue kept so a status colour stays
// recognisable. Unchanged when it already contrasts enough.
QColor ReadableOn(const QColor &ink, const QColor &background, qreal minRatio = 3.0);

// `from` moved towards `to` by `amount` (0 gives `from`, 1 gives `to`).
QColor Mix(const QColor &from, const QColor &to, qreal amount);

// A palette whose window is darker than its text.
bool IsDarkPalette(const QPalette &palette);

// The desktop's palette with the few roles it may leave unusable set for the
// program (tool tips that contrast, links readable on the list).
QPalette KelvraPalette(const QPalette &system);

// The program's style sheet for `palette`: `sheet` with every @role@ token
// replaced by a colour of the palette or one derived from it.
QString KelvraStyleSheet(const QString &sheet, const QPalette &palette);

} // namespace kelvra
