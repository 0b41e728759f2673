// The commands that change tasks from the window: add, delete, duplicate,
// postpone, the status click, the date pickers, the purge of completed
// tasks, undo, "today" and the wizard's chooser; each declared once with its
// keys, and the one boundary they run through.
#include "ui/commands/taskcommands.h"

#include "core/app/clock.h"
#include "core/app/loghelper.h"
#include "core/app/prompt.h"
#include "core/dates/datehelper.h"
#include "core/dates/recurrencehelper.h"
#include "core/integration/calendarhelper.h"
#include "core/lang/langhelper.h"
#include "core/model/taskmodel.h"
#include "core/model/undoredohelper.h"
#include "core/wizard/wizardexpansion.h"
#include "ui/commands/restoredtask.h"
#include "ui/dialogs/taskdatepicker.h"
#include "ui/editor/popuphelper.h"
#include "ui/editor/taskeditor.h"
#include "ui/options/optionspage.h"
#include "ui/tasklist/filternotice.h"
#include "ui/tasklist/tasklistview.h"
#include "ui/widgets/termcalendarmarks.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <utility>

namespace kelvra {

namespace {

// The calendar day of a task's date text; a text that is no date gives today.
QDate CalendarDay(const QString &dateText)
{
    // The calendar calls and the date picker work in whole days, so the time of day that
    // ParseDateOrNow yields is cut off here.
    return ParseDateOrNow(dateText).date();
}

// Checked before TaskList().ref or at is used on a selected row. With three tasks, 0 to 2 pass
// while -1 and 3 fail, and the command then does nothing.
bool TaskIndexInList(qint32 index)
{
    return index >= 0 && index < TaskList().count();
}

} // namespace

TTaskCommands::TTaskCommands(QWidget *window, TTaskListView *rows, TTaskEditor *editor,
                             TOptionsPage *options, QDateEdit *date, QComboBox *wizard,
                             TTaskCommandsHost host)
    : QObject(window), m_window(window), m_rows(rows), m_editor(editor), m_options(options),
      m_date(date), m_wizard(wizard), m_host(std::move(host))
{
    // ForKey and RunCommand use m_commands without a null check, so the layer has to be built
    // before the constructor returns.
    DeclareCommands();
}

// Only looks the key up. The input router passes the result to RunCommand, and takes null to mean
// that the key has no command.
const TCommandId *TTaskCommands::ForKey(const QKeyEvent *event) const
{
    return m_commands->ForKey(event);
}

// Ties each command's id to its name, keys and action. The actions capture this and read the
// members when they run, not when they are declared.
void TTaskCommands::DeclareCommands()
{
    m_commands =
        std::make_unique<TCommandLayer>(TaskList(), UndoHistory(), [this] { m_host.refresh(); });
    TCommandLayer &c = *m_commands;
    using Id = TCommandId;
    // Sets the second field of TCommandKey for keys that need Ctrl; entries written as a bare key
    // leave it at its default.
    const auto ctrl = [](int key) { return TCommandKey{key, true}; };
    c.Declare(Id::Advance, QStringLiteral("Advance"), {{Qt::Key_Return}, {Qt::Key_Enter}},
              [this] { ClickOnSquareColour(); });
    // After this has run for Escape released on the list, the router passes the same release to
    // FormKeyUp, which also clears the search.
    c.Declare(Id::ShowRows, QStringLiteral("Show rows"), {{Qt::Key_Escape}},
              [this] { m_rows->RebuildListViewFromData(); });
    // The plus key is "+" on Italian keyboards and "=" on US ones.
    c.Declare(Id::Delete, QStringLiteral("Delete"), {{Qt::Key_Delete}, ctrl(Qt::Key_Minus)},
              [this] { DeleteSelectedRow(); });
    c.Declare(Id::Help, QStringLiteral("Help"), {{Qt::Key_F1}}, [this] { m_host.showHelp(); });
    c.Declare(Id::Edit, QStringLiteral("Edit"), {{Qt::Key_F2}},
              [this] { m_editor->EditCurrentTask(false); });
    c.Declare(Id::Add, QStringLiteral("Add"),
              {{Qt::Key_F3}, {Qt::Key_F11}, ctrl(Qt::Key_Plus), ctrl(Qt::Key_Equal)},
              [this] { btnAddClick(); });
    c.Declare(Id::EditRecurrence, QStringLiteral("Edit recurrence"), {{Qt::Key_F4}},
              [this] { m_editor->EditCurrentTask(true); });
    c.Declare(Id::Refresh, QStringLiteral("Refresh"), {{Qt::Key_F5}}, [this] { m_host.refresh(); });
    // The options page holds the setting, so the toggle reads it there and sets the opposite; no
    // second copy exists here to fall out of step.
    c.Declare(Id::ToggleNotStarted, QStringLiteral("Show not started"), {{Qt::Key_F6}},
              [this] { m_options->SetShowNotStarted(!m_options->ShowNotStarted()); });
    c.Declare(Id::ToggleCompleted, QStringLiteral("Show completed"), {{Qt::Key_F7}},
              [this] { m_options->SetShowCompleted(!m_options->ShowCompleted()); });
    c.Declare(Id::Postpone, QStringLiteral("Postpone"), {{Qt::Key_F8}},
              [this] { PostPoneSelectedRow(); });
    c.Declare(Id::PickDueDate, QStringLiteral("Due date"), {{Qt::Key_F9}},
              [this] { OpenTaskDatePicker(true); });
    c.Declare(Id::PickStartDate, QStringLiteral("Start date"), {{Qt::Key_F10}},
              [this] { OpenTaskDatePicker(false); });
    c.Declare(Id::NetLoad, QStringLiteral("Net load"), {ctrl(Qt::Key_L)},
              [this] { m_host.netLoad(); });
    c.Declare(Id::NetSave, QStringLiteral("Net save"), {ctrl(Qt::Key_S)},
              [this] { m_host.netSave(); });
    c.Declare(Id::Undo, QStringLiteral("Undo"), {ctrl(Qt::Key_Z)}, [this] { UndoCommand(); });
    c.Declare(Id::Quit, QStringLiteral("Quit"), {ctrl(Qt::Key_Q)}, [this] { m_host.quit(); });
}

// The dismissal has to come before Run: actions such as PostPoneSelectedRow raise a notice of
// their own, and dismissing afterwards would take that one away.
bool TTaskCommands::RunCommand(TCommandId id)
{
    // A notice about a saved task speaks of the moment after the save; the
    // next command moves on from it.
    m_rows->FilterNotice()->Dismiss();
    return m_commands->Run(id);
}

// For actions that need a value from the caller, such as the row clicked or the date picked, which
// a declared command cannot carry. Callers pass lambdas that capture locals by reference, so the
// action must have finished when this returns and must not be queued.
bool TTaskCommands::RunCommand(const QString &name, const std::function<void()> &action)
{
    m_rows->FilterNotice()->Dismiss();
    return m_commands->Run(name, action);
}

void TTaskCommands::UndoCommand()
{
    // Copied before UndoLast changes the list in place, because RestoredTaskID compares the two
    // states. Undoing the deletion of task 42 finds 42 only in the new list and returns it;
    // undoing an add finds nothing and returns 0.
    const TTaskList before = TaskList();
    UndoLast(TaskList());
    // The task the undo brought back is the one the user wants to see.
    m_rows->PreferTask(RestoredTaskID(before, TaskList()));
    m_host.refresh();
}

// Keeps a calendar failure from stopping the change to the task: DeleteTask, for one, removes the
// task only after this call. Exceptions derived from std::exception are logged and dropped; others
// pass through.
void TTaskCommands::CalendarCall(const std::function<void()> &call)
{
    if (!CalendarSyncEnabled())
        return;
    try {
        call();
    } catch (const std::exception &failure) {
        WriteLog(msgCalendarSyncError + QString::fromUtf8(failure.what()), TLogLevel::INFO);
    }
}

void TTaskCommands::btnAddClick()
{
    // Taken before the append, so that the stored state is the list without the new task.
    TakeUndoSnapshot(TaskList());
    // The due date comes first, from the window's date field, then the start date, which is today.
    // btnDuplicateClick passes them in the same order.
    const TTaskItem task =
        NewTaskItem(TaskStatus::Blue, QStringLiteral("task"), QString(),
                    TDateTime::fromDate(m_date->date()), TDateTime::fromDate(Today()));
    TaskList().append(task);
    m_host.sortTasks();
    m_rows->PreferTask(task.InternalID);
    m_rows->RebuildListViewFromData();
    // The editor gets the identity, not an index, since the sort may have moved the task away from
    // the end of the list.
    m_editor->EditNewTask(task.InternalID);
    m_host.updateTitle();
}

void TTaskCommands::DeleteSelectedRow()
{
    const qint32 index = m_rows->SelectedTaskIndex();
    if (TaskIndexInList(index))
        DeleteTask(index);
}

// The index is not checked here, so callers must pass one that is in the list.
void TTaskCommands::DeleteTask(qint32 index)
{
    // A copy, so the title and due date do not depend on the list entry that is removed below.
    const TTaskItem task = TaskList().at(index);
    TakeUndoSnapshot(TaskList());
    if (!task.DueDate.isEmpty())
        CalendarCall([&] { DeleteCalendarEvent(task.Title, CalendarDay(task.DueDate)); });
    TaskList().removeAt(index);
    // Removing a task leaves the others in order: no sort is needed.
    m_rows->RebuildListViewFromData();
    m_host.updateTitle();
}

// With no task being edited the index is negative, and the popup is left as it is.
void TTaskCommands::btnDeleteClick()
{
    // The task goes, so its pending edits need not be kept.
    const qint32 index = m_editor->EditingTaskIndex();
    if (index < 0)
        return;
    DeleteTask(index);
    m_host.listClickAgain();
    m_editor->CloseAfterCommand();
}

void TTaskCommands::btnDuplicateClick()
{
    const QString title = m_editor->TitleText();
    if (title.isEmpty())
        return;
    // The callback answers true when it has changed the list; btnPostponeClick answers false when
    // the user cancels.
    m_editor->ActOnEditedTask([&](qint32 index) {
        TakeUndoSnapshot(TaskList());
        // The copy is the task as the popup shows it, with an identity of
        // its own; an empty date field gives today.
        const TDateTime due = ParseDateOrNow(m_editor->DueDateText());
        const TDateTime start = ParseDateOrNow(m_editor->StartDateText());
        // Only the recurrence comes from the stored task; colour, title and dates come from the
        // popup.
        TaskList().append(NewTaskItem(m_editor->GetPopupColourSelected(), title,
                                      TaskList().ref(index).Recurring, due, start));
        return true;
    });
    m_host.listClickAgain();
    m_editor->CloseAfterCommand();
    m_host.refresh();
}

// Returns false when the dialog is cancelled and also for an amount of 0, so callers treat both as
// nothing to do.
bool TTaskCommands::AskPostpone(qint32 &amount, QString &unit)
{
    QStringList values{QStringLiteral("7"), QStringLiteral("d")};
    if (!InputQuery(msgPostpone, {msgPostponeAmountPrompt, msgPostponeUnitPrompt}, values) ||
        values.size() < 2)
        return false;
    bool ok = false;
    // Blanks around the number are dropped and it is read as decimal: " 14 " gives 14 and "-3"
    // passes as a negative amount, while "1.5" or an empty field leaves ok false and throws before
    // any task is touched.
    amount = values[0].trimmed().toInt(&ok, 10);
    if (!ok)
        throw TConversionError(
            QStringLiteral("'%1' is not a valid integer value").arg(values[0]).toStdString());
    unit = values[1];
    return amount != 0;
}

void TTaskCommands::PostPoneSelectedRow()
{
    const qint32 index = m_rows->SelectedTaskIndex();
    if (!TaskIndexInList(index))
        return;
    const qint64 id = TaskList().ref(index).InternalID;
    qint32 amount = 0;
    QString unit;
    if (!AskPostpone(amount, unit))
        return;
    // The dialog let events run: the task is found again by its identity.
    const qint32 now = qint32(FindTaskIndexByID(TaskList(), id));
    if (now < 0)
        return;
    PostponeTask(TaskList(), now, amount, unit);
    m_rows->PreferTask(id);
    m_host.refresh();
    m_rows->NoticeIfHidden({id});
}

void TTaskCommands::btnPostponeClick()
{
    // Stays 0 when the dialog is cancelled, the amount is 0 or the task has gone meanwhile. The
    // popup still closes and the list refreshes, but no notice is shown.
    qint64 postponed = 0;
    m_editor->ActOnEditedTask([&](qint32 index) {
        const qint64 id = TaskList().ref(index).InternalID;
        qint32 amount = 0;
        QString unit;
        if (!AskPostpone(amount, unit))
            return false;
        const qint32 now = qint32(FindTaskIndexByID(TaskList(), id));
        if (now < 0)
            return false;
        PostponeTask(TaskList(), now, amount, unit);
        postponed = id;
        return true;
    });
    m_host.listClickAgain();
    m_editor->CloseAfterCommand();
    m_rows->PreferTask(postponed);
    m_host.refresh();
    if (postponed != 0)
        m_rows->NoticeIfHidden({postponed});
}

// Acts on the selected row through ClickOnTask, while a click on the square itself goes through
// ClickOnTaskSquare. Both refresh only when the call reports true.
void TTaskCommands::ClickOnSquareColour()
{
    const qint32 index = m_rows->SelectedTaskIndex();
    if (TaskIndexInList(index) && ClickOnTask(TaskList(), index))
        m_host.refresh();
}

void TTaskCommands::btnSimulateClickClick()
{
    m_editor->ActOnEditedTask([](qint32 index) { return ClickOnTask(TaskList(), index); });
    m_editor->CloseAfterCommand();
    m_host.refresh();
}

void TTaskCommands::ClickOnListSquare(qint32 index)
{
    if (TaskIndexInList(index) && ClickOnTaskSquare(TaskList(), index))
        m_host.refresh();
}

void TTaskCommands::OpenTaskDatePicker(bool dueDate)
{
    const qint32 index = m_rows->SelectedTaskIndex();
    if (!TaskIndexInList(index))
        return;
    const TTaskItem &task = TaskList().ref(index);
    auto *picker =
        new TTaskDatePicker(CalendarDay(dueDate ? task.DueDate : task.StartDate), m_window);
    MarkTermDays(picker->calendar(), m_options->TermRuleInForce());
    // The picker is shown without blocking, so this runs after the function has returned. It
    // therefore captures the identity by value; the task reference could be stale by then. The
    // command that opened the picker has ended too, so the change runs as a command of its own.
    connect(picker, &TTaskDatePicker::datePicked, this,
            [this, id = task.InternalID, dueDate](QDate picked) {
                RunCommand(QStringLiteral("Pick date"),
                           [&] { ChangeTaskDateOf(id, picked, dueDate); });
            });
    CentrePopupInForm(m_window, picker);
    picker->show();
}

// A sender that is null or no date picker is ignored. The change goes to the task that is current
// now, not to one remembered when the picker opened.
void TTaskCommands::ChangeTaskDate(QObject *sender, bool dueDate)
{
    if (const auto *picker = qobject_cast<const TTaskDatePicker *>(sender))
        ChangeTaskDateOf(m_rows->CurrentTaskID(), picker->date(), dueDate);
}

void TTaskCommands::ChangeTaskDateOf(qint64 id, QDate picked, bool dueDate)
{
    // Nothing else runs in between: the task is read, changed and stored in
    // one go, found by its identity wherever a sort has put it.
    const qint32 index = qint32(FindTaskIndexByID(TaskList(), id));
    if (index < 0)
        return;
    const QString text = DateText(picked);
    TTaskItem task = TaskList().at(index);
    const QString old = dueDate ? task.DueDate : task.StartDate;
    // Picking the date the task already has changes nothing.
    if (old == text)
        return;
    // Comes after the check for an unchanged date, so picking the same day again leaves no undo
    // step.
    TakeUndoSnapshot(TaskList());
    (dueDate ? task.DueDate : task.StartDate) = text;
    // The task above is a copy, so the new date reaches the list only through this call.
    TaskList().replace(index, task);
    // Only a due date has an appointment to move. With an empty old date there is none, and
    // CalendarDay would turn the empty text into today.
    if (dueDate && !old.isEmpty())
        CalendarCall(
            [&] { UpdateCalendarEvent(task.Title, task.Title, CalendarDay(old), picked); });
    m_rows->PreferTask(id);
    m_host.refresh();
    m_rows->NoticeIfHidden({id});
}

void TTaskCommands::DeleteCompletedTasks()
{
    // Parallel lists: the title and date at one position belong to the same task. They are filled
    // before the removal, since afterwards the tasks can no longer be read.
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
    m_rows->RebuildListViewFromData();
    m_host.updateTitle();
}

void TTaskCommands::btnTodayClick()
{
    // Changes no task. The field supplies the due date for btnAddClick and the base date for the
    // wizard.
    m_date->setDate(Today());
}

void TTaskCommands::cmbWizardClosePopup()
{
    // Entry 0 is the chooser's caption, shown between choices.
    if (m_wizard->currentIndex() < 1)
        return;
    // Read before the index goes back to 0, after which currentText would give the caption.
    m_wizardSelectedText = m_wizard->currentText();
    m_wizard->setCurrentIndex(0);
    QStringList values{QString()};
    const bool accepted = InputQuery(msgAddTaskFromWizard, {msgEnterTitle}, values);
    // The title is asked for before the command starts. A cancelled dialog runs it too, as
    // Rejected, which adds no tasks but still refreshes the list.
    RunCommand(QStringLiteral("Wizard"), [&] {
        OnInputQueryAddWizard_Close(accepted ? QDialog::Accepted : QDialog::Rejected, values);
    });
}

void TTaskCommands::OnInputQueryAddWizard_Close(int modalResult, const QStringList &values)
{
    QList<qint64> made;
    QDate baseDate = m_date->date();
    bool exempt = false;
    // The order of the tests matters: confirmWizardSteps is reached only with an accepted,
    // non-empty title, and a refusal there leaves the list untouched.
    if (modalResult == QDialog::Accepted && !values.isEmpty() && !values.first().isEmpty() &&
        m_host.confirmWizardSteps(m_wizardSelectedText, baseDate, exempt)) {
        // The new tasks are recognised by position: with 10 tasks before and 13 after, entries 10
        // to 12 are the new ones. This holds only while the expansion appends at the end and
        // nothing sorts before the loop is done.
        const qsizetype before = TaskList().count();
        ExpandWizardTemplate(TaskList(), values.first(), m_wizardSelectedText, baseDate,
                             m_options->TermRuleInForce(), exempt);
        for (qsizetype i = before; i < TaskList().count(); ++i)
            made << TaskList().ref(i).InternalID;
    }
    if (!made.isEmpty())
        m_rows->PreferTask(made.first());
    m_host.refresh();
    // Uses identities because the refresh may have reordered the list, which would make the
    // positions collected from wrong.
    m_rows->NoticeIfHidden(made);
}

} // namespace kelvra
