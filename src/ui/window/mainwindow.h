#pragma once

#include "core/app/runmarker.h"
#include "core/dates/sorthelper.h"
#include "core/sync/ftpclient.h"
#include "core/sync/netsync.h"
#include "ui/window/taskpage.h"

#include <QColor>
#include <QDateTime>
#include <QMainWindow>
#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace kelvra {

class TTermRule;

class TCaptionTranslator;
class TInputRouter;
class TTaskCommands;
class TFilterNotice;
class TColorFilterRect;
class TExportActions;
class TReminderOptions;
class TDrawerMenu;
class TInfoPage;
class TOptionsPage;
class TTaskEditor;
class TQtTranslations;
struct TLanguage;
class TWaitIndicator;
class TTaskFileKeeper;
class TTaskListSaver;
class TTaskListView;
struct TRowHit;
enum class TRowPart;
enum class TCommandId;

// What the window does on its own at start besides the start sequence. The
// program uses the defaults; tests turn off what would reach the network.
struct TStartOptions
{
    // The version check at creation (which itself runs on about one start
    // in nine).
    bool checkForUpdate = true;
    // Where a missing wizard file is fetched from; empty: the deployment's
    // address.
    QString wizardUrl;
};

// The program's one window: the task page, the options page, the Info page,
// the drawer of less frequent commands, the edit popup and the wait
// indicator. Its controls are its own; each carries its form name as its
// objectName, which is how anything outside finds it. The task list, the
// commands and the input routing are collaborators; the window's handlers
// forward to them under their form names.
class TForm1 : public QMainWindow
{
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr, TStartOptions options = {});
    ~TForm1() override;

    // --- operations ----------------------------------------------------
    // Show or hide the spinning indicator and let pending events run, so it
    // appears or goes at once (other handlers may run inside these calls).
    void ShowWaitAnimation();
    void HideWaitAnimation();

    void OpenDrawer();
    void CloseDrawer();
    bool IsDrawerOpen() const;
    // Shows a page of the tab control, sliding it in from the side it lies on.
    void SlideToPage(QWidget *page);

    // The help text saved when the window was created (the design language's).
    const QString &HelpText() const { return FHelpText; }

    // --- life cycle ----------------------------------------------------
    // The start sequence, run once at the first showing of the window.
    void StartUpListView();
    // True once the start sequence has run to its end.
    bool IsStarted() const { return !FFirstShow; }
    // Puts the wizard file and the manual in place and lists the templates.
    void PrepareStorageFiles();
    // Between the options page and kelvra.ini.
    void LoadSettingsAndShowInForm();
    void SaveSettingsShowedInForm();
    // "Kelvra... <count> tasks" in the caption and the drawer's title.
    void UpdateFormTitle();
    // Sorts the task list by the current sort key and direction.
    void SortTasks();
    // The task list through the server the options choose (FTP or WebDAV);
    // false when nothing was moved.
    // `refresh` false leaves the common refresh to the caller (the start,
    // which runs it once itself, so the due-today notice comes once).
    bool NetLoadFromFTP(bool refresh = true);
    bool NetSaveToFTP();
    TFtpFields FtpFields() const;
    TWebDavFields WebDavFields() const;
    TNetTransport NetTransport() const;
    TNetSyncHooks NetSyncHooks(bool refresh = true);
    // The save sequence: settings, task file, upload when automatic, the
    // notifications withdrawn. Run once when the window closes.
    void FormSaveState();
    // Writes the task file now (exit, "salva"), after any background save
    // under way has ended; false when the write failed.
    bool SaveTaskFile();
    // Saves the list in the background shortly after each change, once the
    // start has loaded it; null before.
    TTaskListSaver *ListSaver() const;

public slots:
    // The common refresh after every change: sort, rows, title,
    // notifications.
    void UpdateSortNotify();
    void btnDueClick();
    void btnStartClick();
    void btnTasksClick();
    void btnUndoClick();
    void btnCheckUpdateClick();
    void btnSiteLinkClick();
    void chkCalendarSyncChange();
    // Opens the CalDAV account dialog; an accepted account applies at once.
    void btnCalendarAccountClick();
    // The desktop session is ending: save now, as a close would.
    void SessionEnding();

    void btnShowPassClick();
    void chkShowLogChange();
    void cmbLangChange();

    // Drawer commands. Each announces its action through the signal below
    // and then closes the drawer, except help and quit, which leave it.
    void btnCloseDrawerClick();
    void btnHelpClick();
    void btnRefreshClick();
    void btnSaveClick();
    void btnNetLoadDrawerClick();
    void btnNetSaveDrawerClick();
    void btnHideCompletedDrawerClick();
    void btnDeleteCompletedDrawerClick();
    void btnShowTutorialClick();
    void btnQuitClick();

