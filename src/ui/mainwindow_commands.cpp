// The commands that change tasks from the window: add, delete, duplicate,
// postpone, the status click, the date pickers, the purge of completed
// tasks, the not-started filter, "today" and the wizard's chooser.
#include "app/clock.h"
#include "app/loghelper.h"
#include "app/prompt.h"
#include "choosercombobox.h"
#include "dates/recurrencehelper.h"
#include "integration/calendarhelper.h"
#include "lang/langhelper.h"
#include "mainwindow.h"
#include "model/taskmodel.h"
#include "model/undoredohelper.h"
#include "popupeditor.h"
#include "popuphelper.h"
#include "taskdatepicker.h"
#include "termcalendarmarks.h"
#include "wizard/wizardexpansion.h"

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
    connect(btnAdd, &QToolButton::clicked, this, &TForm1::btnAddClick);
    connect(btnHideShowCompleted, &QToolButton::clicked, this, &TForm1::btnHideShowCompletedClick);
    connect(btnToday, &QToolButton::clicked, this, &TForm1::btnTodayClick);
    connect(Popup1->btnDelete, &QToolButton::clicked, this, &TForm1::btnDeleteClick);
    connect(Popup1->btnDuplicate, &QToolButton::clicked, this, &TForm1::btnDuplicateClick);
    connect(Popup1->btnPostpone, &QToolButton::clicked, this, &TForm1::btnPostponeClick);
    connect(Popup1->btnSimulateClick, &QToolButton::clicked, this, &TForm1::btnSimulateClickClick);
    connect(this, &TForm1::hideCompletedRequested, this, &TForm1::ToggleNotStartedFilter);
    connect(this, &TForm1::deleteCompletedRequested, this, &TForm1::DeleteCompletedTasks);
    // The entry is chosen only after the list has closed: read it then.
    if (auto *chooser = qobject_cast<TChooserComboBox *>(cmbWizard))
        connect(chooser, &TChooserComboBox::popupClosed, this, &TForm1::cmbWizardClosePopup,
                Qt::QueuedConnection);
}

bool TForm1::TaskIndexInList(qint32 index) const
{
    return index >= 0 && index < TaskList().count();
}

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
    TakeUndoSnapshot(TaskList());
    const TTaskItem task =
        NewTaskItem(TaskStatus::Blue, QStringLiteral("task"), QString(),
                    TDateTime::fromDate(DateEdit1->date()), TDateTime::fromDate(Today()));
    TaskList().append(task);
    SortTasks();
    const qint32 index = FindTaskIndexByID(task.InternalID);
    RebuildListViewFromData();
    FEditingTaskIndex = index;
    SelectTaskRow(index);
    QCoreApplication::processEvents();
    // The task stays in the list whatever the popup ends with; only its
    // save puts it into the calendar.
    FIsNewTask = true;
    Popup1->Popup(this);
    UpdateFormTitle();
}

void TForm1::DeleteSelectedRow()
{
    const qint32 index = SelectedTaskIndex();
    if (TaskIndexInList(index))
        DeleteTask(index);
}

void TForm1::DeleteTask(qint32 index)
{
    const TTaskItem task = TaskList().at(index);
    TakeUndoSnapshot(TaskList());
    if (!task.DueDate.isEmpty())
        CalendarCall([&] { DeleteCalendarEvent(task.Title, CalendarDay(task.DueDate)); });
    TaskList().removeAt(index);
    // Removing a task leaves the others in order: no sort is needed.
    RebuildListViewFromData();
    UpdateFormTitle();
}

void TForm1::btnDeleteClick()
{
    if (!TaskIndexInList(FEditingTaskIndex))
        return;
    DeleteTask(FEditingTaskIndex);
    FIgnoreNextListClick = false;
    ClosePopup();
}

void TForm1::btnDuplicateClick()
{
    const QString title = Popup1->edtItem->text();
    if (title.isEmpty())
        return;
    // The copy recurs as the task does, not as the popup's unsaved fields say.
    const QString recurring = TaskIndexInList(FEditingTaskIndex)
                                  ? TaskList().ref(FEditingTaskIndex).Recurring
                                  : QString();
    TakeUndoSnapshot(TaskList());
    const TDateTime due = ParseDateOrNow(Popup1->edtDueDate->text());
    const TDateTime start = ParseDateOrNow(Popup1->edtStartDate->text());
    TaskList().append(NewTaskItem(GetPopupColourSelected(), title, recurring, due, start));
    FIgnoreNextListClick = false;
    ClosePopup();
    UpdateSortNotify();
}

bool TForm1::AskPostpone(qint32 &amount, QString &unit)
{
    QStringList values{QStringLiteral("7"), QStringLiteral("d")};
    if (!InputQuery(msgPostpone, {msgPostponeAmountPrompt, msgPostponeUnitPrompt}, values) ||
        values.size() < 2)
        return false;
    bool ok = false;
    amount = values[0].trimmed().toInt(&ok, 10);
    if (!ok)
        throw TConversionError(
            QStringLiteral("'%1' is not a valid integer value").arg(values[0]).toStdString());
    unit = values[1];
    return amount != 0;
}

