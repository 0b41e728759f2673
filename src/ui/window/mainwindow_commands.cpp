// The window's side of its commands and of the keys and the mouse: it
// builds the two collaborators over the task page's controls and forwards
// its handlers to them.
#include "core/app/clock.h"
#include "ui/commands/inputrouter.h"
#include "ui/commands/taskcommands.h"
#include "ui/options/optionspage.h"
#include "ui/tasklist/tasklistview.h"
#include "ui/widgets/choosercombobox.h"
#include "ui/window/mainwindow.h"

#include <QComboBox>
#include <QDateEdit>
#include <QToolButton>

namespace kelvra {

// Wires the toolbar, the drawer's two requests about completed tasks and the wizard chooser to
// FCommands, and hands list and search events to FInput. ConnectCommands has to run before
// ConnectInput, which passes the FCommands pointer by value, and both need the list, editor and
// options page to exist already. FCommands reaches back to FInput through a callback that reads
// the member only when called, so that later creation does no harm. The forwarding methods use
// both pointers unchecked.
void TForm1::ConnectCommands()
{
    // The callbacks are matched by position. Several take nothing and return nothing, so swapping
    // UpdateSortNotify with SortTasks would still compile but run the wrong one. The lambda around
    // NetLoadFromFTP drops its bool result.
    FCommands = new TTaskCommands(
        this, FTaskList, FEditor, FOptionsPage, FPage.DateEdit1, FPage.cmbWizard,
        {[this] { UpdateSortNotify(); }, [this] { SortTasks(); }, [this] { UpdateFormTitle(); },
         [this](const QString &line, QDate &baseDate, bool &exempt) {
             // baseDate and exempt are references, so whatever ConfirmWizardSteps writes to them
             // reaches the caller along with the returned bool.
             return ConfirmWizardSteps(line, baseDate, exempt);
         },
         [this] { FInput->ListClickAgain(); }, [this] { ShowHelpPage(); },
         [this] { NetLoadFromFTP(); }, [this] { NetSaveToFTP(); }, [this] { btnQuitClick(); }});
    connect(FPage.btnAdd, &QToolButton::clicked, this, [this] { RunCommand(TCommandId::Add); });
    connect(FPage.btnHideShowCompleted, &QToolButton::clicked, this,
            [this] { RunCommand(TCommandId::ToggleCompleted); });
    connect(FPage.btnToday, &QToolButton::clicked, this, &TForm1::btnTodayClick);
    // The drawer's "hide completed" hides them; showing them again is the
    // toolbar's toggle, F7 or the options page.
    connect(this, &TForm1::hideCompletedRequested, this, [this] {
        // Passes a fixed false instead of toggling, so asking twice leaves completed tasks hidden.
        RunCommand(QStringLiteral("Hide completed"),
                   [this] { FOptionsPage->SetShowCompleted(false); });
    });
    connect(this, &TForm1::deleteCompletedRequested, this, [this] {
        RunCommand(QStringLiteral("Delete completed"),
                   [this] { FCommands->DeleteCompletedTasks(); });
    });
    // The entry is chosen only after the list has closed: read it then.
    if (auto *chooser = qobject_cast<TChooserComboBox *>(FPage.cmbWizard))
        connect(chooser, &TChooserComboBox::popupClosed, this, &TForm1::cmbWizardClosePopup,
                Qt::QueuedConnection);
}

void TForm1::ConnectInput()
{
    // The order here is the page number the router uses: 0 gives TabItem1, 2 gives TabItem3. The
    // lambda keeps its own copy because this local is gone once the method returns, and value()
    // yields a null pointer for a number outside 0 to 2 instead of asserting.
    const QList<QWidget *> pages{TabItem1, TabItem2, TabItem3};
    FInput = new TInputRouter(this, FPage.ListView1, FPage.edtSearch, FTaskList, FCommands, FEditor,
                              {[this] { btnQuitClick(); }, [this] { return IsDrawerOpen(); },
                               [this] { CloseDrawer(); }, [this] { UpdateFormTitle(); },
                               [this, pages](int page) { SlideToPage(pages.value(page)); },
                               [this] { NetLoadFromFTP(); }});
}

bool TForm1::RunCommand(TCommandId id)
{
    return FCommands->RunCommand(id);
}

bool TForm1::RunCommand(const QString &name, const std::function<void()> &action)
{
    return FCommands->RunCommand(name, action);
}

void TForm1::btnAddClick()
{
    FCommands->btnAddClick();
}

void TForm1::DeleteSelectedRow()
{
    FCommands->DeleteSelectedRow();
}

void TForm1::btnDeleteClick()
{
    FCommands->btnDeleteClick();
}

void TForm1::btnDuplicateClick()
{
    FCommands->btnDuplicateClick();
}

void TForm1::PostPoneSelectedRow(qint32 row)
{
    // The row has no effect: calling with 0 or with 5 makes the same call, and FCommands settles
    // which task is meant.
    Q_UNUSED(row);
    FCommands->PostPoneSelectedRow();
}

void TForm1::btnPostponeClick()
{
    FCommands->btnPostponeClick();
}

void TForm1::ClickOnSquareColour()
{
    FCommands->ClickOnSquareColour();
}

void TForm1::btnSimulateClickClick()
{
    FCommands->btnSimulateClickClick();
}

void TForm1::ClickOnListSquare(qint32 index)
{
    FCommands->ClickOnListSquare(index);
}

void TForm1::OpenDueDatePicker()
{
    // True stands for the due date and false for the start date, here and in ChangeTaskDate, so
    // the open and change handlers of one date must pass the same flag.
    FCommands->OpenTaskDatePicker(true);
}

void TForm1::OpenStartDatePicker()
{
    FCommands->OpenTaskDatePicker(false);
}

void TForm1::DateEditChangeDueDate(QObject *sender)
{
    FCommands->ChangeTaskDate(sender, true);
}

void TForm1::DateEditChangeStartDate(QObject *sender)
{
    FCommands->ChangeTaskDate(sender, false);
}

void TForm1::btnHideShowCompletedClick()
{
    // Takes the same RunCommand path as a click on the toolbar's button.
    RunCommand(TCommandId::ToggleCompleted);
}

void TForm1::btnTodayClick()
{
    FCommands->btnTodayClick();
}

void TForm1::cmbWizardClosePopup()
{
    FCommands->cmbWizardClosePopup();
}

void TForm1::OnInputQueryAddWizard_Close(int modalResult, const QStringList &values)
{
    FCommands->OnInputQueryAddWizard_Close(modalResult, values);
}

QLineEdit *TForm1::FindListSearchBox() const
{
    // The same field that ConnectInput gives to FInput.
    return FPage.edtSearch;
}

void TForm1::TypeIntoListSearch(const QString &c)
{
    FInput->TypeIntoListSearch(c);
}

void TForm1::ListView1ItemClickEx(int row, TRowPart part)
{
    FInput->ListView1ItemClickEx(row, part);
}

void TForm1::ListView1Change()
{
    FInput->ListView1Change();
}

void TForm1::ListView1PullRefresh()
{
    FInput->ListView1PullRefresh();
}

} // namespace kelvra
