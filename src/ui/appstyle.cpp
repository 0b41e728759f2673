/*
 * Gives the application its look and draws its logo. ApplyKelvraStyle and KelvraLogo both call
 * InitUiResources first, because the style sheet and the SVG they read are embedded resources,
 * whose ":/" paths open only after registration.
 */
#include "appstyle.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QSvgRenderer>

// Q_INIT_RESOURCE declares a function of the global namespace, so it cannot
// be used inside ours.
static void InitKelvraUiQrc()
{
    Q_INIT_RESOURCE(kelvra_ui);
}

namespace kelvra {

void InitUiResources()
{
    // The static's initialiser runs on the first call alone, even when threads race for it; later
    // calls find it done.
    static const bool done = [] {
        InitKelvraUiQrc();
        return true;
    }();
    Q_UNUSED(done);
}

void ApplyKelvraStyle(QApplication &app)
{
    InitUiResources();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    // Taken after setStyle, so it is Fusion's palette: roles not set below keep Fusion's colours.
    QPalette palette = QApplication::style()->standardPalette();
    palette.setColor(QPalette::Window, QColor(0xF3, 0xF5, 0xF8));
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, QColor(0xF4, 0xF7, 0xFA));
    palette.setColor(QPalette::Button, QColor(0xF7, 0xF9, 0xFB));
    palette.setColor(QPalette::Highlight, QColor(0x2F, 0x6E, 0x9E));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, QColor(0x28, 0x42, 0x5C));
    palette.setColor(QPalette::ToolTipText, Qt::white);
    palette.setColor(QPalette::Link, QColor(0x2A, 0x7A, 0xB8));
    QApplication::setPalette(palette);

    QFile sheet(QStringLiteral(":/kelvra.qss"));
    if (sheet.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromUtf8(sheet.readAll()));
}

QPixmap KelvraLogo(int side)
{
    InitUiResources();
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels; without this, areas the logo leaves uncovered would
    // show garbage.
    image.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/logo.svg"));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, side, side));
    painter.end();
    return QPixmap::fromImage(image);
}

} // namespace kelvra
