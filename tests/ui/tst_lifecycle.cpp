// The window's life: the start sequence, the refresh on a later showing, the
// closing paths and the save sequence, the options page against kelvra.ini,
// the error report of the application object and the single-instance guard.
#include "core/app/deployment.h"
#include "core/app/filehelper.h"
#include "core/app/loghelper.h"
#include "core/app/settingshelper.h"
#include "core/app/singleinstancehelper.h"
#include "core/integration/calendarhelper.h"
#include "core/integration/urlhelper.h"
#include "core/lang/langhelper.h"
#include "core/model/taskfile.h"
#include "core/model/tasklistsaver.h"
#include "core/model/taskmodel.h"
#include "core/model/undoredohelper.h"
#include "core/update/updatehelper.h"
#include "formsupport.h"
#include "tasksupport.h"
#include "testsession.h"
#include "testsupport.h"
#include "ui/tutorial/formtutorial.h"
#include "ui/window/application.h"
#include "ui/window/mainwindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <memory>
#include <stdexcept>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// Closes the modal tutorial whenever one shows, after noting how it opened;
// optionally ticks "Don't show again" first, as a user would.
class TutorialWatcher
{
public:
    TutorialWatcher()
    {
        // The timer fires in whichever event loop is running on this thread, a modal dialog's own
        // loop included, so the tutorial gets closed while the start sequence is still waiting for
        // it.
        QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
        m_timer.start(5);
    }

    // To be set before the window starts, since the tutorial opens during the start.
    bool tickDontShow = false;
    int shown = 0;
    // The values before any tutorial was seen are ones the first start does not expect (page 0,
    // the previous button disabled), so a check on them cannot pass by default.
    int page = -1;
    bool previousEnabled = true;
    QString nextText;

private:
    void look()
    {
        // The cast gives null when no modal widget is up and when the one that is up is something
        // else, so other dialogs are left alone.
        auto *tutorial = qobject_cast<TfrmTutorial *>(QApplication::activeModalWidget());
        if (!tutorial || !tutorial->isVisible())
            return;
        // Counts openings, not ticks: the dialog is rejected at the end of this same call and is
        // no longer the active modal widget at the next tick. The details below are overwritten by
        // each opening.
        ++shown;
        page = tutorial->CurrentPage();
        previousEnabled = tutorial->btnPrevious->isEnabled();
        nextText = tutorial->btnNext->text();
        // A click toggles the box, so one that is already ticked must be left alone. Clicking
        // rather than setting the state also sends the signals a user's click would.
        if (tickDontShow && !tutorial->chkDontShowTutorial->isChecked())
            tutorial->chkDontShowTutorial->click();
        tutorial->reject();
    }

    QTimer m_timer;
};

// The [Settings] section only: where the window was is tested with the window's look.
QStringList IniLines(const QString &path)
{
    QStringList lines = QString::fromUtf8(ReadAll(path)).split(QStringLiteral("\r\n"));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines.at(i).startsWith(QLatin1Char('['))) {
            lines.resize(i);
            break;
        }
    }
    // The line end that closes the file leaves an empty last piece after the split, and a blank
    // line before the next section does the same.
    while (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

// The options page in one line, for comparing with a table.
QString OptionsState(const TForm1 &f)
{
    // The boxes are written as 0 or 1. The server text is filled in last, so a percent sign with a
    // number in it is not taken for a place still to be filled.
    return QStringLiteral("notStarted=%1 completed=%2 auto=%3 calendar=%4 timeout=%5 server=%6")
        .arg(int(Control<QCheckBox>(f, "chkShowNotStarted")->isChecked()))
        .arg(int(Control<QCheckBox>(f, "chkShowCompleted")->isChecked()))
        .arg(int(Control<QCheckBox>(f, "chkAutoNetLoadSave")->isChecked()))
        .arg(int(Control<QCheckBox>(f, "chkCalendarSync")->isChecked()))
        .arg(Control<QSpinBox>(f, "edtTimeout")->value())
        .arg(Control<QLineEdit>(f, "edtFTPServr")->text());
}

// Counts whole lines that are equal to the text, not lines that contain it. The tests use it to
// tell one save or one start from two.
int CountOf(const QStringList &lines, const QString &text)
{
    return int(std::count(lines.begin(), lines.end(), text));
}

// Three tasks in due-date order, the middle one completed.
const QByteArray SampleTasks = "1\tDeposito memoria\t10/03/2025\t\t\r\n"
                               "0\tUdienza Rossi\t12/03/2025\t01/03/2025\t\r\n"
                               "5\tF24 mensile\t16/03/2025\t\t1m\r\n";

// The server choice and the WebDAV fields, untouched, at the end of the
// section.
const QStringList NetSyncKeys{"NetTransport=ftp", "WebDavURL=", "WebDavUser=", "WebDavPassword="};

} // namespace

