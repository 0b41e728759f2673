#include "ui/tasklist/colorfilterrect.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace kelvra {

TColorFilterRect::TColorFilterRect(QWidget *parent) : QWidget(parent)
{
    setFixedSize(22, 22);
    setCursor(Qt::PointingHandCursor);
    // Reachable with Tab, like every control; a click leaves the focus where
    // it was (on the list, usually).
    setFocusPolicy(Qt::TabFocus);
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
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    if (m_color.isValid()) {
        // A faint shadow keeps a white outline visible on the white list.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 60));
        painter.drawRoundedRect(QRectF(rect()), 5, 5);
    }
    if (hasFocus()) {
        // The keyboard is here: a ring in the palette's highlight.
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(QPalette::Highlight));
        painter.drawRoundedRect(QRectF(rect()), 5, 5);
    }
    painter.setPen(QPen(m_stroke, 2));
    painter.setBrush(m_color.isValid() ? QBrush(m_color) : QBrush(Qt::NoBrush));
    painter.drawRoundedRect(box, 4, 4);
}

void TColorFilterRect::keyPressEvent(QKeyEvent *event)
{
    // Space and Return act as a click; nothing gives a long click.
    if (!event->isAutoRepeat() &&
        (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
         event->key() == Qt::Key_Enter)) {
        emit clicked();
        return;
    }
    QWidget::keyPressEvent(event);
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
