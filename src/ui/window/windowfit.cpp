/*
 * Puts the main window back where it was left and records its place. The stored rectangle's centre
 * picks the screen, with the primary one as fallback; the free area less the frame then bounds the
 * size and position. Stored rectangles are client areas without the frame.
 */
#include "ui/window/windowfit.h"

#include "core/app/windowplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace kelvra {

namespace {

// The room a window manager's frame takes around the client area before the
// window has one to measure: a title bar above and thin borders.
constexpr QMargins FrameAllowance(4, 32, 4, 4);

QMargins FrameMargins(const QWidget *window)
{
    if (!window->isVisible())
        return FrameAllowance;
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom()};
}

} // namespace

QRect FitRectToScreen(const QRect &wanted, const QRect &available, const QSize &minimum)
{
    // The screen wins over the minimum size. This also keeps the upper bounds below from falling
    // under the lower ones, as qBound() requires.
    const QSize size = wanted.size().expandedTo(minimum).boundedTo(available.size());
    // With 1000 available from 0 and a width of 400, a wanted left of 900 becomes 600.
    // QRect::right() would be one less than left plus width.
    const int left = qBound(available.left(), wanted.left(),
                            available.left() + available.width() - size.width());
    const int top =
        qBound(available.top(), wanted.top(), available.top() + available.height() - size.height());
    return {QPoint(left, top), size};
}

void PlaceMainWindow(QWidget *window, const QSize &designSize)
{
    const std::optional<TWindowPlacement> stored = ReadWindowPlacement();
    QRect wanted;
    QScreen *screen = nullptr;
    if (stored) {
        wanted = QRect(stored->Left, stored->Top, stored->Width, stored->Height);
        screen = QGuiApplication::screenAt(wanted.center());
    }
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen) {
        window->resize(stored ? wanted.size() : designSize);
        return;
    }
    const QRect available = screen->availableGeometry() - FrameMargins(window);
    if (!stored || !QGuiApplication::screenAt(wanted.center())) {
        // First start, or the screen it was on is gone: centred on this one.
        wanted.setSize(stored ? wanted.size() : designSize);
        wanted.moveCenter(available.center());
    }
    // The normal geometry is set before maximizing, so the window has it to return to.
    window->setGeometry(FitRectToScreen(wanted, available, window->minimumSizeHint()));
    if (stored && stored->Maximized)
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

void StoreMainWindowPlacement(const QWidget *window)
{
    const bool maximized = window->isMaximized();
    // While maximized, geometry() would give the maximized size and lose the normal one.
    const QRect normal = maximized ? window->normalGeometry() : window->geometry();
    if (normal.isEmpty())
        return;
    WriteWindowPlacement({normal.left(), normal.top(), normal.width(), normal.height(), maximized});
}

} // namespace kelvra