// Each test runs between init() and cleanup() with a session, a home and recorders of its own. The
// usual course is to write kelvra.ini and tasks.tsv, call Start(), act on the window, close it,
// and read the files and the log back. Whatever the start is to find has to be in place before
// Start().
class TestLifecycle : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void init();
    void cleanup();

    void firstStartWithNoFiles();
    void startListsEveryTaskInTheCaption();
    void secondShowingOnlyRefreshes();
    void closingPathsSaveTheSame_data();
    void closingPathsSaveTheSame();
    void sessionEndSavesOnce();
    void optionsFromTheFileAndBack_data();
    void optionsFromTheFileAndBack();
    void tutorialFlagThroughTheSettings();
    void autoLoadWithoutServerListsTheLocalTasks();
    void commandsReachTheirTargets();
    void failedStartSavesNothingOverTheUsersFiles();
    void unreadableTaskFileIsNotOverwritten();
    void missingTaskFileOffersTheNewestBackup_data();
    void missingTaskFileOffersTheNewestBackup();
    void aChangeReachesTheFileSoonAfter();
    void exitLeavesTheFileOfAnUnchangedListAlone();
    void errorEscapingAHandlerIsReportedAndTheProgramGoesOn();
    void secondCopyEndsAtOnce();

private:
    void Start();
    QString Storage(const QString &name) const { return m_home->storage() + u'/' + name; }
    void WriteSettings(const QByteArray &settingsSection);

    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<PromptRecorder> m_prompt;
    std::unique_ptr<TutorialWatcher> m_tutorial;
    std::unique_ptr<TForm1> m_form;
    // The addresses the window asked to open, in order; the opener set in init() notes them here
    // instead of starting a browser.
    QList<QUrl> m_opened;
};

void TestLifecycle::init()
{
    // Renewed before anything else, so that the tutorial store and the address opener set further
    // down go into the session the test runs in.
    m_session.renew();
    m_home = std::make_unique<TempHome>();
    // The tests put their files in this folder before there is a window that could create it.
    QVERIFY(QDir().mkpath(m_home->storage()));
    m_prompt = std::make_unique<PromptRecorder>();
    m_tutorial = std::make_unique<TutorialWatcher>();
    // The application object installs this store into the session it
    // starts in; each test here runs in a fresh one.
    SetTutorialStore({ReadDontShowTutorial, WriteDontShowTutorial});
    m_opened.clear();
    // Answers true, so to the window every address counts as opened.
    SetUrlOpener([this](const QUrl &url) {
        m_opened << url;
        return true;
    });
}

// Runs after a failed test as well. The window goes first because closing it may still save files
// or ask something, and the home goes last so that such a save lands in the temporary folder and
// not elsewhere. A window the test has already dropped is simply null here.
void TestLifecycle::cleanup()
{
    m_form.reset();
    m_tutorial.reset();
    m_prompt.reset();
    m_home.reset();
}

// Makes the window and waits until its start sequence has ended. It cannot be used where the start
// is meant to fail, since IsStarted() then stays false and the wait would run out.
void TestLifecycle::Start()
{
    m_form = std::make_unique<TForm1>(nullptr, QuietStartOptions());
    m_form->show();
    // The start sequence, the tutorial included, runs inside this wait.
    QTRY_VERIFY_WITH_TIMEOUT(m_form->IsStarted(), 20000);
}

// Replaces the whole file with one [Settings] section. The argument is the lines below the header,
// each with its CRLF; an empty one leaves the header alone, which is a settings file without keys.
// Tests that need a second section write the file themselves.
void TestLifecycle::WriteSettings(const QByteArray &settingsSection)
{
    QVERIFY(WriteAll(Storage("kelvra.ini"), "[Settings]\r\n" + settingsSection));
}

