/*
 * Wraps a page in a frameless scroll area with no horizontal scroll bar, and reports size hints
 * that leave room for the vertical one.
 */
#include "pagescrollarea.h"

#include <QScrollBar>

namespace kelvra {

TPageScrollArea::TPageScrollArea(QWidget *content, QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidget(content);
    // The page's own background, not the scroll area's.
    viewport()->setAutoFillBackground(false);
    // setWidget turns the page's background filling on, so this has to come after it.
    content->setAutoFillBackground(false);
}

QSize TPageScrollArea::minimumSizeHint() const
{
    // The width can't be scrolled into view with a bar, so it must hold the whole page; only the
    // height may shrink, to MinHeight.
    const int content = widget() ? widget()->minimumSizeHint().width() : 0;
    return {content + verticalScrollBar()->sizeHint().width(), MinHeight};
}

QSize TPageScrollArea::sizeHint() const
{
    const QSize content = widget() ? widget()->sizeHint() : QSize();
    return {content.width() + verticalScrollBar()->sizeHint().width(), content.height()};
}

} // namespace kelvra
