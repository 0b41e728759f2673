#pragma once

class QWidget;

namespace kelvra {

// Brings the program to the user: the window leaves the task bar or another
// desktop's back, comes to the front and takes the keyboard. When a dialog
// of the window is open, the dialog is what comes forward, since the window
// behind it cannot take input anyway.
void BringToFront(QWidget *window);

} // namespace kelvra
