// temporary, removed when the real code is merged: stand-ins for the list
// rows, so the window links before those arrive.
#include "mainwindow.h"

namespace kelvra {

void TForm1::ResetColorFilter() {}

void TForm1::RebuildListViewFromData() {}

} // namespace kelvra
