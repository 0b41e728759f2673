/*
 * Supplies the window's icons as QIcons that draw themselves at whatever size is asked. Status
 * squares are painted from a colour, and other pictures come from the desktop theme or, failing
 * that, from an SVG resource. Two private icon engines do the drawing, and both make their pixmaps
 * by calling their own paint, so direct painting and pixmaps look alike. TImageLists gathers the
 * results once into lists that are read by index.
 */
#include "ui/style/icons.h"

#include "ui/style/appstyle.h"

#include <QIconEngine>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <functional>
#include <memory>

namespace kelvra {

namespace {

// Paints into a transparent image of the asked size, so every engine below
// only has to say how to draw into a rectangle.
QPixmap PaintedPixmap(const QSize &size, const std::function<void(QPainter &, QRect)> &paint)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter, QRect(QPoint(0, 0), size));
    painter.end();
    return QPixmap::fromImage(image);
}

// Draws a status square as a rounded box with a slight vertical gradient and a darker, partly
// transparent border. It holds nothing but the colour, so a clone is simply a new engine with the
// same colour.
class TSquareIconEngine : public QIconEngine
{
public:
    explicit TSquareIconEngine(QColor color) : m_color(color) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        const qreal side = qMin(rect.width(), rect.height());
        // The largest centred square, less a margin of 1 on each side. In a 24 by 16 rectangle at
        // the origin, side is 16 and the square starts at (5, 1) and measures 14 by 14.
        const QRectF square(rect.x() + (rect.width() - side) / 2.0 + 1.0,
                            rect.y() + (rect.height() - side) / 2.0 + 1.0, side - 2.0, side - 2.0);
        const qreal radius = side * 0.22;
        QLinearGradient fill(square.topLeft(), square.bottomLeft());
        fill.setColorAt(0, m_color.lighter(118));
        fill.setColorAt(1, m_color);
        // The painter may belong to the caller, so the opacity, pen and brush set below must be
        // undone by the restore at the end.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (mode == QIcon::Disabled)
            painter->setOpacity(0.4);
        QColor border = m_color.darker(150);
        border.setAlpha(210);
        painter->setPen(QPen(border, 1.0));
        painter->setBrush(fill);
        // A pen is centred on its path, so moving the path in by half the pen's width keeps the
        // whole border inside the square.
        painter->drawRoundedRect(square.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return PaintedPixmap(size, [&](QPainter &p, QRect r) { paint(&p, r, mode, state); });
    }

    QIconEngine *clone() const override { return new TSquareIconEngine(m_color); }

private:
    QColor m_color;
};

// Draws an SVG scaled to the asked rectangle, fainter when the icon is disabled. The renderer must
// be there and valid; OwnIcon checks that before it creates an engine.
class TSvgIconEngine : public QIconEngine
{
public:
    explicit TSvgIconEngine(std::shared_ptr<QSvgRenderer> renderer)
        : m_renderer(std::move(renderer))
    {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (mode == QIcon::Disabled)
            painter->setOpacity(0.35);
        m_renderer->render(painter, rect);
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return PaintedPixmap(size, [&](QPainter &p, QRect r) { paint(&p, r, mode, state); });
    }

    // The clone shares the renderer, so copying an icon's engine doesn't parse the SVG again. The
    // shared pointer keeps the renderer alive until the last engine using it is gone.
    QIconEngine *clone() const override { return new TSvgIconEngine(m_renderer); }

private:
    std::shared_ptr<QSvgRenderer> m_renderer;
};

// One picture's two names: the theme's standard name first, then the name of our own SVG, without
// folder or extension.
struct TIconName
{
    const char *theme;
    const char *own;
};

// Adds an entry for every name, even when the icon turns out null, so a picture that can't be
// loaded doesn't shift the indexes of those after it.
QList<QIcon> BuildList(std::initializer_list<TIconName> names)
{
    QList<QIcon> list;
    for (const TIconName &name : names)
        list << ThemedIcon(QString::fromLatin1(name.theme), QString::fromLatin1(name.own));
    return list;
}

} // namespace

QColor StatusColor(int status)
{
    // Opaque colours indexed by status. The bounds check below and the loop that fills
    // imglistSquares both rely on there being six.
    static const QRgb colors[6] = {0xFF808080, 0xFF1E90FF, 0xFFFFFF00,
                                   0xFFFFA500, 0xFFFF0000, 0xFF32CD32};
    if (status < 0 || status > 5)
        return {};
    return QColor::fromRgba(colors[status]);
}

QIcon StatusSquareIcon(int status)
{
    const QColor color = StatusColor(status);
    if (!color.isValid())
        return {};
    // QIcon takes ownership of the engine, so nothing here deletes it.
    return QIcon(new TSquareIconEngine(color));
}

QIcon OwnIcon(const QString &ownName)
{
    // The resources must be registered before the renderer looks for the file, or the SVG would
    // not be found.
    InitUiResources();
    auto renderer = std::make_shared<QSvgRenderer>(QStringLiteral(":/icons/%1.svg").arg(ownName));
    // An unknown name or an unreadable SVG gives a null icon, which callers can test with isNull.
    if (!renderer->isValid())
        return {};
    return QIcon(new TSvgIconEngine(std::move(renderer)));
}

QIcon ThemedIcon(const QString &themeName, const QString &ownName)
{
    // The theme is asked first because fromTheme alone would give an empty icon for a missing
    // name, and our own picture would not get its turn.
    if (QIcon::hasThemeIcon(themeName))
        return QIcon::fromTheme(themeName);
    return OwnIcon(ownName);
}

const TImageLists &TImageLists::instance()
{
    // Built on the first call and kept until the program ends; the choice between theme and own
    // picture is therefore made once for each entry.
    static const TImageLists lists;
    return lists;
}

QIcon TImageLists::at(const QList<QIcon> &list, int index)
{
    return index >= 0 && index < list.size() ? list.at(index) : QIcon();
}

TImageLists::TImageLists()
{
    // Added in status order, so the index in this list is the status itself.
    for (int status = 0; status < 6; ++status)
        imglistSquares << StatusSquareIcon(status);

    imglstTab = BuildList({{"x-office-calendar", "tasks"},
                           {"preferences-system", "settings"},
                           {"dialog-information", "info"}});

    // Callers find these by position, so a new entry belongs at the end; one put in the middle
    // would change the picture of every index after it.
    imglstMenu = BuildList({{"list-add", "add"},
                            {"system-run", "fan"},
                            {"view-refresh", "refresh"},
                            {"document-save", "save"},
                            {"document-open-remote", "cloud-download"},
                            {"document-send", "cloud-upload"},
                            {"help-faq", "wizard"},
                            {"view-hidden", "eye-crossed"},
                            {"edit-delete", "trash"},
                            {"edit-undo", "undo"},
                            {"go-jump-today", "today"},
                            {"help-contents", "help"}});

    imglstPopup = BuildList({{"appointment-soon", "clock"},
                             {"system-run", "fan"},
                             {"object-select", "check"},
                             {"window-close", "close"},
                             {"edit-delete", "trash"},
                             {"edit-copy", "duplicate"}});

    imglistNetIcons = BuildList({{"document-open-remote", "cloud-download"},
                                 {"document-send", "cloud-upload"},
                                 {"edit-clear", "delete-completed"},
                                 {"view-refresh", "refresh"},
                                 {"notifications-disabled", "bell-slash"},
                                 {"application-exit", "shutdown"},
                                 {"view-fullscreen", "maximize"}});
}

} // namespace kelvra
