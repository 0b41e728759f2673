// The window's side of the task editor: the commands it runs for the popup,
// and what follows a save.
#include "ui/commands/taskcommands.h"
#include "ui/editor/taskeditor.h"
#include "ui/tasklist/tasklistview.h"
#include "ui/window/mainwindow.h"

namespace kelvra {

// The callbacks hold only the window pointer and look up FTaskList and FCommands when they run, so
// those must exist by the first use of the editor, not yet at this call. The forwarders below need
// FEditor and so need this to have run.
void TForm1::ConnectPopup()
{
    FEditor = new TTaskEditor(
        this, {[this] { return SelectedTaskIndex(); },
               [this](qint64 id) { return FindTaskIndexByID(id); },
               [this](qint32 index) { SelectTaskRow(index); },
               [this](const QString &name, const std::function<void()> &action) {
                   RunCommand(name, action);
               },
               [this](const std::function<void()> &call) { FCommands->CalendarCall(call); }});
    // The saved task's id is given to the list before the update, and the check for a hidden task
    // comes after it. An id is passed because sorting can change the task's index.
    connect(FEditor, &TTaskEditor::saved, this, [this](qint64 id) {
        FTaskList->PreferTask(id);
        UpdateSortNotify();
        FTaskList->NoticeIfHidden({id});
    });
    // Ties a popup button to a window command, run through RunCommand() under the given name:
    // deleteClicked runs btnDeleteClick() as "Delete". The name and the method pointer are
    // captured by value, as these parameters are gone by the time of a click.
    const auto popupButton = [this](void (TTaskEditor::*clicked)(), const QString &name,
                                    void (TForm1::*command)()) {
        connect(FEditor, clicked, this, [this, name, command] {
            RunCommand(name, [this, command] { (this->*command)(); });
        });
    };
    popupButton(&TTaskEditor::deleteClicked, QStringLiteral("Delete"), &TForm1::btnDeleteClick);
    popupButton(&TTaskEditor::duplicateClicked, QStringLiteral("Duplicate"),
                &TForm1::btnDuplicateClick);
    popupButton(&TTaskEditor::postponeClicked, QStringLiteral("Postpone"),
                &TForm1::btnPostponeClick);
    popupButton(&TTaskEditor::simulateClickClicked, QStringLiteral("Simulate click"),
                &TForm1::btnSimulateClickClick);
}

void TForm1::SelectPopupColourButton(qint32 status)
{
    FEditor->SelectPopupColourButton(status);
}

qint32 TForm1::GetPopupColourSelected() const
{
    return FEditor->GetPopupColourSelected();
}

void TForm1::Popup1Popup()
{
    FEditor->Popup1Popup();
}

void TForm1::btnOKpopupClick()
{
    FEditor->btnOKpopupClick();
}

void TForm1::btnCancelPopupClick()
{
    FEditor->btnCancelPopupClick();
}

} // namespace kelvra
