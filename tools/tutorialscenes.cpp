/*
 * Draws 768x512 tutorial pictures in memory with QPainter and returns them as QImage. Both render
 * functions follow the same path: background first, then the illustration on the left, then a text
 * column whose numbered notes match the orange marks in the illustration. One scales a single
 * window shot and maps its marks through the same scale; the other shows the shot on two laptops
 * linked by arrows to a server. The helpers share one painter and leave their pen, brush and font
 * set on it, so each step sets what it needs before drawing.
 */
#include "tutorialscenes.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextOption>

namespace {

// The background, the shot's scaling and the text columns follow these two sizes, but the server
// and laptop positions in RenderSharingScene are fixed numbers and must be adjusted by hand if the
// canvas changes.
constexpr int Width = 768;
constexpr int Height = 512;
const QColor Ink(0x1f, 0x35, 0x49);
const QColor Accent(0xff, 0x8c, 0x1a);

void PaintBackground(QPainter &p)
{
    QLinearGradient bg(0, 0, Width, Height);
    bg.setColorAt(0, QColor(0xee, 0xf3, 0xf8));
    bg.setColorAt(1, QColor(0xd6, 0xe2, 0xed));
    p.fillRect(QRect(0, 0, Width, Height), bg);
}

void PaintShadowed(QPainter &p, const QRectF &target, const QImage &image)
{
    // Six nearly transparent layers overlap, so the shadow is darkest near the image and fades
    // outwards. The +3 shifts it down: the widest layer reaches 6 px to each side, 3 above and 9
    // below.
    for (int i = 6; i > 0; --i) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x10, 0x20, 0x30, 10));
        p.drawRoundedRect(target.adjusted(-i, -i + 3, i, i + 3), 6 + i, 6 + i);
    }
    p.drawImage(target, image);
    p.setPen(QPen(QColor(0x9f, 0xb2, 0xc4), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(target);
}

void PaintMark(QPainter &p, QPointF centre, int number)
{
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(Accent);
    p.drawEllipse(centre, 12, 12);
    // Only size and weight are replaced; the family is whatever the painter holds at the time.
    QFont font = p.font();
    font.setPixelSize(14);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRectF(centre.x() - 12, centre.y() - 12, 24, 24), Qt::AlignCenter,
               QString::number(number));
}

// The title, the notes with their numbers, and the page dots, in `area`.
void PaintText(QPainter &p, const QRectF &area, const QString &title, const QStringList &notes,
               int page)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(24);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Ink);
    QRectF titleBox(area.left(), area.top(), area.width(), 70);
    p.drawText(titleBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, title);
    // Measuring the wrapped title lets the notes start 22 px below its actual text, so a short
    // title pulls them up instead of leaving the 70 px box half empty.
    const QRectF used = p.boundingRect(titleBox, Qt::AlignLeft | Qt::TextWordWrap, title);

    qreal y = used.bottom() + 22;
    font.setPixelSize(15);
    font.setBold(false);
    for (int i = 0; i < notes.size(); ++i) {
        PaintMark(p, QPointF(area.left() + 12, y + 10), i + 1);
        // Set again for each note, because PaintMark leaves a bold 14 px font and a white pen
        // behind, and boundingRect measures with the painter's current font.
        p.setFont(font);
        p.setPen(Ink);
        const QRectF box(area.left() + 34, y, area.width() - 34, 200);
        const QRectF text = p.boundingRect(box, Qt::AlignLeft | Qt::TextWordWrap, notes.at(i));
        p.drawText(box, Qt::AlignLeft | Qt::TextWordWrap, notes.at(i));
        y = text.bottom() + 16;
    }

    // One dot per page, 18 px apart; a page outside 0 to 3 highlights none of them.
    for (int i = 0; i < 4; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(i == page ? Accent : QColor(0xb4, 0xc3, 0xd1));
        p.drawEllipse(QPointF(area.right() - 66 + i * 18, area.bottom() - 6), 5, 5);
    }
}

// Fits the shot to the canvas height with 16 px spare above and below, and never enlarges it. A
// 600x640 shot gets scale 480 / 640 = 0.75 and lands at (24, 16) as 450x480. Width is not limited
// here, so a wider shot leaves less room for the text.
QRectF ShotTarget(const QImage &shot)
{
    const qreal scale = qMin(1.0, (Height - 32.0) / shot.height());
    return {24, (Height - shot.height() * scale) / 2, shot.width() * scale, shot.height() * scale};
}

void PaintDevice(QPainter &p, const QRectF &screen, const QImage &shot, const QString &caption)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2b, 0x3b, 0x4b));
    p.drawRoundedRect(screen.adjusted(-6, -6, 6, 6), 8, 8);
    p.drawImage(screen, shot);
    // The laptop's base.
    QPainterPath base;
    // The base starts at the lower edge of the 6 px frame and narrows downwards, from 20 px beyond
    // the screen on each side to 8.
    base.moveTo(screen.left() - 20, screen.bottom() + 6);
    base.lineTo(screen.right() + 20, screen.bottom() + 6);
    base.lineTo(screen.right() + 8, screen.bottom() + 16);
    base.lineTo(screen.left() - 8, screen.bottom() + 16);
    base.closeSubpath();
    p.setBrush(QColor(0x8a, 0x9b, 0xab));
    p.drawPath(base);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    p.setFont(font);
    p.setPen(Ink);
    p.drawText(QRectF(screen.left() - 30, screen.bottom() + 20, screen.width() + 60, 20),
               Qt::AlignCenter, caption);
}

