/*
 * Gives the application its look and draws its logo, both from resources built into the program.
 * Each path registers those resources first, since the sheet and the logo are read through
 * resource paths. Styling runs in order: Fusion, the derived palette, then the sheet coloured from
 * that same palette.
 */
#include "ui/style/appstyle.h"

#include "ui/style/themepalette.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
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
    // The initialiser of a local static runs once, even when several threads make the first call
    // together.
    static const bool done = [] {
        InitKelvraUiQrc();
        return true;
    }();
    Q_UNUSED(done);
}

void ApplyKelvraStyle(QApplication &app)
{
    // What the desktop asks for, before Fusion's own light palette replaces
    // it.
    const QPalette system = QGuiApplication::palette();
    ApplyKelvraStyle(app, system);
}

void ApplyKelvraStyle(QApplication &app, const QPalette &system)
{
    InitUiResources();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const QPalette palette = KelvraPalette(system);
    QApplication::setPalette(palette);

    // If the sheet can't be opened, the style and palette set above stay in force without it.
    QFile sheet(QStringLiteral(":/kelvra.qss"));
    if (sheet.open(QIODevice::ReadOnly))
        app.setStyleSheet(KelvraStyleSheet(QString::fromUtf8(sheet.readAll()), palette));
}

QPixmap KelvraLogo(int side)
{
    InitUiResources();
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/logo.svg"));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, side, side));
    // The painter must let go of the image before it is converted.
    painter.end();
    return QPixmap::fromImage(image);
}

} // namespace kelvra
