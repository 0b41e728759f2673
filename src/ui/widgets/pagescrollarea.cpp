#include "ui/widgets/pagescrollarea.h"

#include <QScrollBar>
#include <QStyle>

namespace kelvra {

TPageScrollArea::TPageScrollArea(QWidget *content, QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidget(content);
    // No Tab stop of its own, which would show nothing: Tab goes to the
    // page's controls, and the area scrolls each into view as it comes.
    setFocusPolicy(Qt::NoFocus);
    // The page's own background, not the scroll area's.
    viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
}

int TPageScrollArea::ScrollBarRoom() const
{
    // The widest the vertical bar can be drawn, and the frame around it.
    const int bar = qMax(verticalScrollBar()->sizeHint().width(),
                         style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
    return bar + 2 * frameWidth();
}

QSize TPageScrollArea::minimumSizeHint() const
{
    const int content = widget() ? widget()->minimumSizeHint().width() : 0;
    return {content + ScrollBarRoom(), MinHeight};
}

QSize TPageScrollArea::sizeHint() const
{
    const QSize content = widget() ? widget()->sizeHint() : QSize();
    return {content.width() + ScrollBarRoom(), content.height()};
}

} // namespace kelvra
