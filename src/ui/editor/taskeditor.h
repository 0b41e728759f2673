#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QKeyEvent;
class QWidget;

namespace kelvra {

class TPopup1;

// What the task editor asks of the window it sits on: where the user's row
// is, where a task is now, and the one boundary every command runs through.
struct TTaskEditorHost
{
    // The task-list index of the task on the current row, or -1.
    std::function<qint32()> selectedTaskIndex;
    // The index of the first task with that identity, or -1.
    std::function<qint32(qint64 id)> findTaskIndexByID;
    // Makes the row of task `index` current.
    std::function<void(qint32 index)> selectTaskRow;
    // Runs a command so that a failure is reported and the list kept.
    std::function<void(const QString &name, const std::function<void()> &action)> runCommand;
    // Runs a call of the calendar mirror when calendar sync is on.
    std::function<void(const std::function<void()> &call)> calendarCall;
};

// The editor of one task: the popup over the window and what it is editing.
// It fills the popup from the task it is opened on, writes the fields back
// into that task (found again by identity, whatever ran meanwhile) with its
// calendar appointment kept in step, and takes Return in the title as a
// save. The popup's task commands (delete, duplicate, postpone, click) are
// announced for the window to run.
class TTaskEditor : public QObject
{
    Q_OBJECT
public:
    // The popup opens over `form`, which owns it.
    TTaskEditor(QWidget *form, TTaskEditorHost host);

    // Opens the popup on task `index` when it lies inside the list.
    void OpenTaskEditor(qint32 index);
    // Opens the popup on the current row's task; `atRecurrence` puts the
    // focus on the recurrence instead of the title.
    void EditCurrentTask(bool atRecurrence);
    // Opens the popup on a task just added: it stays in the list whatever
    // the popup ends with; only its save puts it into the calendar.
    void EditNewTask(qint64 id);
    bool IsOpen() const;
    // A command of the popup has run on the task: the popup closes.
    void CloseAfterCommand();

    // Where the task being edited is now, found by its identity; -1 if gone.
    qint32 EditingTaskIndex() const;
    // Runs `command` on the task being edited once the popup's pending edits
    // are in it, the whole as one undo step; `command` says whether it took
    // a snapshot of its own.
    void ActOnEditedTask(const std::function<bool(qint32 index)> &command);

    // The fields as the popup shows them.
    QString TitleText() const;
    QString DueDateText() const;
    QString StartDateText() const;
    void SelectPopupColourButton(qint32 status);
    qint32 GetPopupColourSelected() const;
    void SetRecurrenceUnitItems(const QStringList &items);

    void Popup1Popup();
    void btnOKpopupClick();
    void btnCancelPopupClick();

signals:
    // The popup saved task `id` and closed.
    void saved(qint64 id);
    // A button closed the popup: the list's next click is a click again.
    void closedByButton();
    // Return in the title is saving: its release elsewhere is no Return.
    void savingByReturn();
    void deleteClicked();
    void duplicateClicked();
    void postponeClicked();
    void simulateClickClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ConnectPopup();
    void OpenPopup();
    void FillRecurrenceFields(const QString &recurring);
    void FocusTaskTitleEdit();
    // Return in the title field saves; true when the key was taken.
    bool edtItemKeyDown(QKeyEvent *event);
    // Writes the popup's fields into the task being edited, with its
    // calendar appointment, without an undo snapshot; the index of the task,
    // or -1 when it is gone (then nothing is written).
    qint32 ApplyPopupEdits();
    bool TaskIndexInList(qint32 index) const;

    QWidget *m_form;
    TTaskEditorHost m_host;
    TPopup1 *Popup1;

    qint32 FEditingTaskIndex = -1;
    qint64 FEditingTaskID = 0;
    bool FIsNewTask = false;
    // Where the focus goes when the popup has opened.
    bool FFocusRecurrence = false;
    QString FOldTaskTitle;
    QString FOldTaskDueDate;
};

} // namespace kelvra
