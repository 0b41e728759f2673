// The edit popup's behaviour: filling it from a task, saving it back with
// the calendar kept in step, cancelling, and Return in the title field.
#include "app/clock.h"
#include "dates/datehelper.h"
#include "editor/popupeditor.h"
#include "editor/popuphelper.h"
#include "integration/calendarhelper.h"
#include "mainwindow.h"
#include "model/taskmodel.h"
#include "model/undoredohelper.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <utility>

namespace kelvra {

namespace {

// Milliseconds during which the Return that saved the popup is not taken as
// a Return on the list when it is released there.
constexpr int ReturnGuardMs = 500;

// The unit list's position, or -1 when the user has typed a unit of their
// own into it.
int UnitListPosition(const QComboBox *units)
{
    const int index = units->currentIndex();
    return index >= 0 && units->currentText() == units->itemText(index) ? index : -1;
}

} // namespace

void TForm1::ConnectPopup()
{
    connect(Popup1, &TPopup1::aboutToPopup, this, &TForm1::Popup1Popup);
    connect(Popup1->btnOKpopup, &QPushButton::clicked, this,
            [this] { RunCommand(QStringLiteral("Save"), [this] { btnOKpopupClick(); }); });
    connect(Popup1->btnCancelPopup, &QToolButton::clicked, this, &TForm1::btnCancelPopupClick);
    Popup1->edtItem->installEventFilter(this);
}

bool TForm1::FilterPopupEvent(QObject *watched, QEvent *event)
{
    if (watched != Popup1->edtItem || event->type() != QEvent::KeyPress)
        return false;
    return edtItemKeyDown(static_cast<QKeyEvent *>(event));
}

void TForm1::SelectPopupColourButton(qint32 status)
{
    Popup1->SelectPopupColourButton(status);
}

qint32 TForm1::GetPopupColourSelected() const
{
    return Popup1->GetPopupColourSelected();
}

void TForm1::OpenTaskEditor(qint32 index)
{
    if (!TaskIndexInList(index))
        return;
    SelectTaskRow(index);
    FEditingTaskIndex = index;
    FEditingTaskID = TaskList().ref(index).InternalID;
    FIsNewTask = false;
    Popup1->Popup(this);
}

void TForm1::ClosePopup()
{
    Popup1->accept();
}

qint32 TForm1::EditingTaskIndex() const
{
    return FEditingTaskID != 0 ? FindTaskIndexByID(FEditingTaskID) : -1;
}

void TForm1::Popup1Popup()
{
    // The popup has just been centred over the window (TPopup1::Popup).
    qint32 index = FIsNewTask ? EditingTaskIndex() : SelectedTaskIndex();
    if (!TaskIndexInList(index))
        index = EditingTaskIndex();
    // The task last edited may be gone: the fields keep what they showed,
    // and saving them writes nothing.
    if (!TaskIndexInList(index)) {
        FFocusRecurrence = false;
        return;
    }
    FEditingTaskIndex = index;
    const TTaskItem task = TaskList().at(index);
    FEditingTaskID = task.InternalID;
    FOldTaskTitle = task.Title;
    FOldTaskDueDate = task.DueDate;
    Popup1->edtItem->setText(task.Title);
    Popup1->edtDueDate->setText(task.DueDate);
    Popup1->edtStartDate->setText(task.StartDate);
    SelectPopupColourButton(task.ImageIndex);
    // The recurrence last, once the popup is on screen: a text it cannot
    // read is reported over the popup with everything else filled in.
    QMetaObject::invokeMethod(
        this,
        [this, recurring = task.Recurring] {
            FillRecurrenceFields(recurring);
            FocusTaskTitleEdit();
        },
        Qt::QueuedConnection);
}

void TForm1::FillRecurrenceFields(const QString &recurring)
{
    const TRecurrence recurrence = ParseRecurrence(recurring);
    // The field keeps the number within its range of 1 to 365.
    Popup1->cmbRecurNumber->setValue(recurrence.number);
    Popup1->cmbRecurType->setCurrentIndex(RecurrenceUnitToIndex(recurrence.unit));
}

void TForm1::FocusTaskTitleEdit()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            const bool recurrence = std::exchange(FFocusRecurrence, false);
            if (!Popup1->isVisible())
                return;
            if (recurrence) {
                // Setting or changing the recurrence: the task recurs (green).
                SelectPopupColourButton(TaskStatus::Recurring);
                Popup1->cmbRecurNumber->setFocus();
                Popup1->cmbRecurNumber->selectAll();
                return;
            }
            Popup1->edtItem->setFocus();
            Popup1->edtItem->selectAll();
        },
        Qt::QueuedConnection);
}