void TestLifecycle::firstStartWithNoFiles()
{
    Start();
    TForm1 &f = *m_form;

    // Nothing is wrong on a first start: no box, one line.
    QVERIFY(m_prompt->messages.isEmpty());
    QVERIFY(m_prompt->questions.isEmpty());
    QVERIFY(
        LogMessages(QStringLiteral("INFO"))
            .contains(QStringLiteral("No task file yet: a new list starts at ") + TaskFilePath()));
    QCOMPARE(LogMessages(QStringLiteral("ERROR")), QStringList());
    // Without a settings file the time-out is 1000. A file that is there but lacks the key gives
    // 1500 instead, as a row of optionsFromTheFileAndBack_data() shows, so the two defaults must
    // not be merged.
    QCOMPARE(OptionsState(f),
             QStringLiteral("notStarted=0 completed=0 auto=0 calendar=0 timeout=1000 server="));
    QCOMPARE(f.windowTitle(), QStringLiteral("Kelvra... 0 tasks"));
    QCOMPARE(Control<QLabel>(f, "lblTitleDrawer")->text(), QStringLiteral("Kelvra... 0 tasks"));
    QCOMPARE(Control<QLabel>(f, "lblVersionInfo")->text(), GetAppVersion());
    QCOMPARE(Control<QTabWidget>(f, "TabControl1")->currentWidget(),
             Control<QWidget>(f, "TabItem1"));

    // The tutorial opened once, on its first page.
    QCOMPARE(m_tutorial->shown, 1);
    QCOMPARE(m_tutorial->page, 0);
    QVERIFY(!m_tutorial->previousEnabled);
    QCOMPARE(m_tutorial->nextText, QStringLiteral("Next"));

    // No download: the built-in templates, after the chooser's own entry.
    const QStringList builtIn =
        QString::fromUtf8(ReadAll(FixturePath("wizard/builtin.csv"))).split(QStringLiteral("\r\n"));
    // One entry for each line of the fixture and one more for the prompt at index 0, which is why
    // the first template is found at index 1.
    QCOMPARE(Control<QComboBox>(f, "cmbWizard")->count(), 1 + builtIn.size());
    // The prompt follows the language chosen at the start, so the expected text is picked by what
    // the language box shows.
    QCOMPARE(Control<QComboBox>(f, "cmbWizard")->itemText(0),
             Control<QComboBox>(f, "cmbLang")->currentText() == QStringLiteral("en")
                 ? QStringLiteral("Select and click")
                 : QStringLiteral("Seleziona e clicca"));
    QCOMPARE(Control<QComboBox>(f, "cmbWizard")->itemText(1), builtIn.first());
    QVERIFY(QFileInfo(Storage("kelvra.pdf")).size() > 0);

    // The start's own lines, in their order.
    const QStringList startup = {msgStartup, msgStartupSettings, msgStartupTasks, msgStartupSorting,
                                 msgStartupEnd};
    // Keeps the five start lines in the order they were logged and drops the rest. The comparison
    // then catches a line out of order, a missing one and a repeated one, which would make six.
    QStringList seen;
    for (const QString &message : LogMessages(QStringLiteral("INFO")))
        if (startup.contains(message))
            seen << message;
    QCOMPARE(seen, startup);
    QVERIFY(LogMessages(QStringLiteral("INFO"))
                .contains(QStringLiteral("No settings file yet, the defaults apply: ") +
                          SettingsFilePath()));

    f.btnQuitClick();
    // The order in which the keys are written when no file was there before. The list is compared
    // whole, so a new setting has to be added here and to the line count in
    // optionsFromTheFileAndBack().
    QCOMPARE(IniLines(Storage("kelvra.ini")),
             QStringList({"[Settings]", "ShowNotStarted=0", "ShowNotCompleted=0",
                          "FTPServer=", "FTPDir=", "FTPUser=", "FTPPassword=", "Timeout=1000",
                          "FTPAutoLoad=0", "CalendarSync=0", "DontShowTutorial=0", "CalendarURL=",
                          "CalendarUser=", "CalendarPassword=", "RemindDays=3", "TermRule=legal"}) +
                 NetSyncKeys);
    // With no task file to begin with, the exit creates one even though the list is empty.
    QVERIFY(QFileInfo::exists(Storage("tasks.tsv")));
    QCOMPARE(QFileInfo(Storage("tasks.tsv")).size(), 0);
}

void TestLifecycle::startListsEveryTaskInTheCaption()
{
    WriteSettings("ShowNotCompleted=0\r\nDontShowTutorial=1\r\n");
    QVERIFY(WriteAll(Storage("tasks.tsv"), SampleTasks));
    Start();
    QVERIFY(m_prompt->messages.isEmpty());
    QCOMPARE(m_tutorial->shown, 0);
    // The completed task is hidden from the list but counted.
    QVERIFY(!Control<QCheckBox>(*m_form, "chkShowCompleted")->isChecked());
    // Two rows against three tasks in the caption: the list view leaves the completed task out,
    // while the caption counts the whole task list.
    QCOMPARE(Control<QListView>(*m_form, "ListView1")->model()->rowCount(), 2);
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Kelvra... 3 tasks"));
    QCOMPARE(Control<QLabel>(*m_form, "lblTitleDrawer")->text(),
             QStringLiteral("Kelvra... 3 tasks"));
    QVERIFY(LogMessages(QStringLiteral("INFO")).contains(QStringLiteral("Kelvra... 3 tasks")));
}

void TestLifecycle::secondShowingOnlyRefreshes()
{
    WriteSettings("DontShowTutorial=0\r\n");
    QVERIFY(WriteAll(Storage("tasks.tsv"), SampleTasks));
    Start();
    QCOMPARE(m_tutorial->shown, 1);
    // The start reads the settings more than once, so the number of reads so far is noted and
    // compared later rather than expected to be 1.
    const int settingsReads = CountOf(LogMessages("INFO"), msgSettingsLoaded + SettingsFilePath());

    // Added behind the window's back and not saved. The caption can reach 4 only through the
    // refresh on showing, and a reload from the file would bring the count back to 3.
    TaskList().append(MakeTask(QStringLiteral("Nuovo")));
    m_form->hide();
    m_form->show();
    QTRY_COMPARE(m_form->windowTitle(), QStringLiteral("Kelvra... 4 tasks"));
    // Gives a start sequence that was wrongly begun again the time to leave its traces before the
    // checks that nothing more happened.
    QTest::qWait(150);
    QCOMPARE(CountOf(LogMessages("INFO"), msgStartupSettings), 1);
    QCOMPARE(CountOf(LogMessages("INFO"), msgSettingsLoaded + SettingsFilePath()), settingsReads);
    QCOMPARE(TaskList().count(), 4);
    QCOMPARE(m_tutorial->shown, 1);
}

// The number picks the case in the switch of the test below; all three ways out have to leave the
// same files.
void TestLifecycle::closingPathsSaveTheSame_data()
{
    QTest::addColumn<int>("path");
    QTest::newRow("title bar") << 0;
    QTest::newRow("esci") << 1;
    QTest::newRow("Ctrl+Q") << 2;
}