signals:
    void helpRequested();
    void refreshRequested();
    void saveRequested();
    void netLoadRequested();
    void netSaveRequested();
    void hideCompletedRequested();
    void deleteCompletedRequested();
    // After the switch: the messages, captions and help text are in place.
    void languageChanged(const QString &code);

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // --- the form: controls carry their form names as objectName ---------
    QWidget *layMain = nullptr;
    QTabWidget *TabControl1 = nullptr;
    QWidget *TabItem1 = nullptr;
    QWidget *TabItem2 = nullptr;
    QWidget *TabItem3 = nullptr;
    QToolButton *btnHamburger = nullptr;
    TWaitIndicator *AniIndicator1 = nullptr;

    // The task page's controls.
    TTaskPageControls FPage;

    void FormCreate();
    void FormShow();
    void FormActivate();
    void ConnectLifecycle();
    void SaveStateOnce();
    // Lets the window process its events for `ms` milliseconds, then returns.
    void WaitProcessingEvents(int ms);

    void BuildForm();
    void BuildOptionsPage();
    void BuildInfoPage();
    // The options page holds the live settings; the Info page the help
    // and the log.
    TOptionsPage *FOptionsPage = nullptr;
    TInfoPage *FInfoPage = nullptr;
    // The drawer of less frequent commands, sliding over the window.
    void BuildDrawer();
    TDrawerMenu *FDrawer = nullptr;
    void ConnectHandlers();
    void PlaceOverlays();
    void ApplyCodeCaptions();

    int FSortColumn = 0;
    bool FSortAscending = true;

    QString FHelpText;
    TCaptionTranslator *FCaptionTranslator = nullptr;
    bool FCaptionTranslatorInstalled = false;
    TQtTranslations *FQtTranslations = nullptr;

    TStartOptions FOptions;
    // Life cycle: the start sequence is still to run (or did not finish).
    bool FFirstShow = true;
    bool FStartUpQueued = false;
    // The window is closing, or closed, and its state has been saved.
    bool FClosing = false;
    bool FStateSaved = false;
    // What the start put into the window, and so what the exit may write
    // back: settings not shown are not saved over the user's file.
    bool FSettingsShown = false;
    // The task file: its load, its background save, whether it may be
    // written over.
    std::unique_ptr<TTaskFileKeeper> FFiles;
    // Notes this run, so the next start tells whether it ended normally.
    TRunMarker FRunMarker;

    // The FTP client of the task list's load and save, and how many of
    // those are running (a second one may start while the first transfers,
    // and the spinner stays up until the outer one ends).
    TFtpClient IdFTP1;
    int FWaitDepth = 0;

    // The three sort buttons' own direction toggles.
    TSortButtons FSortButtons;
    void SortButtonClick(qint32 column);

    // ===== Task list rows (mainwindow_rows.cpp, forwarding to FTaskList) ===
    // Building the rows, the show filters, the colour filter, and going from
    // a row to its task and back.
public:
    // The colour filter: -1 for none, else the one status shown.
    qint32 ColorFilterIndex() const;

    // Rebuilds every row from the task list, focuses the list and makes the
    // first row current when none is.
    void RebuildListViewFromData();
    // Fits the rows' parts to the list's current width.
    void ResizeText2Width();
    // The rows' default text colour: the list palette's text colour.
    QColor ListDefaultTextColor() const;

    // Rows below are the list's shown rows (after the search box's filter).
    // The task-list index of the task on the current row, or -1.
    qint32 SelectedTaskIndex() const;
    // The index of the first task with that identity, or -1.
    qint32 FindTaskIndexByID(qint64 id) const;
    // The first row showing task `index`, or -1 when no row shows it.
    qint32 RowOfTask(qint32 index) const;
    // Makes the row of task `index` current, selected and visible; does
    // nothing when no row shows it.
    void SelectTaskRow(qint32 index);
    // The same for the task with that identity.
    void SelectTaskByID(qint64 id);
    // A list loaded anew holds new identities: the next rebuild makes
    // current the task with the current row's title and due date.
    void KeepCurrentTaskByContent();
    // The task-list index of the task on the row under a point of the
    // window, or -1.
    qint32 TaskIndexAtPoint(QPoint windowPoint) const;

    // For clicks on the rows: points and rectangles in ListView1's viewport.
    TRowHit hitTestRow(QPoint viewportPoint) const;
    QRect squareRect(int row) const;
    QRect buttonRect(int row) const;

