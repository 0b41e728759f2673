// The task list's rows: building them with their filters and colours, the
// colour filter, and the selection operations that lead from a row to its
// task and back.
#include "ui/colorfilterrect.h"
#include "ui/filternotice.h"
#include "ui/icons.h"
#include "ui/listviewhelper.h"
#include "ui/mainwindow.h"
#include "ui/options/optionspage.h"
#include "ui/taskrowdelegate.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLineEdit>
#include <QListView>
#include <algorithm>
#include <utility>

namespace kelvra {

void TForm1::SetUpTaskRows()
{
    ListRows = new TTaskListModel(this);
    ListSearch = new TTaskSearchFilter(this);
    ListSearch->setRowsModel(ListRows);
    ListPainter = new TTaskRowDelegate(this);
    ListView1->setModel(ListSearch);
    ListView1->setItemDelegate(ListPainter);
    ListView1->setSpacing(0);
    // Rows are exactly as wide as the list; nothing scrolls sideways.
    ListView1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListPainter->watchList(ListView1);
    connect(ListPainter, &TTaskRowDelegate::listResized, this, &TForm1::ResizeText2Width);

    connect(FOptionsPage, &TOptionsPage::showCompletedToggled, this,
            &TForm1::chkShowCompletedChange);
    connect(FOptionsPage, &TOptionsPage::showNotStartedToggled, this,
            &TForm1::chkShowNotStartedChange);
    connect(edtSearch, &QLineEdit::textChanged, this, &TForm1::SearchTextChanged);

    // The notice about a saved task that the filters hide sits right over
    // the rows it speaks of.
    FFilterNotice = new TFilterNotice(TabItem1);
    if (auto *page = qobject_cast<QBoxLayout *>(TabItem1->layout()))
        page->insertWidget(page->indexOf(ListView1), FFilterNotice);
    connect(FFilterNotice, &TFilterNotice::showRequested, this, [this](const QList<qint64> &ids) {
        RunCommand(QStringLiteral("Show"), [&] { ShowHiddenTasks(ids); });
    });

    connect(FColorFilterRect, &TColorFilterRect::clicked, this, &TForm1::CycleColorFilter);
    // The button's hint promises that a long click resets the filter.
    connect(FColorFilterRect, &TColorFilterRect::longClicked, this, [this] {
        ResetColorFilter();
        RebuildListViewFromData();
    });
    PaintColorFilter();
}

QColor TForm1::ListDefaultTextColor() const
{
    const QColor text = ListView1->palette().color(QPalette::Text);
    return text.isValid() ? text : QColor::fromRgba(DefaultRowTextColor);
}

void TForm1::RebuildListViewFromData()
{
    // The task the user sees stays current whatever the rebuild does to the
    // rows; when it is gone (deleted), the row that took its place, or the
    // last row when it was the last.
    const qint64 current = CurrentTaskID();
    const int currentRow = ListView1->currentIndex().row();
    const qint64 wanted = std::exchange(FPreferredTaskID, 0);
    ListRows->KeepRowOf(wanted != 0 ? wanted : current);
    FillTaskRows(*ListRows, TaskList(), ListDefaultTextColor().rgba(), FShowCompleted,
                 FShowNotStarted, FColorFilterIndex);
    // Every change of the list is shown through here, so here it is saved.
    NoteListChanged();
    // Behind another page the list takes no keys: the focus stays where the
    // user is (a show box on the options page rebuilds the rows too).
    if (ListView1->isVisible())
        ListView1->setFocus();
    const int rows = ListSearch->rowCount();
    if (rows == 0)
        return;
    int row = -1;
    if (ListRows->keptRow() >= 0)
        row = ListSearch->mapFromSource(ListRows->index(ListRows->keptRow(), 0)).row();
    if (row < 0)
        row = std::clamp(currentRow, 0, rows - 1);
    MakeRowCurrent(row);
}

void TForm1::MakeRowCurrent(int row)
{
    const QModelIndex item = ListSearch->index(row, 0);
    if (!item.isValid())
        return;
    ListView1->selectionModel()->setCurrentIndex(item, QItemSelectionModel::ClearAndSelect);
    ListView1->scrollTo(item);
}

qint64 TForm1::CurrentTaskID() const
{
    const QModelIndex current = ListView1->currentIndex();
    if (!current.isValid())
        return 0;
    const int source = ListSearch->mapToSource(current).row();
    return source >= 0 && source < ListRows->count() ? ListRows->taskOfRow(source).InternalID : 0;
}

void TForm1::SearchTextChanged(const QString &text)
{
    // The task the user had before the search stays theirs: current while
    // the search shows it, current again once the search lets it show.
    if (const qint64 current = CurrentTaskID())
        FSearchAnchorID = current;
    ListSearch->SetSearchText(text);
    const int rows = ListSearch->rowCount();
    if (rows == 0)
        return;
    const int anchor = ListRows->rowOfTaskID(FSearchAnchorID);
    const int row = anchor >= 0 ? ListSearch->mapFromSource(ListRows->index(anchor, 0)).row() : -1;
    if (row >= 0)
        MakeRowCurrent(row);
    else if (!ListView1->currentIndex().isValid())
        MakeRowCurrent(0);
    else
        ListView1->scrollTo(ListView1->currentIndex());
}

void TForm1::ResizeText2Width()
{
    ListPainter->ResizeText2Width(ListView1->width(), ListView1->font());
    ListView1->viewport()->update();
}

void TForm1::chkShowCompletedChange()
{
    FShowCompleted = FOptionsPage->ShowCompleted();
    RebuildListViewFromData();
}

void TForm1::chkShowNotStartedChange()
{
    FShowNotStarted = FOptionsPage->ShowNotStarted();
    RebuildListViewFromData();
}

void TForm1::PaintColorFilter()
{
    if (!FColorFilterRect)
        return;
    if (FColorFilterIndex < 0) {
        FColorFilterRect->SetFilterColor(QColor());
        FColorFilterRect->SetStrokeColor(QColor::fromRgba(ColorFilterStrokeOff));
    } else {
        FColorFilterRect->SetFilterColor(StatusColor(FColorFilterIndex));
        FColorFilterRect->SetStrokeColor(QColor::fromRgba(ColorFilterStrokeOn));
    }
}

void TForm1::ResetColorFilter()
{
    FColorFilterIndex = -1;
    PaintColorFilter();
}

void TForm1::CycleColorFilter()
{
    ++FColorFilterIndex;
    if (FColorFilterIndex > TaskStatus::Recurring)
        FColorFilterIndex = -1;
    PaintColorFilter();
    RebuildListViewFromData();
}

qint32 TForm1::TaskIndexOfRow(int row) const
{
    if (row < 0 || row >= ListSearch->rowCount())
        return -1;
    const int source = ListSearch->mapToSource(ListSearch->index(row, 0)).row();
    if (source < 0 || source >= ListRows->count())
        return -1;
    const qint32 tag = ListRows->row(source).tag;
    if (tag != 0)
        return tag - 1;
    const TRowMap &map = RowMap();
    return source < map.count() ? map[source] : -1;
}

qint32 TForm1::SelectedTaskIndex() const
{
    const QModelIndex current = ListView1->currentIndex();
    return current.isValid() ? TaskIndexOfRow(current.row()) : -1;
}

qint32 TForm1::FindTaskIndexByID(qint64 id) const
{
    return qint32(kelvra::FindTaskIndexByID(TaskList(), id));
}

qint32 TForm1::RowOfTask(qint32 index) const
{
    if (index < 0)
        return -1;
    const int source = ListRows->firstRowWithTag(index + 1);
    if (source < 0)
        return -1;
    // A row the search box hides is no row of the list.
    const QModelIndex shown = ListSearch->mapFromSource(ListRows->index(source, 0));
    return shown.isValid() ? shown.row() : -1;
}

void TForm1::SelectTaskRow(qint32 index)
{
    const int row = RowOfTask(index);
    if (row >= 0)
        MakeRowCurrent(row);
}

void TForm1::KeepCurrentTaskByContent()
{
    const QModelIndex current = ListView1->currentIndex();
    if (!current.isValid())
        return;
    const int source = ListSearch->mapToSource(current).row();
    if (source < 0 || source >= ListRows->count())
        return;
    // The rows still hold the records they were built from.
    const TTaskItem &seen = ListRows->taskOfRow(source);
    if (FindTaskIndexByID(seen.InternalID) >= 0)
        return;
    for (const TTaskItem &task : TaskList())
        if (task.Title == seen.Title && task.DueDate == seen.DueDate) {
            FPreferredTaskID = task.InternalID;
            return;
        }
}

void TForm1::SelectTaskByID(qint64 id)
{
    if (id != 0)
        SelectTaskRow(FindTaskIndexByID(id));
}

qint32 TForm1::TaskIndexAtPoint(QPoint windowPoint) const
{
    return hitTestRow(ListView1->viewport()->mapFrom(this, windowPoint)).task;
}

TRowHit TForm1::hitTestRow(QPoint viewportPoint) const
{
    TRowHit hit;
    // Rows scrolled out of sight are not under any point of the window.
    if (!ListView1->viewport()->rect().contains(viewportPoint))
        return hit;
    const QModelIndex item = ListView1->indexAt(viewportPoint);
    if (!item.isValid())
        return hit;
    hit.row = item.row();
    hit.task = TaskIndexOfRow(hit.row);
    hit.part =
        ListPainter->partAt(ListView1->visualRect(item), viewportPoint,
                            item.data(TTaskListModel::RecurringRole).toString(), ListView1->font());
    return hit;
}

QRect TForm1::squareRect(int row) const
{
    const QRect rect = ListView1->visualRect(ListSearch->index(row, 0));
    return rect.isValid() ? ListPainter->squareRect(rect) : QRect();
}

QRect TForm1::buttonRect(int row) const
{
    const QRect rect = ListView1->visualRect(ListSearch->index(row, 0));
    return rect.isValid() ? ListPainter->buttonRect(rect) : QRect();
}

} // namespace kelvra