void TestLifecycle::closingPathsSaveTheSame()
{
    QFETCH(int, path);
    WriteSettings("Timeout=2500\r\nDontShowTutorial=1\r\nCalendarURL=https://dav.example/cal/\r\n");
    QVERIFY(WriteAll(Storage("tasks.tsv"), SampleTasks));
    Start();
    TForm1 &f = *m_form;
    // Two options are changed in the window alone, so their new values can get into the file only
    // through the save on closing.
    Control<QCheckBox>(f, "chkShowCompleted")->setChecked(true);
    Control<QLineEdit>(f, "edtFTPServr")->setText(QStringLiteral("ftp.studio.example"));

    switch (path) {
    case 0: {
        // Sent to the native window's object and not to the widget, which is the way a close from
        // the title bar comes in.
        QCloseEvent close;
        QApplication::sendEvent(f.windowHandle(), &close);
        break;
    }
    case 1:
        QTest::mouseClick(Control<QPushButton>(f, "btnQuit"), Qt::LeftButton);
        break;
    case 2:
        // A shortcut works only in the active window, so the key must not be sent before the
        // activation has taken effect.
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QTest::keyClick(&f, Qt::Key_Q, Qt::ControlModifier);
        break;
    }
    QVERIFY(!f.isVisible());

    // Keys that were in the file keep their place and the missing ones follow in the usual order.
    // That is why Timeout, DontShowTutorial and CalendarURL lead here, unlike after a first start.
    // The two changed options show as ShowNotCompleted=1 and the new FTPServer.
    QCOMPARE(IniLines(Storage("kelvra.ini")),
             QStringList({"[Settings]", "Timeout=2500", "DontShowTutorial=1",
                          "CalendarURL=https://dav.example/cal/", "ShowNotStarted=0",
                          "ShowNotCompleted=1", "FTPServer=ftp.studio.example",
                          "FTPDir=", "FTPUser=", "FTPPassword=", "FTPAutoLoad=0", "CalendarSync=0",
                          "CalendarUser=", "CalendarPassword=", "RemindDays=3", "TermRule=legal"}) +
                 NetSyncKeys);
    QCOMPARE(ReadAll(Storage("tasks.tsv")), SampleTasks);
    // Once per close: tearing the window down afterwards saves nothing more.
    m_form.reset();
    // Counted after the window is destroyed, so a second save made by the destructor would show as
    // 2.
    QCOMPARE(CountOf(LogMessages("INFO"), msgSettingsSaved + SettingsFilePath()), 1);
}

void TestLifecycle::sessionEndSavesOnce()
{
    WriteSettings("DontShowTutorial=1\r\n");
    QVERIFY(WriteAll(Storage("tasks.tsv"), SampleTasks));
    Start();
    // Due after the last sample task of 16/03/2025, so in due-date order it comes last and the
    // expected file is the sample with one line added.
    TaskList().append(MakeTask(QStringLiteral("Nuovo"), 1, QStringLiteral("20/03/2025")));

    m_form->SessionEnding();
    QVERIFY(!m_form->isVisible());
    QCOMPARE(ReadAll(Storage("tasks.tsv")), SampleTasks + "1\tNuovo\t20/03/2025\t\t\r\n");
    // The session end has already saved and hidden the window. A close that follows, and then the
    // destruction, must not save again, which the count of 1 checks.
    m_form->close();
    m_form.reset();
    QCOMPARE(CountOf(LogMessages("INFO"), msgSettingsSaved + SettingsFilePath()), 1);
}

// Each row holds the lines of the section as stored, the options page they should give in the form
// of OptionsState(), and lines that must be in the file after the close.
void TestLifecycle::optionsFromTheFileAndBack_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("saved");
    // The box takes 500 to 15000. A stored 50 is shown as 500 and 99999 as 15000, and the close
    // then writes the limited value back over the stored one.
    QTest::newRow("timeout below the box") << QByteArray("Timeout=50\r\n")
                                           << "notStarted=0 completed=0 auto=0 calendar=0 "
                                              "timeout=500 server="
                                           << QStringList{"Timeout=500"};
    QTest::newRow("timeout above the box") << QByteArray("Timeout=99999\r\n")
                                           << "notStarted=0 completed=0 auto=0 calendar=0 "
                                              "timeout=15000 server="
                                           << QStringList{"Timeout=15000"};
    QTest::newRow("no keys: timeout 1500") << QByteArray()
                                           << "notStarted=0 completed=0 auto=0 calendar=0 "
                                              "timeout=1500 server="
                                           << QStringList{"Timeout=1500", "DontShowTutorial=0"};
    // The key speaks of tasks not completed, but 1 ticks the box that shows the completed ones.
    // The row also checks that quotes around a stored value are taken off and not written back.
    QTest::newRow("ShowNotCompleted ticks mostra completati")
        << QByteArray("ShowNotCompleted=1\r\nShowNotStarted=1\r\nFTPServer=\"ftp.example\"\r\n")
        << "notStarted=1 completed=1 auto=0 calendar=0 timeout=1500 server=ftp.example"
        << QStringList{"ShowNotStarted=1", "ShowNotCompleted=1", "FTPServer=ftp.example"};
    // The word yes does not count as on, and the save turns it into a plain 0.
    QTest::newRow("CalendarSync=yes is false")
        << QByteArray("CalendarSync=yes\r\n")
        << "notStarted=0 completed=0 auto=0 calendar=0 timeout=1500 server="
        << QStringList{"CalendarSync=0"};
    // The address and the user are not part of the one-line state, so this row checks that they
    // survive the way from the file through the program and back.
    QTest::newRow("calendar account carried through")
        << QByteArray("CalendarSync=1\r\nCalendarURL=https://dav.example/c/\r\n"
                      "CalendarUser=avv.rossi\r\n")
        << "notStarted=0 completed=0 auto=0 calendar=1 timeout=1500 server="
        << QStringList{"CalendarSync=1", "CalendarURL=https://dav.example/c/",
                       "CalendarUser=avv.rossi"};
    QTest::newRow("tutorial flag kept")
        << QByteArray("DontShowTutorial=1\r\n")
        << "notStarted=0 completed=0 auto=0 calendar=0 timeout=1500 server="
        << QStringList{"DontShowTutorial=1"};
}

