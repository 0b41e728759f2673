#include "ui/tasklist/taskrowsview.h"

#include <algorithm>

namespace kelvra {

void TTaskRowsView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                const QList<int> &roles)
{
    // Any other layout may move with the data.
    if (!uniformItemSizes() || viewMode() != ListMode || isWrapping() || !topLeft.isValid() ||
        !bottomRight.isValid() || topLeft.parent() != rootIndex()) {
        QListView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    // The rows stay where they are: of the changed ones, those in sight are
    // repainted, and the others show what they hold when scrolled to.
    const QModelIndex firstShown = indexAt(QPoint(0, 0));
    const QModelIndex lastShown = indexAt(QPoint(0, viewport()->height() - 1));
    const int top = std::max(topLeft.row(), firstShown.isValid() ? firstShown.row() : 0);
    const int bottom =
        std::min(bottomRight.row(), lastShown.isValid() ? lastShown.row() : bottomRight.row());
    if (top > bottom)
        return;
    // Far more rows than any screen shows: a point between rows fooled the
    // look-ups above. The whole list in sight is repainted rather than each
    // changed row's place worked out.
    constexpr int MostInSight = 4096;
    if (bottom - top > MostInSight) {
        viewport()->update();
        return;
    }
    QAbstractItemView::dataChanged(model()->index(top, modelColumn(), rootIndex()),
                                   model()->index(bottom, modelColumn(), rootIndex()), roles);
}

} // namespace kelvra
