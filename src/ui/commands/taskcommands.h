#pragma once

#include "ui/commands/commandlayer.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QComboBox;
class QDateEdit;
class QKeyEvent;
class QWidget;

namespace kelvra {

class TOptionsPage;
class TTaskEditor;
class TTaskListView;

// What the task commands ask of the window: its common refresh and the
// window-wide commands that share the key table with them.
struct TTaskCommandsHost
{
    // The common refresh after every change: sort, rows, title,
    // notifications.
    std::function<void()> refresh;
    // Sorts the task list by the current sort key and direction.
    std::function<void()> sortTasks;
    std::function<void()> updateTitle;
    // Shows the steps a wizard line makes; true when the user confirmed.
    std::function<bool(const QString &line, QDate &baseDate, bool &exempt)> confirmWizardSteps;
    // A popup command closed the popup: the list's next click is a click
    // again.
    std::function<void()> listClickAgain;
    std::function<void()> showHelp;
    std::function<void()> netLoad;
    std::function<void()> netSave;
    std::function<void()> quit;
};

// The commands that change tasks: add, delete, duplicate, postpone, the
// status click, the date pickers, the purge of completed tasks, undo and the
// wizard's chooser, each declared once with its keys, and the one boundary
// they all run through. Every command works on the task list in memory: an
// undo snapshot first, the change, the calendar where the command mirrors
// it, then the refresh. None writes the task file.
class TTaskCommands : public QObject
{
    Q_OBJECT
public:
    // `window` is where the date pickers open; the controls are the task
    // page's date and wizard chooser.
    TTaskCommands(QWidget *window, TTaskListView *rows, TTaskEditor *editor, TOptionsPage *options,
                  QDateEdit *date, QComboBox *wizard, TTaskCommandsHost host);

    // Runs a command through the one boundary that reports a failure and
    // leaves the task list as it was; false when it failed.
    bool RunCommand(TCommandId id);
    bool RunCommand(const QString &name, const std::function<void()> &action);
    // The command a key reaches, or null.
    const TCommandId *ForKey(const QKeyEvent *event) const;
    // The list has settled after its load (TCommandLayer::ListSettled).
    void ListSettled() { m_commands->ListSettled(); }
    // Runs a call of the calendar mirror when calendar sync is on; a failure
    // that reaches here is logged and the command goes on.
    void CalendarCall(const std::function<void()> &call);

    void btnAddClick();
    // Takes the list back one step; the task it restored becomes current.
    void UndoCommand();
    // On the selected task; with none, nothing happens.
    void DeleteSelectedRow();
    void DeleteCompletedTasks();
    // Asks how far and postpones the selected task.
    void PostPoneSelectedRow();
    void ClickOnSquareColour();
    // A click on the coloured square of task `index`.
    void ClickOnListSquare(qint32 index);
    // The popup's buttons, on the task being edited.
    void btnDeleteClick();
    void btnDuplicateClick();
    void btnPostponeClick();
    void btnSimulateClickClick();
    // A calendar of its own for the selected task's due or start date.
    void OpenTaskDatePicker(bool dueDate);
    // A date picked in `sender`, a task date picker, for the selected task.
    void ChangeTaskDate(QObject *sender, bool dueDate);
    void btnTodayClick();
    void cmbWizardClosePopup();
    // The wizard's title dialog closed with `modalResult` (a QDialog code).
    void OnInputQueryAddWizard_Close(int modalResult, const QStringList &values);

private:
    void DeclareCommands();
    // Removes task `index` (inside the list), with its appointment.
    void DeleteTask(qint32 index);
    // Asks for the amount and unit of a postponement; false when the dialog
    // gave nothing to do. A first value that is no integer throws.
    bool AskPostpone(qint32 &amount, QString &unit);
    // Re-dates task `id` when it is still there.
    void ChangeTaskDateOf(qint64 id, QDate picked, bool dueDate);

    QWidget *m_window;
    TTaskListView *m_rows;
    TTaskEditor *m_editor;
    TOptionsPage *m_options;
    QDateEdit *m_date;
    QComboBox *m_wizard;
    TTaskCommandsHost m_host;
    std::unique_ptr<TCommandLayer> m_commands;
    // The wizard entry chosen, kept while its title is asked.
    QString m_wizardSelectedText;
};

} // namespace kelvra