qint32 TForm1::ApplyPopupEdits()
{
    // Found again by identity: whatever ran while the popup was open, the
    // edits go to the task it shows, or nowhere.
    const qint32 index = EditingTaskIndex();
    if (index < 0)
        return -1;
    FEditingTaskIndex = index;
    TTaskItem task = TaskList().at(index);
    // An empty field, or a date that is no date, keeps what the task had.
    if (!Popup1->edtItem->text().isEmpty())
        task.Title = Popup1->edtItem->text();
    if (IsValidDate(Popup1->edtStartDate->text()))
        task.StartDate = Popup1->edtStartDate->text();
    if (IsValidDate(Popup1->edtDueDate->text()))
        task.DueDate = Popup1->edtDueDate->text();
    const qint32 status = GetPopupColourSelected();
    if (status >= 0)
        task.ImageIndex = status;
    if (Popup1->btnGreen->isChecked())
        task.Recurring =
            FormatRecurrence(RecurrenceIndexToUnit(UnitListPosition(Popup1->cmbRecurType)),
                             Popup1->cmbRecurNumber->value());
    TaskList().replace(index, task);

    if (!task.DueDate.isEmpty()) {
        const QDate due = ParseDateOrNow(task.DueDate).date();
        if (FIsNewTask)
            CalendarCall([&] { AddCalendarEvent(task.Title, due); });
        else
            CalendarCall([&] {
                UpdateCalendarEvent(FOldTaskTitle, task.Title,
                                    ParseDateOrNow(FOldTaskDueDate).date(), due);
            });
    }
    // The appointment now follows the saved values.
    FOldTaskTitle = task.Title;
    FOldTaskDueDate = task.DueDate;
    FIsNewTask = false;
    return index;
}

void TForm1::ActOnEditedTask(const std::function<bool(qint32 index)> &command)
{
    // One undo step takes back the edits and the command together.
    const TTaskList before = TaskList();
    const bool edited = EditingTaskIndex() >= 0 && Popup1->isVisible();
    const qint32 index = edited ? ApplyPopupEdits() : EditingTaskIndex();
    if (index < 0)
        return;
    // The edits replace the task where it stands.
    const bool changed = edited && !(TaskList().ref(index) == before.ref(index));
    if (command(index)) {
        if (changed && !UndoHistory().isEmpty())
            UndoHistory().last() = before;
    } else if (changed) {
        TakeUndoSnapshot(before);
    }
}

void TForm1::btnOKpopupClick()
{
    if (EditingTaskIndex() < 0)
        return;
    TakeUndoSnapshot(TaskList());
    const qint32 index = ApplyPopupEdits();
    const qint64 id = TaskList().ref(index).InternalID;
    FIgnoreNextListClick = false;
    ClosePopup();
    // Wherever the sort puts it, the saved task's row is the current one.
    FPreferredTaskID = id;
    UpdateSortNotify();
    NoticeIfHidden({id});
}

void TForm1::btnCancelPopupClick()
{
    FIsNewTask = false;
    FIgnoreNextListClick = false;
    Popup1->reject();
}

bool TForm1::edtItemKeyDown(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    FIgnoreListReturnUntil = Now().addMSecs(ReturnGuardMs);
    RunCommand(QStringLiteral("Save"), [this] { btnOKpopupClick(); });
    return true;
}

} // namespace kelvra
