#pragma once

#include <QListView>

namespace kelvra {

// The list of task rows: a list view whose rows are all of one size
// (uniformItemSizes) in one column, so a change to what rows show never
// moves a row. The list view lays every row out again at any change of
// data, and the item view then works out the place of every changed row to
// repaint it, each of which at a million rows costs more than a frame; this
// one repaints only the changed rows in sight.
class TTaskRowsView : public QListView
{
    Q_OBJECT
public:
    using QListView::QListView;

protected:
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;
};

} // namespace kelvra
