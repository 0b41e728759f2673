#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

namespace kelvra {

// The small square at the bottom right of the task page that filters the
// list by status colour. It only shows a fill and a stroke and reports
// clicks; which colour is current is decided by the window.
class TColorFilterRect : public QWidget
{
    Q_OBJECT
public:
    explicit TColorFilterRect(QWidget *parent = nullptr);

    // The fill; an invalid colour leaves the square unfilled.
    void SetFilterColor(const QColor &color);
    QColor FilterColor() const { return m_color; }
    // The outline, 2 units thick.
    void SetStrokeColor(const QColor &color);
    QColor StrokeColor() const { return m_stroke; }

    QSize sizeHint() const override { return {22, 22}; }

    // How long a press must last to count as a long click.
    static constexpr int LongClickMs = 600;

signals:
    void clicked();
    void longClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QColor m_color;
    QColor m_stroke = QColor(0x80, 0x80, 0x80);
    QTimer m_longPress;
    bool m_pressed = false;
};

} // namespace kelvra
