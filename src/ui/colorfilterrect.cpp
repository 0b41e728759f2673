/*
 * A small square that shows a filter colour and tells a click from a long press. A left press
 * starts a single-shot timer. If it fires first, longClicked goes out and m_pressed is cleared, so
 * the release emits nothing; otherwise the release stops it and emits clicked.
 */
#include "colorfilterrect.h"

#include <QMouseEvent>
#include <QPainter>

namespace kelvra {

TColorFilterRect::TColorFilterRect(QWidget *parent) : QWidget(parent)
{
    setFixedSize(22, 22);
    setCursor(Qt::PointingHandCursor);
    m_longPress.setSingleShot(true);
    m_longPress.setInterval(LongClickMs);
    connect(&m_longPress, &QTimer::timeout, this, [this] {
        // The press has become a long click: its release is no plain click.
        m_pressed = false;
        emit longClicked();
    });
}

void TColorFilterRect::SetFilterColor(const QColor &color)
{
    m_color = color;
    update();
}

void TColorFilterRect::SetStrokeColor(const QColor &color)
{
    m_stroke = color;
    update();
}

void TColorFilterRect::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Of the 22 pixels this leaves 18. The 2-pixel outline is centred on the box's edge, reaching
    // 1 pixel outside it, so 1 pixel of shadow stays visible around.
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    if (m_color.isValid()) {
        // A faint shadow keeps a white outline visible on the white list.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 60));
        painter.drawRoundedRect(QRectF(rect()), 5, 5);
    }
    painter.setPen(QPen(m_stroke, 2));
    painter.setBrush(m_color.isValid() ? QBrush(m_color) : QBrush(Qt::NoBrush));
    painter.drawRoundedRect(box, 4, 4);
}

void TColorFilterRect::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    m_longPress.start();
}

void TColorFilterRect::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_longPress.stop();
    // Releasing outside the square cancels the click.
    const bool wasClick = m_pressed && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (wasClick)
        emit clicked();
}

} // namespace kelvra
