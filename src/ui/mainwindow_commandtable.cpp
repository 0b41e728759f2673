// The window's commands, each declared once with its keys, and the one
// boundary they run through; what a command leaves behind for the user to
// see: the current row, and a word when the filters hide a task just saved.
#include "core/app/clock.h"
#include "core/dates/datehelper.h"
#include "core/lang/langhelper.h"
#include "ui/commands/commandlayer.h"
#include "ui/commands/restoredtask.h"
#include "ui/editor/taskeditor.h"
#include "ui/mainwindow.h"
#include "ui/options/optionspage.h"
#include "ui/tasklist/filternotice.h"
#include "ui/tasklist/tasklistmodel.h"
#include "ui/tasklist/tasklistview.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListView>
#include <QSet>
#include <QSignalBlocker>

namespace kelvra {

void TForm1::DeclareCommands()
{
    FCommands =
        std::make_shared<TCommandLayer>(TaskList(), UndoHistory(), [this] { UpdateSortNotify(); });
    TCommandLayer &c = *FCommands;
    using Id = TCommandId;
    const auto ctrl = [](int key) { return TCommandKey{key, true}; };
    c.Declare(Id::Advance, QStringLiteral("Advance"), {{Qt::Key_Return}, {Qt::Key_Enter}},
              [this] { ClickOnSquareColour(); });
    c.Declare(Id::ShowRows, QStringLiteral("Show rows"), {{Qt::Key_Escape}},
              [this] { RebuildListViewFromData(); });
    // The plus key is "+" on Italian keyboards and "=" on US ones.
    c.Declare(Id::Delete, QStringLiteral("Delete"), {{Qt::Key_Delete}, ctrl(Qt::Key_Minus)},
              [this] { DeleteSelectedRow(); });
    c.Declare(Id::Help, QStringLiteral("Help"), {{Qt::Key_F1}}, [this] { ShowHelpPage(); });
    c.Declare(Id::Edit, QStringLiteral("Edit"), {{Qt::Key_F2}}, [this] { EditCurrentTask(false); });
    c.Declare(Id::Add, QStringLiteral("Add"),
              {{Qt::Key_F3}, {Qt::Key_F11}, ctrl(Qt::Key_Plus), ctrl(Qt::Key_Equal)},
              [this] { btnAddClick(); });
    c.Declare(Id::EditRecurrence, QStringLiteral("Edit recurrence"), {{Qt::Key_F4}},
              [this] { EditCurrentTask(true); });
    c.Declare(Id::Refresh, QStringLiteral("Refresh"), {{Qt::Key_F5}},
              [this] { UpdateSortNotify(); });
    c.Declare(Id::ToggleNotStarted, QStringLiteral("Show not started"), {{Qt::Key_F6}},
              [this] { FOptionsPage->SetShowNotStarted(!FOptionsPage->ShowNotStarted()); });
    c.Declare(Id::ToggleCompleted, QStringLiteral("Show completed"), {{Qt::Key_F7}},
              [this] { FOptionsPage->SetShowCompleted(!FOptionsPage->ShowCompleted()); });
    c.Declare(Id::Postpone, QStringLiteral("Postpone"), {{Qt::Key_F8}},
              [this] { PostPoneSelectedRow(ListView1->currentIndex().row()); });
    c.Declare(Id::PickDueDate, QStringLiteral("Due date"), {{Qt::Key_F9}},
              [this] { OpenDueDatePicker(); });
    c.Declare(Id::PickStartDate, QStringLiteral("Start date"), {{Qt::Key_F10}},
              [this] { OpenStartDatePicker(); });
    c.Declare(Id::NetLoad, QStringLiteral("Net load"), {ctrl(Qt::Key_L)},
              [this] { NetLoadFromFTP(); });
    c.Declare(Id::NetSave, QStringLiteral("Net save"), {ctrl(Qt::Key_S)},
              [this] { NetSaveToFTP(); });
    c.Declare(Id::Undo, QStringLiteral("Undo"), {ctrl(Qt::Key_Z)}, [this] { UndoCommand(); });
    c.Declare(Id::Quit, QStringLiteral("Quit"), {ctrl(Qt::Key_Q)}, [this] { btnQuitClick(); });
}

bool TForm1::RunCommand(TCommandId id)
{
    // A notice about a saved task speaks of the moment after the save; the
    // next command moves on from it.
    FTaskList->FilterNotice()->Dismiss();
    return FCommands->Run(id);
}

bool TForm1::RunCommand(const QString &name, const std::function<void()> &action)
{
    FTaskList->FilterNotice()->Dismiss();
    return FCommands->Run(name, action);
}

void TForm1::UndoCommand()
{
    const TTaskList before = TaskList();
    UndoLast(TaskList());
    // The task the undo brought back is the one the user wants to see.
    FTaskList->PreferTask(RestoredTaskID(before, TaskList()));
    UpdateSortNotify();
}

void TForm1::EditCurrentTask(bool atRecurrence)
{
    FEditor->EditCurrentTask(atRecurrence);
}

} // namespace kelvra