void TestLifecycle::optionsFromTheFileAndBack()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, shown);
    QFETCH(QStringList, saved);
    WriteSettings(stored);
    Start();
    QCOMPARE(OptionsState(*m_form), shown);
    // The calendar code has to agree with the box on the page, both being fed from the same file.
    QCOMPARE(CalendarSyncEnabled(), Control<QCheckBox>(*m_form, "chkCalendarSync")->isChecked());
    QCOMPARE(CalendarAccount().user,
             stored.contains("avv.rossi") ? QStringLiteral("avv.rossi") : QString());

    m_form->close();
    const QStringList lines = IniLines(Storage("kelvra.ini"));
    // Looks for the lines anywhere, since their place depends on which keys were stored.
    for (const QString &line : saved)
        QVERIFY2(lines.contains(line),
                 qPrintable(line + QStringLiteral(" not in ") + lines.join(QLatin1Char('|'))));
    // The header, 15 settings and the 4 keys of NetSyncKeys. A key that was stored must be
    // replaced and not written a second time, or the count would be higher.
    QCOMPARE(lines.size(), 20);
}

void TestLifecycle::tutorialFlagThroughTheSettings()
{
    m_tutorial->tickDontShow = true;
    Start();
    QCOMPARE(m_tutorial->shown, 1);
    m_form->close();
    QVERIFY(IniLines(Storage("kelvra.ini")).contains(QStringLiteral("DontShowTutorial=1")));
    // Dropped before the next Start(), which would otherwise build the second window while the
    // first one still exists.
    m_form.reset();

    // The next start leaves it closed, and quitting does not clear the flag.
    Start();
    // The watcher lives through both windows, so a total still at 1 means that the second start
    // opened no tutorial.
    QCOMPARE(m_tutorial->shown, 1);
    m_form->close();
    QVERIFY(IniLines(Storage("kelvra.ini")).contains(QStringLiteral("DontShowTutorial=1")));
}

void TestLifecycle::autoLoadWithoutServerListsTheLocalTasks()
{
    // Automatic transfer is on but no server is named: the start has to fall back on the local
    // file, and the exit must leave that file as it was.
    WriteSettings("FTPAutoLoad=1\r\nDontShowTutorial=1\r\n");
    QVERIFY(WriteAll(Storage("tasks.tsv"), SampleTasks));
    Start();
    QVERIFY(Control<QCheckBox>(*m_form, "chkAutoNetLoadSave")->isChecked());
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Kelvra... 3 tasks"));
    m_form->close();
    QCOMPARE(ReadAll(Storage("tasks.tsv")), SampleTasks);
}