public slots:
    void chkShowCompletedChange();
    void chkShowNotStartedChange();

private:
    void SetUpTaskRows();
    // The rows, their filters and the selection by identity.
    TTaskListView *FTaskList = nullptr;
    // ===== end of task list rows ==========================================

    // ===== Task commands and input (mainwindow_commands.cpp, forwarding to
    // FCommands and FInput) =================================================
    // Every command works on the task list in memory: an undo snapshot
    // first, the change, the calendar where the command mirrors it, then the
    // refresh. None writes the task file.
public:
    // On the selected task; with none, nothing happens.
    void DeleteSelectedRow();
    // Asks how far and postpones the selected task; `row` is not read.
    void PostPoneSelectedRow(qint32 row);
    void ClickOnSquareColour();
    // A calendar of their own for the selected task's due or start date.
    void OpenDueDatePicker();
    void OpenStartDatePicker();
    // A date picked in `sender`, a task date picker, for the selected task.
    void DateEditChangeDueDate(QObject *sender);
    void DateEditChangeStartDate(QObject *sender);
    // A click on the coloured square of task `index`.
    void ClickOnListSquare(qint32 index);
    // Runs a command of the window through the one boundary that reports a
    // failure and leaves the task list as it was; false when it failed.
    bool RunCommand(TCommandId id);
    bool RunCommand(const QString &name, const std::function<void()> &action);
    // The identity of the task on the current row, or 0.
    qint64 CurrentTaskID() const;
    // The notice shown when the show filters hide a task just saved.
    TFilterNotice *FilterNotice() const;
    // The wizard's title dialog closed with `modalResult` (a QDialog code).
    void OnInputQueryAddWizard_Close(int modalResult, const QStringList &values);

public slots:
    void btnAddClick();
    void btnDeleteClick();
    void btnDuplicateClick();
    void btnPostponeClick();
    void btnSimulateClickClick();
    void btnHideShowCompletedClick();
    void btnTodayClick();
    void cmbWizardClosePopup();

private:
    void ConnectCommands();
    TTaskCommands *FCommands = nullptr;

    // ===== Terms (mainwindow_terms.cpp) ===================================
public:
    // The rule the options page has chosen.
    const TTermRule &TermRuleInForce() const;
    // The options page chose another rule: the date pickers follow it.
    void cmbTermRuleChange();
    // Shows the fields of the chosen server only.
    void cmbNetTransportChange();

private:
    // Shows the steps `line` makes before anything is created; true when the
    // user confirmed them, with the base date and exempt choice they ended on.
    bool ConfirmWizardSteps(const QString &line, QDate &baseDate, bool &exempt);

    // ===== Edit popup (mainwindow_popup.cpp) ==============================
public:
    void SelectPopupColourButton(qint32 status);
    qint32 GetPopupColourSelected() const;

public slots:
    void Popup1Popup();
    void btnOKpopupClick();
    void btnCancelPopupClick();

private:
    // The task editor: the popup and what it is editing.
    void ConnectPopup();
    TTaskEditor *FEditor = nullptr;

    // ===== Keyboard, mouse and gestures (forwarding to FInput) ============
public:
    // The list's search box, or null.
    QLineEdit *FindListSearchBox() const;
    // Appends typed text to the search box and moves the typing there.
    void TypeIntoListSearch(const QString &c);
    // A click on shown row `row`, on its part `part`.
    void ListView1ItemClickEx(int row, TRowPart part);
    void ListView1Change();
    // The list was pulled down past its top.
    void ListView1PullRefresh();

private:
    void ConnectInput();
    // Shows the Info page with the help.
    void ShowHelpPage();
    TInputRouter *FInput = nullptr;

    // ===== Reminders, print and export (mainwindow_desktop.cpp) ===========
public:
    // The tasks the list shows (every filter and the search applied), in
    // row order.
    QList<TTaskItem> VisibleTasks() const;
    // The filters in force, in words in the window's language; empty: none.
    QString FilterDescription() const;

private:
    TReminderOptions *ReminderOptions = nullptr; // on the options page
    TExportActions *ExportActions = nullptr;     // the menu of the drawer's button
    QPushButton *btnExportDrawer = nullptr;
    void SetUpDesktop();
    // Imported tasks join the list as one change the user can undo.
    void AddImportedTasks(const QList<TTaskItem> &tasks);
    // The language chosen in the language list.
    const TLanguage &WindowLanguage() const;
};

} // namespace kelvra
