// The window's life: the start sequence at the first showing, the refresh,
// the sort buttons, and the save sequence when it closes.
#include "core/app/clock.h"
#include "core/app/deployment.h"
#include "core/app/filehelper.h"
#include "core/app/loghelper.h"
#include "core/app/prompt.h"
#include "core/dates/sorthelper.h"
#include "core/integration/launchfilehelper.h"
#include "core/integration/notificationhelper.h"
#include "core/integration/urlhelper.h"
#include "core/lang/langhelper.h"
#include "ui/commands/taskcommands.h"
#include "ui/desktop/reminderoptions.h"
#include "ui/drawer/drawermenu.h"
#include "ui/info/infopage.h"
#include "ui/lang/captions.h"
#include "ui/options/optionspage.h"
#include "ui/tasklist/tasklistview.h"
#include "ui/tutorial/formtutorial.h"
#include "ui/window/mainwindow.h"
#include "ui/window/taskfilekeeper.h"
#include "ui/window/windowfit.h"

#include "core/model/staletemporaries.h"
#include "core/model/tasklistsaver.h"
#include "core/model/taskmodel.h"
#include "core/model/undoredohelper.h"
#include "core/update/updatehelper.h"
#include "core/wizard/wizardtemplates.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <exception>

namespace kelvra {

namespace {

// How long the exit waits for a version check still on its way: its
// request gives up after a few network time-outs.
constexpr int UpdateCheckExitWaitMs = 10000;

} // namespace

void TForm1::ConnectLifecycle()
{
    connect(FPage.btnDue, &QPushButton::clicked, this, &TForm1::btnDueClick);
    connect(FPage.btnStart, &QPushButton::clicked, this, &TForm1::btnStartClick);
    connect(FPage.btnTasks, &QPushButton::clicked, this, &TForm1::btnTasksClick);
    connect(FPage.btnUndo, &QToolButton::clicked, this, &TForm1::btnUndoClick);
    connect(FInfoPage, &TInfoPage::checkUpdateClicked, this, &TForm1::btnCheckUpdateClick);
    connect(FInfoPage, &TInfoPage::siteLinkClicked, this, &TForm1::btnSiteLinkClick);

    connect(this, &TForm1::helpRequested, this, [] { LaunchFile(ManualFilePath()); });
    connect(this, &TForm1::refreshRequested, this,
            [this] { RunCommand(QStringLiteral("Refresh"), [this] { UpdateSortNotify(); }); });
    connect(this, &TForm1::saveRequested, this,
            [this] { RunCommand(QStringLiteral("Save"), [this] { SaveTaskFile(); }); });
    connect(this, &TForm1::netLoadRequested, this, [this] {
        RunCommand(QStringLiteral("Net load"), [this] {
            NetLoadFromFTP();
            UpdateSortNotify();
        });
    });
    connect(this, &TForm1::netSaveRequested, this, [this] {
        RunCommand(QStringLiteral("Net save"), [this] {
            NetSaveToFTP();
            UpdateSortNotify();
        });
    });

#ifndef QT_NO_SESSIONMANAGER
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, &TForm1::SessionEnding);
#endif
}

TForm1::~TForm1()
{
    // A window torn down without a close (the application told to quit)
    // still keeps what the user did.
    SaveStateOnce();
    AttachLogPane(nullptr, {});
    if (FCaptionTranslatorInstalled)
        QCoreApplication::removeTranslator(FCaptionTranslator);
}

bool TForm1::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QMainWindow::event(event);
}

void TForm1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // A window restored from the task bar is not a new showing.
    if (event->spontaneous())
        return;
    FClosing = false;
    FStateSaved = false;
    FormShow();
}

void TForm1::FormShow()
{
    if (!FFirstShow) {
        UpdateSortNotify();
        return;
    }
    // Queued, so the window paints before the start sequence keeps it busy.
    if (!FStartUpQueued) {
        FStartUpQueued = true;
        QMetaObject::invokeMethod(this, &TForm1::StartUpListView, Qt::QueuedConnection);
    }
}

void TForm1::FormActivate()
{
    // Only while the task page shows: on another page the focus stays with
    // the field the user was in.
    if (!FPage.ListView1->isVisible())
        return;
    FPage.ListView1->setFocus();
    const QAbstractItemModel *model = FPage.ListView1->model();
    QItemSelectionModel *selection = FPage.ListView1->selectionModel();
    if (model && selection && !selection->hasSelection() && model->rowCount() > 0)
        FPage.ListView1->setCurrentIndex(model->index(0, 0));
}

void TForm1::StartUpListView()
{
    FStartUpQueued = false;
    // Closed before the queued start came round: the next showing starts.
    if (!FFirstShow || FClosing)
        return;

    WriteLog(msgStartup, TLogLevel::INFO);
    FRunMarker.begin();
    // Before anything is written: no save of ours can be running yet.
    RemoveStaleTemporaries(StorageFolder());
    FTaskList->ResetColorFilter();
    PrepareStorageFiles();
    FInfoPage->SetVersionText(GetAppVersion());

    WriteLog(msgStartupSettings, TLogLevel::INFO);
    LoadSettingsAndShowInForm();
    QCoreApplication::processEvents();
    // The user may close the window whenever events run; what is not
    // loaded yet is then neither loaded nor saved.
    if (FClosing)
        return;

    WriteLog(msgStartupTasks, TLogLevel::INFO);
    if (FOptionsPage->AutoNetLoadSave())
        NetLoadFromFTP(false);
    else
        FFiles->LoadLocalTasks();
    FFiles->ListLoaded();
    QCoreApplication::processEvents();
    if (FClosing)
        return;

    WriteLog(msgStartupSorting, TLogLevel::INFO);
    WaitProcessingEvents(100);
    if (FClosing)
        return;
    SortTasks();
    UpdateSortNotify();
    FCommands->ListSettled();

    FFirstShow = false;
    WriteLog(msgStartupEnd, TLogLevel::INFO);
    ShowTutorial(this, false);
}