void PaintServer(QPainter &p, const QRectF &box)
{
    for (int i = 0; i < 3; ++i) {
        // Each unit gives up 4 px of its third as a gap to the next one.
        const QRectF unit(box.left(), box.top() + i * (box.height() / 3), box.width(),
                          box.height() / 3 - 4);
        QLinearGradient fill(unit.topLeft(), unit.bottomLeft());
        fill.setColorAt(0, QColor(0x45, 0x6f, 0x91));
        fill.setColorAt(1, QColor(0x28, 0x42, 0x5c));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(unit, 5, 5);
        p.setBrush(QColor(0x7c, 0xe0, 0x7c));
        p.drawEllipse(QPointF(unit.right() - 12, unit.center().y()), 3, 3);
        p.setPen(QPen(QColor(255, 255, 255, 90), 2));
        p.drawLine(QPointF(unit.left() + 10, unit.center().y()),
                   QPointF(unit.left() + 40, unit.center().y()));
    }
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Ink);
    p.drawText(QRectF(box.left() - 40, box.bottom() + 4, box.width() + 80, 20), Qt::AlignCenter,
               QStringLiteral("FTP server"));
}

void PaintArrow(QPainter &p, QPointF from, QPointF to)
{
    p.setPen(QPen(Accent, 3, Qt::DashLine, Qt::RoundCap));
    p.drawLine(from, to);
    // Runs from the tip back to the tail, since setLength and setAngle keep a line's first point:
    // both wings therefore stay attached to the tip, 28 degrees either side of the shaft.
    const QLineF line(to, from);
    QLineF wing1 = line;
    wing1.setLength(12);
    wing1.setAngle(line.angle() + 28);
    QLineF wing2 = line;
    wing2.setLength(12);
    wing2.setAngle(line.angle() - 28);
    // Back to a solid pen, as dashes would break up the 12 px wings.
    p.setPen(QPen(Accent, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(wing1);
    p.drawLine(wing2);
}

} // namespace

QImage RenderScene(const TutorialScene &scene)
{
    QImage image(Width, Height, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Must come first: a QImage created by size has uninitialised pixels, and this opaque fill
    // covers them all.
    PaintBackground(p);
    const QRectF target = ShotTarget(scene.shot);
    PaintShadowed(p, target, scene.shot);
    // Marks are in shot coordinates, so they need the scale ShotTarget chose. At 0.75, a mark at
    // (200, 400) is drawn 150 px right of and 300 px below the target's corner.
    const qreal scale = target.width() / scene.shot.width();
    for (int i = 0; i < scene.marks.size(); ++i)
        PaintMark(p, target.topLeft() + QPointF(scene.marks.at(i)) * scale, i + 1);
    PaintText(p, QRectF(target.right() + 28, 30, Width - target.right() - 28 - 24, Height - 54),
              scene.title, scene.notes, scene.page);
    return image;
}

QImage RenderSharingScene(const QImage &windowShot, const QString &title, const QStringList &notes,
                          int page)
{
    QImage image(Width, Height, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    PaintBackground(p);

    const QRectF server(176, 40, 90, 110);
    const QRectF office(40, 262, 150, 196);
    const QRectF court(252, 262, 150, 196);
    // Keeps the aspect ratio within 150x196, so a 600x400 shot becomes 150x100. Both screens are
    // then centred across their slots and aligned at the top.
    const QImage small =
        windowShot.scaled(office.size().toSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QRectF officeScreen(office.center().x() - small.width() / 2.0, office.top(),
                              small.width(), small.height());
    const QRectF courtScreen(court.center().x() - small.width() / 2.0, court.top(), small.width(),
                             small.height());
    // The server end sits at y = 178, just below the "FTP server" label, which PaintServer places
    // from 154 to 174. The other end stays 8 px clear of the laptop's frame.
    PaintArrow(p, QPointF(officeScreen.center().x() - 8, officeScreen.top() - 14),
               QPointF(server.left() + 10, server.bottom() + 28));
    PaintArrow(p, QPointF(server.right() - 10, server.bottom() + 28),
               QPointF(courtScreen.center().x() + 8, courtScreen.top() - 14));
    // Placed at the arrow's midpoint, and drawn after the arrows so that the disc covers the
    // dashes. Marks 1 and 2 pair with the first two notes.
    PaintMark(p,
              (QPointF(officeScreen.center().x() - 8, officeScreen.top() - 14) +
               QPointF(server.left() + 10, server.bottom() + 28)) /
                  2,
              1);
    PaintMark(p,
              (QPointF(server.right() - 10, server.bottom() + 28) +
               QPointF(courtScreen.center().x() + 8, courtScreen.top() - 14)) /
                  2,
              2);
    PaintServer(p, server);
    PaintDevice(p, officeScreen, small, QStringLiteral("Office"));
    PaintDevice(p, courtScreen, small, QStringLiteral("Laptop"));
    PaintText(p, QRectF(440, 30, Width - 440 - 24, Height - 54), title, notes, page);
    return image;
}