void TForm1::PostPoneSelectedRow(qint32 row)
{
    Q_UNUSED(row);
    const qint32 index = SelectedTaskIndex();
    if (!TaskIndexInList(index))
        return;
    qint32 amount = 0;
    QString unit;
    if (!AskPostpone(amount, unit) || !TaskIndexInList(index))
        return;
    PostponeTask(TaskList(), index, amount, unit);
    UpdateSortNotify();
}

void TForm1::btnPostponeClick()
{
    qint32 amount = 0;
    QString unit;
    if (TaskIndexInList(FEditingTaskIndex) && AskPostpone(amount, unit) &&
        TaskIndexInList(FEditingTaskIndex)) {
        PostponeTask(TaskList(), FEditingTaskIndex, amount, unit);
        UpdateSortNotify();
    }
    FIgnoreNextListClick = false;
    ClosePopup();
}

void TForm1::ClickOnSquareColour()
{
    const qint32 index = SelectedTaskIndex();
    if (!TaskIndexInList(index))
        return;
    const qint64 id = TaskList().ref(index).InternalID;
    if (!ClickOnTask(TaskList(), index))
        return;
    UpdateSortNotify();
    SelectTaskRow(FindTaskIndexByID(id));
}

void TForm1::btnSimulateClickClick()
{
    if (ClickOnTask(TaskList(), FEditingTaskIndex))
        UpdateSortNotify();
    ClosePopup();
}

void TForm1::ClickOnListSquare(qint32 index)
{
    if (!TaskIndexInList(index))
        return;
    const qint64 id = TaskList().ref(index).InternalID;
    if (!ClickOnTaskSquare(TaskList(), index))
        return;
    UpdateSortNotify();
    // The sort may have moved the task: its row is found by identity.
    SelectTaskRow(FindTaskIndexByID(id));
}

void TForm1::OpenDueDatePicker()
{
    OpenTaskDatePicker(true);
}

void TForm1::OpenStartDatePicker()
{
    OpenTaskDatePicker(false);
}

void TForm1::OpenTaskDatePicker(bool dueDate)
{
    const qint32 index = SelectedTaskIndex();
    if (!TaskIndexInList(index))
        return;
    const TTaskItem &task = TaskList().ref(index);
    auto *picker = new TTaskDatePicker(CalendarDay(dueDate ? task.DueDate : task.StartDate), this);
    MarkTermDays(picker->calendar(), TermRuleInForce());
    connect(picker, &TTaskDatePicker::datePicked, this,
            [this, picker, dueDate] { ChangeTaskDate(picker, dueDate); });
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
    const auto *picker = qobject_cast<const TTaskDatePicker *>(sender);
    const qint32 index = SelectedTaskIndex();
    if (!picker || !TaskIndexInList(index))
        return;
    const QDate picked = picker->date();
    const QString text = DateText(picked);
    TTaskItem task = TaskList().at(index);
    const QString old = dueDate ? task.DueDate : task.StartDate;
    // Picking the date the task already has changes nothing.
    if (old == text)
        return;
    if (dueDate) {
        QCoreApplication::processEvents();
        if (!TaskIndexInList(index))
            return;
    }
    TakeUndoSnapshot(TaskList());
    (dueDate ? task.DueDate : task.StartDate) = text;
    TaskList().replace(index, task);
    if (dueDate && !old.isEmpty())
        CalendarCall(
            [&] { UpdateCalendarEvent(task.Title, task.Title, CalendarDay(old), picked); });
    UpdateSortNotify();
}

void TForm1::btnDeleteCompletedDrawerClick()
{
    emit deleteCompletedRequested();
    CloseDrawer();
}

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
    ToggleNotStartedFilter();
}

void TForm1::btnHideCompletedDrawerClick()
{
    emit hideCompletedRequested();
    CloseDrawer();
}

void TForm1::ToggleNotStartedFilter()
{
    // Both buttons say "completed" but have always switched the not-started
    // filter, as F6 does; the completed filter is applied again as it is.
    chkShowNotStarted->setChecked(!chkShowNotStarted->isChecked());
    chkShowCompletedChange();
}

void TForm1::btnTodayClick()
{
    DateEdit1->setDate(Today());
}

void TForm1::cmbWizardClosePopup()
{
    // Entry 0 is the chooser's caption, shown between choices.
    if (cmbWizard->currentIndex() < 1)
        return;
    FWizardSelectedText = cmbWizard->currentText();
    cmbWizard->setCurrentIndex(0);
    QStringList values{QString()};
    const bool accepted = InputQuery(msgAddTaskFromWizard, {msgEnterTitle}, values);
    OnInputQueryAddWizard_Close(accepted ? QDialog::Accepted : QDialog::Rejected, values);
}

void TForm1::OnInputQueryAddWizard_Close(int modalResult, const QStringList &values)
{
    QDate baseDate = DateEdit1->date();
    bool exempt = false;
    if (modalResult == QDialog::Accepted && !values.isEmpty() && !values.first().isEmpty() &&
        ConfirmWizardSteps(FWizardSelectedText, baseDate, exempt))
        ExpandWizardTemplate(TaskList(), values.first(), FWizardSelectedText, baseDate,
                             TermRuleInForce(), exempt);
    UpdateSortNotify();
}

} // namespace kelvra
