#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace kelvra {

// `wanted` (a window's client area) made to fit `available` (a screen's
// free area, less the room its frame needs): no larger than that area, no
// smaller than `minimum` where the area allows, and moved inside it.
QRect FitRectToScreen(const QRect &wanted, const QRect &available, const QSize &minimum);

// Opens `window` where it was last closed, or at `designSize` centred on the
// primary screen; either way within its screen's free area at the present
// scale, so no part of it opens off-screen.
void PlaceMainWindow(QWidget *window, const QSize &designSize);

// Keeps the window's normal place and size, and whether it is maximised,
// for the next start.
void StoreMainWindowPlacement(const QWidget *window);

} // namespace kelvra
