#pragma once

#include <QString>

class QWidget;

namespace kelvra {

struct TLanguage;

// Gives every control under `root` (the main window, its drawer and popup)
// what a screen reader says of it, in the window's language: a name where
// the control shows no caption of its own (icon buttons, fields, lists) and
// a description of what it does. Run again at every language switch.
void ApplyAccessibleTexts(QWidget *root, const TLanguage &language);

// A status 0..5 by name in the window's language ("rossa", "red").
QString StatusName(int status);

} // namespace kelvra