void TestLifecycle::commandsReachTheirTargets()
{
    // Nothing listens at the version address: the forced check fails at once.
    QVERIFY(WriteAll(Storage("kelvra.ini"), "[Settings]\r\nDontShowTutorial=1\r\n[Deployment]\r\n"
                                            "VersionUrl=" +
                                                RefusedLocalUrl("versions/").toUtf8() + "\r\n"));
    QVERIFY(WriteAll(Storage("tasks.tsv"), SampleTasks));
    Start();
    TForm1 &f = *m_form;

    // The site button is on this page, so the page is brought to the front before the click.
    Control<QTabWidget>(f, "TabControl1")->setCurrentWidget(Control<QWidget>(f, "TabItem3"));
    QTest::mouseClick(Control<QToolButton>(f, "btnSiteLink"), Qt::LeftButton);
    QCOMPARE(m_opened, QList<QUrl>{QUrl(Deployment().programSite)});

    QTest::mouseClick(Control<QToolButton>(f, "btnCheckUpdate"), Qt::LeftButton);
    // Asking for the check by hand also opens the log, so that the user sees how it went.
    QVERIFY(Control<QCheckBox>(f, "chkShowLog")->isChecked());
    QVERIFY(Control<QPlainTextEdit>(f, "MemoLog")->isVisible());
    // The check runs on after the click returns. Waiting for its end keeps it from reaching into
    // the steps below.
    QVERIFY(WaitForUpdateChecks(20000));
    QVERIFY(LogMessages("INFO").contains(msgAppVersion + GetAppVersion()));

    // Each sort button starts descending, then alternates.
    QTest::mouseClick(Control<QPushButton>(f, "btnDue"), Qt::LeftButton);
    // Latest date first: 16/03, 12/03, 10/03. The notification that follows sorts again but must
    // keep the direction; the second click is what turns it round.
    QCOMPARE(Titles(TaskList()), QStringList({"F24 mensile", "Udienza Rossi", "Deposito memoria"}));
    f.UpdateSortNotify();
    QCOMPARE(TaskList().at(0).Title, QStringLiteral("F24 mensile"));
    QTest::mouseClick(Control<QPushButton>(f, "btnDue"), Qt::LeftButton);
    QCOMPARE(TaskList().at(0).Title, QStringLiteral("Deposito memoria"));

    // Undo puts the list back and the caption follows.
    TakeUndoSnapshot(TaskList());
    // The snapshot has to be taken before this removal, since it is what the undo brings back: the
    // caption goes from 3 to 2 and to 3 again.
    TaskList().removeAt(0);
    f.UpdateSortNotify();
    QCOMPARE(f.windowTitle(), QStringLiteral("Kelvra... 2 tasks"));
    QTest::mouseClick(Control<QToolButton>(f, "btnUndo"), Qt::LeftButton);
    QCOMPARE(f.windowTitle(), QStringLiteral("Kelvra... 3 tasks"));

    // The drawer's save writes the task file at once.
    TaskList().removeAt(2);
    QTest::mouseClick(Control<QPushButton>(f, "btnSave"), Qt::LeftButton);
    // The undo brought back the ascending order, so index 2 was the task of 16/03 and the expected
    // file is the sample cut off where that line begins. The file is read without a wait, so the
    // click must have written it before returning.
    QCOMPARE(ReadAll(Storage("tasks.tsv")), SampleTasks.left(SampleTasks.indexOf("5\tF24")));
}

void TestLifecycle::failedStartSavesNothingOverTheUsersFiles()
{
    const QByteArray settings = "[Settings]\r\nFTPServer=ftp.studio.example\r\n";
    QVERIFY(WriteAll(Storage("kelvra.ini"), settings));
    QVERIFY(WriteAll(Storage("tasks.tsv"), SampleTasks));
    // A manual that cannot be written ends the start at the storage step.
    QVERIFY(QFile::link(Storage("missing/elsewhere.pdf"), Storage("kelvra.pdf")));

    // Start() is not used, as it waits for a start that succeeds. Here the sign that the sequence
    // has ended is the one message box.
    m_form = std::make_unique<TForm1>(nullptr, QuietStartOptions());
    m_form->show();
    QTRY_COMPARE_WITH_TIMEOUT(m_prompt->messages.size(), 1, 20000);
    QVERIFY(m_prompt->messages.first().contains(QStringLiteral("kelvra.pdf")));
    // The log carries the same text as the box, with "Main: " before it.
    QVERIFY(LogMessages("ERROR").contains(QStringLiteral("Main: ") + m_prompt->messages.first()));
    QVERIFY(!m_form->IsStarted());
    QCOMPARE(m_tutorial->shown, 0);

    // Nothing was read, so the exit writes nothing over the user's files.
    m_form->close();
    // Compared byte for byte and not through IniLines(), so even a default added to the short file
    // would show.
    QCOMPARE(ReadAll(Storage("kelvra.ini")), settings);
    QCOMPARE(ReadAll(Storage("tasks.tsv")), SampleTasks);
}

void TestLifecycle::unreadableTaskFileIsNotOverwritten()
{
    WriteSettings("DontShowTutorial=1\r\n");
    // A task file that is there but cannot be read (a folder by that name,
    // since the tests may run with every permission).
    QVERIFY(QDir().mkpath(Storage("tasks.tsv")));
    Start();
    // The whole list is compared: exactly one box, and not the offer of a backup, which is for a
    // task file that is missing.
    QCOMPARE(m_prompt->messages,
             QStringList{QStringLiteral("Error loading from ") + TaskFilePath()});
    m_form->close();
    // No attempt to replace it, so no failure to report either.
    QCOMPARE(m_prompt->messages.size(), 1);
    QVERIFY(LogMessages("ERROR").contains(QStringLiteral("Main: ") + TaskFilePath() +
                                          QStringLiteral(" could not be read at start and is "
                                                         "left as it is")));
    QVERIFY(QFileInfo(Storage("tasks.tsv")).isDir());
}

void TestLifecycle::missingTaskFileOffersTheNewestBackup_data()
{
    QTest::addColumn<TPromptAnswer>("answer");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("restored") << TPromptAnswer::Yes
                              << QStringList({"Deposito memoria", "Udienza Rossi", "F24 mensile"});
    QTest::newRow("declined") << TPromptAnswer::No << QStringList();
    // Closing the question without an answer counts as declining it.
    QTest::newRow("cancelled") << TPromptAnswer::Cancel << QStringList();
}

