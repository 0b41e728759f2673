// The window's side of the task list: it builds the list view's
// collaborator over the task page's controls and forwards to it.
#include "ui/tasklist/tasklistview.h"
#include "ui/tasklist/taskrowdelegate.h"
#include "ui/window/mainwindow.h"
#include "ui/window/taskfilekeeper.h"

#include <QListView>

namespace kelvra {

// FOptionsPage and the controls in FPage are handed over here, so they must be built first. The
// forwarders below use FTaskList unchecked, and so does LoadSettingsAndShowInForm(), so both have
// to come after this.
void TForm1::SetUpTaskRows()
{
    // FFiles is looked up at each rebuild. NoteListChanged() does nothing until the saver exists
    // and the file may be written, so a rebuild before the load saves nothing.
    FTaskList = new TTaskListView(
        this, FPage.ListView1, FPage.edtSearch, FPage.FColorFilterRect, FOptionsPage, TabItem1,
        {[this](const QString &name, const std::function<void()> &action) {
             RunCommand(name, action);
         },
         // Every change of the list is shown through a rebuild, so there it
         // is saved.
         [this] { FFiles->NoteListChanged(); }});
}

qint32 TForm1::ColorFilterIndex() const
{
    return FTaskList->ColorFilterIndex();
}

QColor TForm1::ListDefaultTextColor() const
{
    return FTaskList->ListDefaultTextColor();
}

void TForm1::RebuildListViewFromData()
{
    FTaskList->RebuildListViewFromData();
}

qint64 TForm1::CurrentTaskID() const
{
    return FTaskList->CurrentTaskID();
}

void TForm1::ResizeText2Width()
{
    FTaskList->ResizeText2Width();
}

void TForm1::chkShowCompletedChange()
{
    FTaskList->ShowCompletedChanged();
}

void TForm1::chkShowNotStartedChange()
{
    FTaskList->ShowNotStartedChanged();
}

qint32 TForm1::SelectedTaskIndex() const
{
    return FTaskList->SelectedTaskIndex();
}

qint32 TForm1::FindTaskIndexByID(qint64 id) const
{
    // The kelvra:: prefix is needed: without it the name finds this method, which hides the free
    // function. The search is given the whole task list, not just the visible rows.
    return qint32(kelvra::FindTaskIndexByID(TaskList(), id));
}

qint32 TForm1::RowOfTask(qint32 index) const
{
    return FTaskList->RowOfTask(index);
}

void TForm1::SelectTaskRow(qint32 index)
{
    FTaskList->SelectTaskRow(index);
}

void TForm1::KeepCurrentTaskByContent()
{
    FTaskList->KeepCurrentTaskByContent();
}

void TForm1::SelectTaskByID(qint64 id)
{
    FTaskList->SelectTaskByID(id);
}

qint32 TForm1::TaskIndexAtPoint(QPoint windowPoint) const
{
    // hitTestRow() takes viewport coordinates, so the window point is converted first: with the
    // viewport at (0, 120) in the window, (10, 150) becomes (10, 30). The window must be an
    // ancestor of the viewport for mapFrom() to work.
    return hitTestRow(FPage.ListView1->viewport()->mapFrom(this, windowPoint)).task;
}

TRowHit TForm1::hitTestRow(QPoint viewportPoint) const
{
    return FTaskList->hitTestRow(viewportPoint);
}

QRect TForm1::squareRect(int row) const
{
    return FTaskList->squareRect(row);
}

QRect TForm1::buttonRect(int row) const
{
    return FTaskList->buttonRect(row);
}

TFilterNotice *TForm1::FilterNotice() const
{
    return FTaskList->FilterNotice();
}

QList<TTaskItem> TForm1::VisibleTasks() const
{
    return FTaskList->VisibleTasks();
}

QString TForm1::FilterDescription() const
{
    return FTaskList->FilterDescription(WindowLanguage());
}

} // namespace kelvra
