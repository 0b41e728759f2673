#include "colorfilterrect.h"

#include "icons.h"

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

void TColorFilterRect::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(QPen(QColor(0x4A, 0x5A, 0x6A), 2));
    if (m_color.isValid()) {
        painter.setBrush(m_color);
        painter.drawRoundedRect(box, 4, 4);
        return;
    }
    // No filter: the six status colours side by side, so the square reads as
    // "all colours".
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(box, 4, 4);
    const QRectF inner = box.adjusted(3, 3, -3, -3);
    const qreal stripe = inner.width() / 6.0;
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 6; ++i)
        painter.fillRect(QRectF(inner.left() + i * stripe, inner.top(), stripe, inner.height()),
                         StatusColor(i));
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
    const bool wasClick = m_pressed && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (wasClick)
        emit clicked();
}

} // namespace kelvra
