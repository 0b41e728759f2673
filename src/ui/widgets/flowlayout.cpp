/*
 * Wraps items into lines with a single routine, doLayout, that both measures and places.
 * heightForWidth runs it without applying anything and setGeometry runs it to move the items, so
 * the height promised and the lines drawn follow the same rules.
 */
#include "ui/widgets/flowlayout.h"

#include <QWidget>

namespace kelvra {

TFlowLayout::TFlowLayout(QWidget *parent, int spacing) : QLayout(parent), m_spacing(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns the items it holds; one removed by takeAt belongs to the caller.
TFlowLayout::~TFlowLayout()
{
    qDeleteAll(m_items);
}

void TFlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *TFlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int TFlowLayout::heightForWidth(int width) const
{
    return doLayout(QRect(0, 0, width, 0), false);
}

// Room for the largest single item, not for all the lines; the height for those comes from
// heightForWidth.
QSize TFlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void TFlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect, true);
}

int TFlowLayout::doLayout(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int y = area.y();
    QList<QLayoutItem *> line;
    int lineWidth = 0;
    int lineHeight = 0;
    // Items of one line are centred on the line's height.
    const auto placeLine = [&] {
        int x = area.x();
        for (QLayoutItem *item : line) {
            const QSize hint = item->sizeHint();
            if (apply)
                item->setGeometry(QRect(QPoint(x, y + (lineHeight - hint.height()) / 2), hint));
            x += hint.width() + m_spacing;
        }
        y += lineHeight + m_spacing;
        line.clear();
        lineWidth = 0;
        lineHeight = 0;
    };
    for (QLayoutItem *item : m_items) {
        // Items of hidden widgets count as empty and leave no gap.
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // With spacing 6 and width 100, items 40 and 50 wide share a line (96) and a third of 30
        // wraps (132). The first item of a line is taken even when it is too wide.
        if (!line.isEmpty() && lineWidth + m_spacing + hint.width() > area.width())
            placeLine();
        lineWidth += (line.isEmpty() ? 0 : m_spacing) + hint.width();
        lineHeight = qMax(lineHeight, hint.height());
        line.append(item);
    }
    if (!line.isEmpty())
        placeLine();
    else
        y += m_spacing;
    // Drops the spacing after the last line; with no items, the branch above added it so that only
    // the margins remain.
    return y - m_spacing - rect.y() + contentsMargins().bottom();
}

} // namespace kelvra
