/*
 * Paints a rotating arc on a translucent rounded square. A timer advances the angle and asks for a
 * repaint; it starts on show and stops on hide, so a hidden indicator does no work and goes on
 * from its last angle when shown again.
 */
#include "ui/window/waitindicator.h"

#include <QPainter>

namespace kelvra {

TWaitIndicator::TWaitIndicator(QWidget *parent) : QWidget(parent)
{
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_tick.setInterval(16);
    connect(&m_tick, &QTimer::timeout, this, [this] {
        // At 8 degrees every 16 ms a turn takes 45 ticks, about 720 ms.
        m_angle = (m_angle + 8) % 360;
        update();
    });
}

void TWaitIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x28, 0x42, 0x5C, 200));
    painter.drawRoundedRect(QRectF(rect()), 12, 12);

    const QRectF ring = QRectF(rect()).adjusted(13, 13, -13, -13);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, 60), 4));
    painter.drawEllipse(ring);
    painter.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in 1/16 degree, counter-clockwise.
    painter.drawArc(ring, -m_angle * 16, 100 * 16);
}

void TWaitIndicator::showEvent(QShowEvent *)
{
    m_tick.start();
}

void TWaitIndicator::hideEvent(QHideEvent *)
{
    m_tick.stop();
}

} // namespace kelvra
