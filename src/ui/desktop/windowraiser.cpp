#include "ui/desktop/windowraiser.h"

#include <QApplication>
#include <QWidget>
#include <xcb/xcb.h>

namespace kelvra {

namespace {

// Qt asks for the focus with the time stamp of the last X event it saw,
// which is older than the focus the user gave another window meanwhile, so
// the X server ignores the request. The current time does not age: asked for
// with it, the focus comes (a window manager still has the last word).
void TakeX11Focus(QWidget *window)
{
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t *connection = x11->connection();
    const auto id = xcb_window_t(window->winId());
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(connection, id, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, id, XCB_CURRENT_TIME);
    xcb_flush(connection);
}

} // namespace

void BringToFront(QWidget *window)
{
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    QWidget *front = window;
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != window)
        front = modal;
    window->raise();
    front->raise();
    front->activateWindow();
    TakeX11Focus(front);
}

} // namespace kelvra
