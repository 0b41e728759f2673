// The commands that change tasks from the window: add, delete, duplicate,
// postpone, the status click, the date pickers, the purge of completed
// tasks, the not-started filter, "today" and the wizard's chooser.
#include "core/app/clock.h"
#include "core/app/loghelper.h"
#include "core/app/prompt.h"
#include "core/dates/recurrencehelper.h"
#include "core/integration/calendarhelper.h"
#include "core/lang/langhelper.h"
#include "core/model/taskmodel.h"
#include "core/model/undoredohelper.h"
#include "core/wizard/wizardexpansion.h"
#include "ui/choosercombobox.h"
#include "ui/commands/commandlayer.h"
#include "ui/editor/popuphelper.h"
#include "ui/editor/taskeditor.h"
#include "ui/mainwindow.h"
#include "ui/options/optionspage.h"
#include "ui/taskdatepicker.h"
#include "ui/tasklist/tasklistview.h"
#include "ui/termcalendarmarks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QListView>
#include <QToolButton>

namespace kelvra {

namespace {

// The calendar day of a task's date text; a text that is no date gives today.
QDate CalendarDay(const QString &dateText)
{
    return ParseDateOrNow(dateText).date();
}

} // namespace

void TForm1::ConnectCommands()
{
    // Creates FCommands, which RunCommand dereferences, so it comes before any button is
    // connected.
    DeclareCommands();
    connect(btnAdd, &QToolButton::clicked, this, [this] { RunCommand(TCommandId::Add); });
    connect(btnHideShowCompleted, &QToolButton::clicked, this,
            [this] { RunCommand(TCommandId::ToggleCompleted); });
    connect(btnToday, &QToolButton::clicked, this, &TForm1::btnTodayClick);
    // The drawer's "hide completed" hides them; showing them again is the
    // toolbar's toggle, F7 or the options page.
    connect(this, &TForm1::hideCompletedRequested, this, [this] {
        // Sets the state instead of toggling it, so asking twice still leaves the completed tasks
        // hidden.
        RunCommand(QStringLiteral("Hide completed"),
                   [this] { FOptionsPage->SetShowCompleted(false); });
    });
    connect(this, &TForm1::deleteCompletedRequested, this, [this] {
        RunCommand(QStringLiteral("Delete completed"), [this] { DeleteCompletedTasks(); });
    });
    // The entry is chosen only after the list has closed: read it then.
    if (auto *chooser = qobject_cast<TChooserComboBox *>(cmbWizard))
        connect(chooser, &TChooserComboBox::popupClosed, this, &TForm1::cmbWizardClosePopup,
                Qt::QueuedConnection);
}

bool TForm1::TaskIndexInList(qint32 index) const
{
    // With three tasks the indices 0 to 2 pass; -1 fails, and an empty list accepts none.
    return index >= 0 && index < TaskList().count();
}

// Runs a calendar step only when the sync is on. A std::exception from it is logged and goes no
// further, so a calendar failure cannot stop the change to the task list that the caller is
// making.
void TForm1::CalendarCall(const std::function<void()> &call)
{
    if (!CalendarSyncEnabled())
        return;
    try {
        call();
    } catch (const std::exception &failure) {
        WriteLog(msgCalendarSyncError + QString::fromUtf8(failure.what()), TLogLevel::INFO);
    }
}

void TForm1::btnAddClick()
{
    // Taken before the append, so that undo returns to the list without the new task.
    TakeUndoSnapshot(TaskList());
    const TTaskItem task =
        NewTaskItem(TaskStatus::Blue, QStringLiteral("task"), QString(),
                    TDateTime::fromDate(DateEdit1->date()), TDateTime::fromDate(Today()));
    TaskList().append(task);
    SortTasks();
    // The task is named by its identity from here on, since the sort may have moved it away from
    // the end of the list.
    FTaskList->PreferTask(task.InternalID);
    RebuildListViewFromData();
    FEditor->EditNewTask(task.InternalID);
    UpdateFormTitle();
}

void TForm1::DeleteSelectedRow()
{
    const qint32 index = SelectedTaskIndex();
    if (TaskIndexInList(index))
        DeleteTask(index);
}

// Deletes without checking `index`: DeleteSelectedRow and btnDeleteClick both rule out a missing
// task before calling.
void TForm1::DeleteTask(qint32 index)
{
    const TTaskItem task = TaskList().at(index);
    TakeUndoSnapshot(TaskList());
    // CalendarDay would turn an empty due date into today, so a task without one skips the
    // calendar.
    if (!task.DueDate.isEmpty())
        CalendarCall([&] { DeleteCalendarEvent(task.Title, CalendarDay(task.DueDate)); });
    TaskList().removeAt(index);
    // Removing a task leaves the others in order: no sort is needed.
    RebuildListViewFromData();
    UpdateFormTitle();
}

void TForm1::btnDeleteClick()
{
    // The task goes, so its pending edits need not be kept.
    const qint32 index = FEditor->EditingTaskIndex();
    // A negative index means that the popup has no task in the list to delete.
    if (index < 0)
        return;
    DeleteTask(index);
    FIgnoreNextListClick = false;
    FEditor->CloseAfterCommand();
}

void TForm1::btnDuplicateClick()
{
    const QString title = FEditor->TitleText();
    // Without a title nothing is copied and the popup is left as it is.
    if (title.isEmpty())
        return;
    FEditor->ActOnEditedTask([&](qint32 index) {
        TakeUndoSnapshot(TaskList());
        // The copy is the task as the popup shows it, with an identity of
        // its own; an empty date field gives today.
        const TDateTime due = ParseDateOrNow(FEditor->DueDateText());
        const TDateTime start = ParseDateOrNow(FEditor->StartDateText());
        // The colour, title and dates are the popup's, while the recurrence is read from the
        // stored task. The copy is appended at the end; UpdateSortNotify below follows once the
        // popup is closed.
        TaskList().append(NewTaskItem(GetPopupColourSelected(), title,
                                      TaskList().ref(index).Recurring, due, start));
        return true;
    });
    FIgnoreNextListClick = false;
    FEditor->CloseAfterCommand();
    UpdateSortNotify();
}

// Asks for an amount and a unit, offering 7 and "d". False means that there is nothing to do: the
// dialog was cancelled or the amount is 0. " 12 " gives 12 and "-2" is accepted as it stands,
// while "3x" throws; the unit is handed on as typed.
bool TForm1::AskPostpone(qint32 &amount, QString &unit)
{
    QStringList values{QStringLiteral("7"), QStringLiteral("d")};
    if (!InputQuery(msgPostpone, {msgPostponeAmountPrompt, msgPostponeUnitPrompt}, values) ||
        values.size() < 2)
        return false;
    bool ok = false;
    amount = values[0].trimmed().toInt(&ok, 10);
    // The exception leaves through both callers before they reach PostponeTask, so no task has
    // changed by then.
    if (!ok)
        throw TConversionError(
            QStringLiteral("'%1' is not a valid integer value").arg(values[0]).toStdString());
    unit = values[1];
    return amount != 0;
}

void TForm1::PostPoneSelectedRow(qint32 row)
{
    // The task comes from the selection, not from the row passed in.
    Q_UNUSED(row);
    const qint32 index = SelectedTaskIndex();
    if (!TaskIndexInList(index))
        return;
    const qint64 id = TaskList().ref(index).InternalID;
    qint32 amount = 0;
    QString unit;
    if (!AskPostpone(amount, unit))
        return;
    // The dialog let events run: the task is found again by its identity.
    const qint32 now = FindTaskIndexByID(id);
    if (now < 0)
        return;
    PostponeTask(TaskList(), now, amount, unit);
    FTaskList->PreferTask(id);
    UpdateSortNotify();
    // Asked last, so that it speaks of the list with the new date already in place.
    FTaskList->NoticeIfHidden({id});
}

void TForm1::btnPostponeClick()
{
    // Stays 0 unless a task was really postponed; the notice at the end is skipped then.
    qint64 postponed = 0;
    FEditor->ActOnEditedTask([&](qint32 index) {
        const qint64 id = TaskList().ref(index).InternalID;
        qint32 amount = 0;
        QString unit;
        if (!AskPostpone(amount, unit))
            return false;
        // `index` was valid before the dialog opened; the identity finds the task again, or shows
        // that it has gone.
        const qint32 now = FindTaskIndexByID(id);
        if (now < 0)
            return false;
        PostponeTask(TaskList(), now, amount, unit);
        postponed = id;
        return true;
    });
    FIgnoreNextListClick = false;
    // Reached after a cancelled dialog too: the popup closes whether or not a task was postponed.
    FEditor->CloseAfterCommand();
    FTaskList->PreferTask(postponed);
    UpdateSortNotify();
    if (postponed != 0)
        FTaskList->NoticeIfHidden({postponed});
}

void TForm1::ClickOnSquareColour()
{
    const qint32 index = SelectedTaskIndex();
    // The bounds test comes first because ClickOnTask works on the index directly; the list is
    // refreshed only when it reports a change.
    if (TaskIndexInList(index) && ClickOnTask(TaskList(), index))
        UpdateSortNotify();
}

void TForm1::btnSimulateClickClick()
{
    FEditor->ActOnEditedTask([](qint32 index) { return ClickOnTask(TaskList(), index); });
    FEditor->CloseAfterCommand();
    UpdateSortNotify();
}

void TForm1::ClickOnListSquare(qint32 index)
{
    // `index` is a position in the task list, not a visible row, as the filters can make the two
    // differ.
    if (TaskIndexInList(index) && ClickOnTaskSquare(TaskList(), index))
        UpdateSortNotify();
}

void TForm1::OpenDueDatePicker()
{
    OpenTaskDatePicker(true);
}

void TForm1::OpenStartDatePicker()
{
    OpenTaskDatePicker(false);
}

// Opens a picker for the selected task and returns at once; the change is made later, when
// datePicked arrives. A task without a readable date starts the picker at today.
void TForm1::OpenTaskDatePicker(bool dueDate)
{
    const qint32 index = SelectedTaskIndex();
    if (!TaskIndexInList(index))
        return;
    const TTaskItem &task = TaskList().ref(index);
    auto *picker = new TTaskDatePicker(CalendarDay(dueDate ? task.DueDate : task.StartDate), this);
    MarkTermDays(picker->calendar(), TermRuleInForce());
    // The identity and the date kind are captured by value, because the picker outlives this call
    // and the `task` reference may not. The pick thus goes to the task the picker was opened for,
    // even if the selection has moved since.
    connect(picker, &TTaskDatePicker::datePicked, this,
            [this, id = task.InternalID, dueDate](QDate picked) {
                RunCommand(QStringLiteral("Pick date"),
                           [&] { ChangeTaskDateOf(id, picked, dueDate); });
            });
    CentrePopupInForm(this, picker);
    picker->show();
}

void TForm1::DateEditChangeDueDate(QObject *sender)
{
    ChangeTaskDate(sender, true);
}

void TForm1::DateEditChangeStartDate(QObject *sender)
{
    ChangeTaskDate(sender, false);
}

void TForm1::ChangeTaskDate(QObject *sender, bool dueDate)
{
    // A sender of another class is ignored. Unlike the picker opened above, this path changes
    // whichever task is current at the time of the call.
    if (const auto *picker = qobject_cast<const TTaskDatePicker *>(sender))
        ChangeTaskDateOf(CurrentTaskID(), picker->date(), dueDate);
}

void TForm1::ChangeTaskDateOf(qint64 id, QDate picked, bool dueDate)
{
    // Nothing else runs in between: the task is read, changed and stored in
    // one go, found by its identity wherever a sort has put it.
    const qint32 index = FindTaskIndexByID(id);
    if (index < 0)
        return;
    const QString text = DateText(picked);
    TTaskItem task = TaskList().at(index);
    // Copied before the field is overwritten, since the calendar needs the former day to find the
    // appointment.
    const QString old = dueDate ? task.DueDate : task.StartDate;
    // Picking the date the task already has changes nothing.
    if (old == text)
        return;
    // Taken only once the date is known to differ, so picking the same date leaves no empty undo
    // step.
    TakeUndoSnapshot(TaskList());
    (dueDate ? task.DueDate : task.StartDate) = text;
    // `task` is a copy, so the new date counts only once it is put back in the list.
    TaskList().replace(index, task);
    // Only due dates have appointments. Moving one from the 3rd to the 10th passes both days; the
    // title is passed twice because it stays the same.
    if (dueDate && !old.isEmpty())
        CalendarCall(
            [&] { UpdateCalendarEvent(task.Title, task.Title, CalendarDay(old), picked); });
    FTaskList->PreferTask(id);
    UpdateSortNotify();
    FTaskList->NoticeIfHidden({id});
}

// Collects the titles and dates before the purge, as the tasks are gone afterwards. The two lists
// grow together, so entry i of each belongs to the same task, and the calendar gets them in one
// call.
void TForm1::DeleteCompletedTasks()
{
    QStringList titles;
    QList<QDate> dates;
    const bool sync = CalendarSyncEnabled();
    if (sync) {
        for (const TTaskItem &task : TaskList()) {
            // A task without a due date never had an appointment; "today"
            // in its place could only hit another task's.
            if (task.ImageIndex == TaskStatus::Completed && !task.DueDate.isEmpty()) {
                titles << task.Title;
                dates << CalendarDay(task.DueDate);
            }
        }
    }
    RemoveCompletedTasks(TaskList());
    if (sync && !titles.isEmpty())
        CalendarCall([&] { DeleteCalendarEvents(titles, dates); });
    RebuildListViewFromData();
    UpdateFormTitle();
}

void TForm1::btnHideShowCompletedClick()
{
    RunCommand(TCommandId::ToggleCompleted);
}

void TForm1::btnTodayClick()
{
    // This field supplies the due date of a new task and the base date of the wizard.
    DateEdit1->setDate(Today());
}

void TForm1::cmbWizardClosePopup()
{
    // Entry 0 is the chooser's caption, shown between choices.
    if (cmbWizard->currentIndex() < 1)
        return;
    // Read before the reset to entry 0, after which currentText would be the chooser's caption.
    FWizardSelectedText = cmbWizard->currentText();
    cmbWizard->setCurrentIndex(0);
    QStringList values{QString()};
    const bool accepted = InputQuery(msgAddTaskFromWizard, {msgEnterTitle}, values);
    // The command starts only after the title dialog has closed; a cancelled dialog also comes
    // through here, as Rejected.
    RunCommand(QStringLiteral("Wizard"), [&] {
        OnInputQueryAddWizard_Close(accepted ? QDialog::Accepted : QDialog::Rejected, values);
    });
}

void TForm1::OnInputQueryAddWizard_Close(int modalResult, const QStringList &values)
{
    QList<qint64> made;
    QDate baseDate = DateEdit1->date();
    bool exempt = false;
    // The conditions run in order: the steps are confirmed only after an accepted dialog with a
    // title that is not empty.
    if (modalResult == QDialog::Accepted && !values.isEmpty() && !values.first().isEmpty() &&
        ConfirmWizardSteps(FWizardSelectedText, baseDate, exempt)) {
        // Marks where the wizard's tasks begin: with 5 tasks before and 3 appended, the loop takes
        // indices 5 to 7. The identities are gathered before UpdateSortNotify, after which those
        // indices may no longer fit.
        const qsizetype before = TaskList().count();
        ExpandWizardTemplate(TaskList(), values.first(), FWizardSelectedText, baseDate,
                             TermRuleInForce(), exempt);
        for (qsizetype i = before; i < TaskList().count(); ++i)
            made << TaskList().ref(i).InternalID;
    }
    if (!made.isEmpty())
        FTaskList->PreferTask(made.first());
    // Runs even when nothing was made, and `made` is then empty.
    UpdateSortNotify();
    FTaskList->NoticeIfHidden(made);
}

} // namespace kelvra