bool TForm1::SaveTaskFile()
{
    return FFiles->SaveTaskFile();
}

TTaskListSaver *TForm1::ListSaver() const
{
    return FFiles->Saver();
}

void TForm1::WaitProcessingEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void TForm1::PrepareStorageFiles()
{
    const std::optional<QStringList> lines = FOptions.wizardUrl.isEmpty()
                                                 ? kelvra::PrepareStorageFiles()
                                                 : kelvra::PrepareStorageFiles(FOptions.wizardUrl);
    if (!lines)
        return;
    // The design item stays first, as it is: it is what the chooser shows
    // between choices, and it follows the language.
    while (FPage.cmbWizard->count() > 1)
        FPage.cmbWizard->removeItem(FPage.cmbWizard->count() - 1);
    FPage.cmbWizard->addItems(*lines);
}

void TForm1::UpdateFormTitle()
{
    const QString title = QStringLiteral("Kelvra... ") + QString::number(TaskList().count()) +
                          QStringLiteral(" tasks");
    setWindowTitle(title);
    // As its design caption, so a language switch leaves the count in place.
    FDrawer->SetTitle(title);
    WriteLog(title, TLogLevel::INFO);
}

void TForm1::SortTasks()
{
    SortTaskList(TaskList(), FSortColumn, FSortAscending);
}

void TForm1::UpdateSortNotify()
{
    SortTasks();
    RebuildListViewFromData();
    UpdateFormTitle();
    CancelAllNotifications();
    // One reading of the clock for the whole look, so the horizon and the
    // tasks announced belong to the same day even at midnight.
    const QDate today = Today();
    NotifyDueTasksUntil(TaskList(), today, ReminderOptions->horizon(TermRuleInForce(), today));
}

void TForm1::btnDueClick()
{
    SortButtonClick(SortByDueDate);
}

void TForm1::btnStartClick()
{
    SortButtonClick(SortByStartDate);
}

void TForm1::btnTasksClick()
{
    SortButtonClick(SortByTitle);
}

void TForm1::SortButtonClick(qint32 column)
{
    // The title and the notifications stay as they are: only the order
    // changes.
    RunCommand(QStringLiteral("Sort"), [this, column] {
        const TSortChoice choice = FSortButtons.click(column);
        FSortColumn = choice.column;
        FSortAscending = choice.ascending;
        SortTasks();
        RebuildListViewFromData();
    });
}

void TForm1::btnUndoClick()
{
    RunCommand(QStringLiteral("Undo"), [this] { FCommands->UndoCommand(); });
}

void TForm1::btnCheckUpdateClick()
{
    FInfoPage->ShowLog();
    RunUpdateCheck(true);
}

void TForm1::btnSiteLinkClick()
{
    OpenURL(Deployment().programSite);
}

TNetSyncHooks TForm1::NetSyncHooks(bool refresh)
{
    TNetSyncHooks hooks{[this] { ShowWaitAnimation(); }, [this] { HideWaitAnimation(); },
                        [this] { FTaskList->ResetColorFilter(); },
                        [this] {
                            KeepCurrentTaskByContent();
                            UpdateSortNotify();
                        }};
    if (!refresh)
        hooks.updateSortNotify = nullptr;
    return hooks;
}

bool TForm1::NetLoadFromFTP(bool refresh)
{
    // The download replaces the task file: no background save meanwhile.
    const TTaskListSaver::THold hold(FFiles->Saver());
    const bool loaded = NetTransport() == TNetTransport::WebDav
                            ? kelvra::NetLoadFromWebDav(WebDavFields(), NetSyncHooks(refresh))
                            : kelvra::NetLoadFromFTP(IdFTP1, FtpFields(), NetSyncHooks(refresh));
    FFiles->NetLoadEnded(loaded);
    return loaded;
}

bool TForm1::NetSaveToFTP()
{
    // The upload saves the task file first.
    const TTaskListSaver::THold hold(FFiles->Saver());
    if (NetTransport() == TNetTransport::WebDav)
        return kelvra::NetSaveToWebDav(WebDavFields(), NetSyncHooks());
    return kelvra::NetSaveToFTP(IdFTP1, FtpFields(), NetSyncHooks());
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // The close always goes ahead, without a question.
    event->accept();
    FClosing = true;
    SaveStateOnce();
    QMainWindow::closeEvent(event);
}

void TForm1::SessionEnding()
{
    // The session manager may end the process as soon as this returns, so the
    // window closes (and saves) now.
    close();
}

void TForm1::SaveStateOnce()
{
    if (FStateSaved)
        return;
    FStateSaved = true;
    FormSaveState();
}

void TForm1::FormSaveState()
{
    if (FSettingsShown) {
        SaveSettingsShowedInForm();
        StoreMainWindowPlacement(this);
    }
    if (FFiles->IsLoaded()) {
        if (!FFiles->MayWriteTaskFile())
            WriteLog(QStringLiteral("Main: ") + TaskFilePath() +
                         QStringLiteral(" could not be read at start and is left as it is"),
                     TLogLevel::ERROR);
        else if (!FFiles->IsOnDisk())
            SaveTaskFile(); // a list the file already holds is not written again
        if (FOptionsPage->AutoNetLoadSave())
            NetSaveToFTP();
    }
    CancelAllNotifications();
    WaitForUpdateChecks(UpdateCheckExitWaitMs);
    FRunMarker.end();
}

} // namespace kelvra