void TestLifecycle::missingTaskFileOffersTheNewestBackup()
{
    QFETCH(TPromptAnswer, answer);
    QFETCH(QStringList, titles);
    WriteSettings("DontShowTutorial=1\r\n");
    // The task file is gone, its backups are not.
    QVERIFY(WriteAll(Storage("tasks_2025-03-01_09-00-00.tsv"), "1\tOlder\t01/03/2025\t\t\r\n"));
    // The later of the two dates, and the one with the three sample tasks. Had the other backup
    // been taken, the list would hold the single task "Older".
    QVERIFY(WriteAll(Storage("tasks_2025-03-02_18-30-00.tsv"), SampleTasks));
    // Set before the start, because the question comes up while Start() is waiting.
    m_prompt->answer = answer;
    Start();

    QCOMPARE(m_prompt->questions.size(), 1);
    QVERIFY(m_prompt->questions.first().startsWith(QStringLiteral("Error loading from ") +
                                                   TaskFilePath()));
    QVERIFY(m_prompt->questions.first().contains(QStringLiteral("tasks_2025-03-02_18-30-00.tsv")));
    // Restoring is the preselected answer.
    QCOMPARE(m_prompt->questionDefaults, QList<TPromptAnswer>{TPromptAnswer::Yes});
    QVERIFY(m_prompt->messages.isEmpty());
    QVERIFY(!LogMessages(QStringLiteral("ERROR")).filter(QStringLiteral("missing")).isEmpty());
    QCOMPARE(Titles(TaskList()), titles);
    // The backups stay as they were, whichever the answer.
    QCOMPARE(ReadAll(Storage("tasks_2025-03-02_18-30-00.tsv")), SampleTasks);
    // Checked while the window is still open: a restored list is in the task file at once, while
    // after a refusal the start creates no file.
    QCOMPARE(QFileInfo::exists(Storage("tasks.tsv")), answer == TPromptAnswer::Yes);
    if (answer == TPromptAnswer::Yes)
        QCOMPARE(ReadAll(Storage("tasks.tsv")), SampleTasks);
}

void TestLifecycle::aChangeReachesTheFileSoonAfter()
{
    // Completed tasks are shown here, so each of the three tasks has a row that can be selected.
    WriteSettings("DontShowTutorial=1\r\nShowNotCompleted=1\r\n");
    QVERIFY(WriteAll(Storage("tasks.tsv"), SampleTasks));
    Start();
    TForm1 &f = *m_form;
    QVERIFY(f.ListSaver());
    // The start itself changes nothing, so writes nothing.
    QTRY_VERIFY_WITH_TIMEOUT(!f.ListSaver()->isBusy(), 10000);
    // Read once the saver is idle, so a write the start had wrongly set off would be finished and
    // visible by now.
    QCOMPARE(ReadAll(Storage("tasks.tsv")), SampleTasks);
    QVERIFY(QDir(m_home->storage()).entryList({"tasks_*.tsv"}, QDir::Files).isEmpty());

    // A command, as the window runs it: the file follows without a save.
    f.SelectTaskRow(f.FindTaskIndexByID(TaskList().at(0).InternalID));
    f.DeleteSelectedRow();
    QCOMPARE(TaskList().count(), 2);
    // The write happens some time after the command, hence the wait. Both sides are worked out
    // again at each try, and the file has to match the list of two tasks.
    QTRY_COMPARE_WITH_TIMEOUT(ReadAll(Storage("tasks.tsv")), TaskFileBytes(TaskList()), 10000);
    // The file as this run found it was backed up first.
    const QStringList backups = QDir(m_home->storage()).entryList({"tasks_*.tsv"}, QDir::Files);
    // One backup, holding the three tasks as they were before the first write of this run.
    QCOMPARE(backups.size(), 1);
    QCOMPARE(ReadAll(Storage(backups.first())), SampleTasks);

    // The drawer's save and a change right after it: one writer at a time,
    // and the file ends as the list.
    TaskList().removeAt(0);
    // A change made directly in the list has to be announced to the window, here as after the next
    // removal.
    f.UpdateSortNotify();
    QTest::mouseClick(Control<QPushButton>(f, "btnSave"), Qt::LeftButton);
    // One task is left, and the save has written it by the time the click returns, so no wait is
    // needed.
    QCOMPARE(ReadAll(Storage("tasks.tsv")), TaskFileBytes(TaskList()));
    TaskList().removeAt(0);
    f.UpdateSortNotify();
    // The last task has just gone and its write may still be waiting or under way. The close has
    // to see it through, which leaves an empty file and not the one task saved before.
    m_form->close();
    QCOMPARE(ReadAll(Storage("tasks.tsv")), QByteArray());
}

void TestLifecycle::exitLeavesTheFileOfAnUnchangedListAlone()
{
    // Out of the list's order and with an ISO date: a rewrite would sort the
    // lines and store the date as dd/MM/yyyy, so any write shows.
    const QByteArray file = "1\tUdienza Rossi\t2025-03-12\t\t\r\n"
                            "1\tDeposito memoria\t10/03/2025\t\t\r\n";
    WriteSettings("DontShowTutorial=1\r\n");
    QVERIFY(WriteAll(Storage("tasks.tsv"), file));
    Start();
    // In memory the list is sorted, with 10/03 before 12/03, although the file has them the other
    // way round. Sorting at the start must therefore not count as a change to be saved.
    QCOMPARE(TaskList().at(0).Title, QStringLiteral("Deposito memoria"));
    m_form->close();
    QCOMPARE(ReadAll(Storage("tasks.tsv")), file);
    // A backup is made ahead of a write, so none may be there either.
    QVERIFY(QDir(m_home->storage()).entryList({"tasks_*.tsv"}, QDir::Files).isEmpty());
}

