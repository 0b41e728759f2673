#include "ui/editor/taskeditor.h"

#include "core/dates/datehelper.h"
#include "core/integration/calendarhelper.h"
#include "core/model/taskmodel.h"
#include "core/model/undoredohelper.h"
#include "ui/editor/popupeditor.h"
#include "ui/editor/popuphelper.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <utility>

namespace kelvra {

namespace {

// The unit list's position, or -1 when the user has typed a unit of their
// own into it.
int UnitListPosition(const QComboBox *units)
{
    const int index = units->currentIndex();
    return index >= 0 && units->currentText() == units->itemText(index) ? index : -1;
}

} // namespace

TTaskEditor::TTaskEditor(QWidget *form, TTaskEditorHost host)
    : QObject(form), m_form(form), m_host(std::move(host)), Popup1(new TPopup1(form))
{
    Popup1->hide();
    ConnectPopup();
}

void TTaskEditor::ConnectPopup()
{
    connect(Popup1, &TPopup1::aboutToPopup, this, &TTaskEditor::Popup1Popup);
    connect(Popup1->btnOKpopup, &QPushButton::clicked, this,
            [this] { m_host.runCommand(QStringLiteral("Save"), [this] { btnOKpopupClick(); }); });
    connect(Popup1->btnCancelPopup, &QToolButton::clicked, this, &TTaskEditor::btnCancelPopupClick);
    connect(Popup1->btnDelete, &QToolButton::clicked, this, &TTaskEditor::deleteClicked);
    connect(Popup1->btnDuplicate, &QToolButton::clicked, this, &TTaskEditor::duplicateClicked);
    connect(Popup1->btnPostpone, &QToolButton::clicked, this, &TTaskEditor::postponeClicked);
    connect(Popup1->btnSimulateClick, &QToolButton::clicked, this,
            &TTaskEditor::simulateClickClicked);
    Popup1->edtItem->installEventFilter(this);
}

bool TTaskEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Popup1->edtItem && event->type() == QEvent::KeyPress &&
        edtItemKeyDown(static_cast<QKeyEvent *>(event)))
        return true;
    return QObject::eventFilter(watched, event);
}

bool TTaskEditor::TaskIndexInList(qint32 index) const
{
    return index >= 0 && index < TaskList().count();
}

void TTaskEditor::SelectPopupColourButton(qint32 status)
{
    Popup1->SelectPopupColourButton(status);
}

qint32 TTaskEditor::GetPopupColourSelected() const
{
    return Popup1->GetPopupColourSelected();
}

void TTaskEditor::SetRecurrenceUnitItems(const QStringList &items)
{
    Popup1->SetRecurrenceUnitItems(items);
}

QString TTaskEditor::TitleText() const
{
    return Popup1->edtItem->text();
}

QString TTaskEditor::DueDateText() const
{
    return Popup1->edtDueDate->text();
}

QString TTaskEditor::StartDateText() const
{
    return Popup1->edtStartDate->text();
}

bool TTaskEditor::IsOpen() const
{
    return Popup1->isVisible();
}

void TTaskEditor::OpenPopup()
{
    Popup1->Popup(m_form);
}

void TTaskEditor::OpenTaskEditor(qint32 index)
{
    if (!TaskIndexInList(index))
        return;
    m_host.selectTaskRow(index);
    FEditingTaskIndex = index;
    FEditingTaskID = TaskList().ref(index).InternalID;
    FIsNewTask = false;
    OpenPopup();
}

void TTaskEditor::EditCurrentTask(bool atRecurrence)
{
    FIsNewTask = false;
    FFocusRecurrence = atRecurrence;
    OpenPopup();
}

void TTaskEditor::EditNewTask(qint64 id)
{
    FEditingTaskIndex = m_host.findTaskIndexByID(id);
    FEditingTaskID = id;
    QCoreApplication::processEvents();
    FIsNewTask = true;
    OpenPopup();
}

void TTaskEditor::CloseAfterCommand()
{
    FIsNewTask = false;
    Popup1->accept();
}

qint32 TTaskEditor::EditingTaskIndex() const
{
    return FEditingTaskID != 0 ? m_host.findTaskIndexByID(FEditingTaskID) : -1;
}

void TTaskEditor::Popup1Popup()
{
    // The popup has just been centred over the window (TPopup1::Popup).
    qint32 index = FIsNewTask ? EditingTaskIndex() : m_host.selectedTaskIndex();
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

void TTaskEditor::FillRecurrenceFields(const QString &recurring)
{
    const TRecurrence recurrence = ParseRecurrence(recurring);
    // The field keeps the number within its range of 1 to 365.
    Popup1->cmbRecurNumber->setValue(recurrence.number);
    Popup1->cmbRecurType->setCurrentIndex(RecurrenceUnitToIndex(recurrence.unit));
}

void TTaskEditor::FocusTaskTitleEdit()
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

qint32 TTaskEditor::ApplyPopupEdits()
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
            m_host.calendarCall([&] { AddCalendarEvent(task.Title, due); });
        else
            m_host.calendarCall([&] {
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

void TTaskEditor::ActOnEditedTask(const std::function<bool(qint32 index)> &command)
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

void TTaskEditor::btnOKpopupClick()
{
    if (EditingTaskIndex() < 0)
        return;
    TakeUndoSnapshot(TaskList());
    const qint32 index = ApplyPopupEdits();
    const qint64 id = TaskList().ref(index).InternalID;
    emit closedByButton();
    Popup1->accept();
    // Wherever the sort puts it, the saved task's row is the current one.
    emit saved(id);
}

void TTaskEditor::btnCancelPopupClick()
{
    FIsNewTask = false;
    emit closedByButton();
    Popup1->reject();
}

bool TTaskEditor::edtItemKeyDown(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    emit savingByReturn();
    m_host.runCommand(QStringLiteral("Save"), [this] { btnOKpopupClick(); });
    return true;
}

} // namespace kelvra
