#include "drawer.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace kelvra {

namespace {

// Dims the window behind the drawer and closes the drawer when clicked.
class TDrawerBackdrop : public QWidget
{
public:
    TDrawerBackdrop(QWidget *parent, TDrawer *drawer) : QWidget(parent), m_drawer(drawer)
    {
        setObjectName(QStringLiteral("MultiView1Backdrop"));
    }

    void SetDim(int alpha)
    {
        m_alpha = alpha;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), QColor(0x10, 0x1C, 0x28, m_alpha));
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        event->accept();
        m_drawer->CloseDrawer();
    }

private:
    TDrawer *m_drawer;
    int m_alpha = 0;
};

constexpr int BackdropAlpha = 90;

} // namespace

TDrawer::TDrawer(QWidget *host, int width)
    : QFrame(host), m_host(host), m_backdrop(new TDrawerBackdrop(host, this)), m_slide(this, "pos")
{
    setFixedWidth(width);
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    m_backdrop->hide();
    hide();
    m_slide.setDuration(SlideMs);
    m_slide.setEasingCurve(QEasingCurve::OutCubic);
    m_dim.setDuration(SlideMs);
    connect(&m_dim, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        static_cast<TDrawerBackdrop *>(m_backdrop)->SetDim(value.toInt());
    });
    connect(&m_slide, &QPropertyAnimation::finished, this, [this] {
        if (!m_open) {
            hide();
            m_backdrop->hide();
        }
    });
    host->installEventFilter(this);
    FollowHost();
}

void TDrawer::OpenDrawer()
{
    if (m_open)
        return;
    Slide(true);
    emit opened();
}

void TDrawer::CloseDrawer()
{
    if (!m_open)
        return;
    Slide(false);
    emit closed();
}

void TDrawer::Slide(bool open)
{
    m_open = open;
    FollowHost();
    m_slide.stop();
    m_dim.stop();
    if (open) {
        if (!isVisible())
            move(-width(), 0);
        m_backdrop->show();
        m_backdrop->raise();
        show();
        raise();
        setFocus();
    }
    m_slide.setStartValue(pos());
    m_slide.setEndValue(QPoint(open ? 0 : -width(), 0));
    m_dim.setStartValue(open ? 0 : BackdropAlpha);
    m_dim.setEndValue(open ? BackdropAlpha : 0);
    m_slide.start();
    m_dim.start();
}

void TDrawer::FollowHost()
{
    const int height = m_host->height();
    resize(width(), height);
    if (!m_open && m_slide.state() != QAbstractAnimation::Running)
        move(-width(), 0);
    m_backdrop->setGeometry(0, 0, m_host->width(), height);
}

bool TDrawer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && event->type() == QEvent::Resize)
        FollowHost();
    return QFrame::eventFilter(watched, event);
}

} // namespace kelvra