// Needs the application object made in main(), which reports what a handler throws; Qt's own event
// loop does not go on after an exception. No window is involved.
void TestLifecycle::errorEscapingAHandlerIsReportedAndTheProgramGoesOn()
{
    // A slot run by the event loop, and one run by a timer's signal.
    QObject context;
    // The context object ties the queued calls to this test: should a check end it early, they are
    // dropped along with the object.
    QTimer::singleShot(0, &context, [] { throw std::runtime_error("a queued call failed"); });
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout,
                     [] { throw std::invalid_argument("a slot failed"); });
    timer.start(1);
    int laterEvents = 0;
    // Due well after both failures. That it runs at all shows the event loop has survived them,
    // and by then both messages have been recorded.
    QTimer::singleShot(20, &context, [&] { ++laterEvents; });
    QTRY_COMPARE(laterEvents, 1);

    // In the order thrown: the call queued with no delay comes before the timer of 1 ms.
    QCOMPARE(m_prompt->messages, QStringList({QStringLiteral("a queued call failed"),
                                              QStringLiteral("a slot failed")}));
    const QStringList errors = LogMessages("ERROR");
    QVERIFY(errors.contains(QStringLiteral("Main: a queued call failed")));
    QVERIFY(errors.contains(QStringLiteral("Main: a slot failed")));
    // The timer that failed still works.
    QObject::disconnect(&timer, &QTimer::timeout, nullptr, nullptr);
    // Connected after the throwing slot was taken off, so this time the timer just counts,
    // bringing the total from 1 to 2.
    QObject::connect(&timer, &QTimer::timeout, [&] { ++laterEvents; });
    timer.start(1);
    QTRY_COMPARE(laterEvents, 2);
}

void TestLifecycle::secondCopyEndsAtOnce()
{
    // The copies talk to nothing: every address points where nobody listens.
    QVERIFY(WriteAll(Storage("kelvra.ini"),
                     "[Settings]\r\nDontShowTutorial=1\r\n[Deployment]\r\n"
                     "WizardUrl=" +
                         RefusedLocalUrl("wizard.csv").toUtf8() +
                         "\r\nVersionUrl=" + RefusedLocalUrl("versions/").toUtf8() + "\r\n"));
    QVERIFY(WriteAll(Storage("tasks.tsv"), SampleTasks));
    const QString lockPath = SingleInstanceLockPath();
    // The lock has to lie in the test's own home. Otherwise the copies started below could run
    // into a copy the user has open.
    QVERIFY(lockPath.startsWith(m_home->path()));

    QProcess first;
    first.setProgram(QStringLiteral(KELVRA_BINARY));
    first.start();
    QVERIFY(first.waitForStarted());
    // Up to the end of its start: the start logs the settings twice, and the
    // tutorial's look at them, the third line, comes after the start's last.
    QTRY_VERIFY_WITH_TIMEOUT(LogMessages("INFO").filter(SettingsFilePath()).size() >= 3 &&
                                 (LogMessages("INFO").contains(QStringLiteral("...startup end")) ||
                                  LogMessages("INFO").contains(QStringLiteral("...fine avvio"))),
                             30000);
    // Taken once the first copy has finished its start, because lines it was still writing would
    // later look like the second copy's.
    const QStringList logBefore = LogLines();

    QProcess second;
    second.setProgram(QStringLiteral(KELVRA_BINARY));
    second.start();
    // The second copy has to end by itself and with code 0: finding another one running is not an
    // error. The first must go on undisturbed, and the log must not have gained a line.
    QVERIFY(second.waitForFinished(15000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(first.state(), QProcess::Running);
    QCOMPARE(LogLines(), logBefore);

    // A copy that died without cleaning up does not lock the user out.
    first.kill();
    QVERIFY(first.waitForFinished());
    QVERIFY(QFileInfo::exists(lockPath));
    QProcess third;
    third.setProgram(QStringLiteral(KELVRA_BINARY));
    third.start();
    QVERIFY(third.waitForStarted());
    // The lock file begins with the process id of its holder, so the third copy's id there shows
    // that it took over the lock left by the first. This takes a moment, hence the wait.
    QTRY_VERIFY_WITH_TIMEOUT(ReadAll(lockPath).startsWith(QByteArray::number(third.processId())),
                             30000);
    QCOMPARE(third.state(), QProcess::Running);
    // Ended and waited for before cleanup() removes the home it is running in.
    third.kill();
    QVERIFY(third.waitForFinished());
}

// Written out instead of using QTEST_MAIN, which would make a plain QApplication, while these
// tests need the program's own application class and its error report.
int main(int argc, char *argv[])
{
    // The session of what runs before the test object and after it.
    kelvra::test::TestSession programSession;
    // Fixed before the application is made, so the results do not depend on the language of the
    // machine.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    TKelvraApplication app(argc, argv);
    // Made after the application and so destroyed before it, as the windows and timers it holds
    // require.
    TestLifecycle test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_lifecycle.moc"
