#pragma once

#include <QTimer>
#include <QWidget>

namespace kelvra {

// A spinning arc shown over the window while a network transfer runs.
class TWaitIndicator : public QWidget
{
    Q_OBJECT
public:
    explicit TWaitIndicator(QWidget *parent = nullptr);

    QSize sizeHint() const override { return {56, 56}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer m_tick;
    int m_angle = 0;
};

} // namespace kelvra
