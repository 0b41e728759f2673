/*
 * Moves a panel and the dimming behind it with two animations that Slide starts together, and
 * confines Tab to the panel while m_open is set. TabStops supplies the controls both for the first
 * focus on opening and for each Tab step, so controls shown, hidden or disabled in the meantime
 * are taken into account. The opened and closed signals go out once the slide has started, not
 * when it has ended.
 */
#include "ui/drawer/drawer.h"

#include <QApplication>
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
    // Set before FollowHost, which would otherwise park an opening drawer off the left edge, and
    // before the animations, whose handler reads it on finishing.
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
        // The first of its controls, so the keyboard is at work at once and
        // the focus frame shows where it is.
        const QList<QWidget *> stops = TabStops();
        if (stops.isEmpty())
            setFocus();
        else
            stops.first()->setFocus(Qt::TabFocusReason);
    }
    // Opened again during a close, the panel goes on from where it is: stopped at x = -100, it
    // slides from -100 to 0.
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

QList<QWidget *> TDrawer::TabStops() const
{
    QList<QWidget *> stops;
    // The focus chain is a ring through the whole window, so the walk ends on coming back to the
    // drawer and keeps only its descendants.
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(this) &&
            w->isEnabled() && !w->focusProxy())
            stops << w;
    }
    return stops;
}

bool TDrawer::focusNextPrevChild(bool next)
{
    if (!m_open)
        return QFrame::focusNextPrevChild(next);
    const QList<QWidget *> stops = TabStops();
    // Returning true without moving the focus swallows Tab, so it does not leave for the window
    // behind.
    if (stops.isEmpty())
        return true;
    const qsizetype at = stops.indexOf(QApplication::focusWidget());
    // Adding size - 1 steps back without going negative: with 3 stops, Shift+Tab from 0 gives (0 +
    // 2) % 3 = 2, and Tab from 2 gives 3 % 3 = 0. Focus outside the stops gives -1 and enters at
    // the first or last one.
    qsizetype to = 0;
    if (at < 0)
        to = next ? 0 : stops.size() - 1;
    else
        to = (at + (next ? 1 : stops.size() - 1)) % stops.size();
    stops[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace kelvra
