// Keys, clicks and gestures on the task list and the window: which of them
// reaches which command, and the guards that keep one action from counting
// twice.
#include "core/app/clock.h"
#include "core/app/loghelper.h"
#include "core/lang/langhelper.h"
#include "testsession.h"
#include "testsupport.h"
#include "ui/dialogs/taskdatepicker.h"
#include "ui/window/application.h"
#include "windowfixture.h"
#include "windowsupport.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointingDevice>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

using namespace kelvra;
using namespace kelvra::test;

// Drives a window with simulated keys, clicks, touches and wheel events, then checks what changed
// in the tasks, the panes and the popup. Qt Test runs init() and cleanup() around each test
// function and each data row, so a window is started and stopped every time and nothing carries
// over between rows. The tests share m_window, whose settable time lets them step across a time
// limit without waiting. The keyboard table reads the window through State() before and after one
// key and compares the difference, while the other tests check single controls directly. Loads and
// saves are recognised by the missing-credentials message they leave in the window.
class TestListInput : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void init();
    void cleanup();

    // Qt Test pairs this with keysReachTheirCommands() by the _data suffix, so the two names must
    // change together.
    void keysReachTheirCommands_data();
    void keysReachTheirCommands();
    void ctrlLetGoBeforeTheLetterStillCounts();
    void returnThatSavedThePopupIsNotAClickOnTheList();
    void ellipsisThenCancelThenClicksAct();
    void escapeAfterEllipsisThenSquareClickOnlySelects();
    void rightButtonOpensThePopupOnlyOnARow();
    void escapeClosesTheDrawerAndClearsTheSearch();
    void typingOnTheListFillsTheSearchBox();
    void keyReleasesAnywhereInTheWindow();
    void pullingTheListDownReloads_data();
    void pullingTheListDownReloads();

private:
    // What the keys can change, one "name=value" per part.
    QStringList State(TForm1 &f, const PopupWatcher &popup, int help);

    // Lives as long as the test object but is started and stopped around each test. Declared after
    // m_session, it is also destroyed before it.
    WindowFixture m_window;
};

// The time is set before start(), so the window never sees the real clock. The tasks in these
// tests fall between 11 and 30 March 2026, all after this moment.
void TestListInput::init()
{
    m_session.renew();
    m_window.now = QDateTime(QDate(2026, 3, 10), QTime(9, 30));
    QVERIFY(m_window.start());
}

// A failed QCOMPARE returns from the test function at once, so the window is stopped here and not
// at the end of each test.
void TestListInput::cleanup()
{
    m_window.stop();
}

// The name in front of each value keeps the parts distinct: without it, one popup and one query
// would both read "1" and the caller's search by text would confuse them. The order of the parts
// matters too, because the expected lists in the key table follow it.
QStringList TestListInput::State(TForm1 &f, const PopupWatcher &popup, int help)
{
    // The picker may not exist yet, in which case findChild() returns null and the part reads
    // "picker=0", the same as for a hidden one.
    const auto *picker = f.findChild<TTaskDatePicker *>();
    return {QStringLiteral("tasks=") + TaskStates(),
            QStringLiteral("tab=%1").arg(Control<QTabWidget>(f, "TabControl1")->currentIndex()),
            QStringLiteral("notStarted=%1")
                .arg(int(Control<QCheckBox>(f, "chkShowNotStarted")->isChecked())),
            QStringLiteral("completed=%1")
                .arg(int(Control<QCheckBox>(f, "chkShowCompleted")->isChecked())),
            QStringLiteral("popups=%1").arg(popup.opened),
            QStringLiteral("queries=%1").arg(m_window.prompt().queries.size()),
            QStringLiteral("picker=%1").arg(int(picker && picker->isVisible())),
            QStringLiteral("ftp=%1").arg(PaneLines(f).count(msgMissingFtpCredentials)),
            QStringLiteral("help=%1").arg(help),
            QStringLiteral("search=") + Control<QLineEdit>(f, "edtSearch")->text()};
}

// Each row gives a key, its modifiers and the State() parts that must differ afterwards, written
// with their new values and in State() order. An empty list means that the key must change nothing
// State() looks at.
void TestListInput::keysReachTheirCommands_data()
{
    // Key and modifiers travel as plain int and are cast back to their Qt types when the key is
    // sent.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("changes");

    // The rows show B, then A, out of date order; B is current. The undo
    // history holds one snapshot, of A alone.
    const int none = Qt::NoModifier;
    const int ctrl = Qt::ControlModifier;
    const int keypad = Qt::KeypadModifier;
    // The new task comes first, ahead of A and B, which are now in date order, and its popup opens
    // at once.
    const QStringList added{"tasks=task:1,A:1,B:1", "popups=1"};
    // B goes from 1 to 2 and the refresh then sorts by date, so "B:1,A:1" becomes "A:1,B:2".
    QTest::newRow("Return") << int(Qt::Key_Return) << none << QStringList{"tasks=A:1,B:2"};
    QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << ctrl << QStringList{"tasks=A:1,B:2"};
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << keypad << QStringList{"tasks=A:1,B:2"};
    QTest::newRow("Delete") << int(Qt::Key_Delete) << none << QStringList{"tasks=A:1"};
    QTest::newRow("F1") << int(Qt::Key_F1) << none << QStringList{"tab=2", "help=1"};
    QTest::newRow("F2") << int(Qt::Key_F2) << none << QStringList{"popups=1"};
    QTest::newRow("F3") << int(Qt::Key_F3) << none << added;
    QTest::newRow("Shift+F3") << int(Qt::Key_F3) << int(Qt::ShiftModifier) << added;
    QTest::newRow("F4") << int(Qt::Key_F4) << none << QStringList{"popups=1"};
    // No task changes here. Only the order does, from "B:1,A:1" to "A:1,B:1", which is why the
    // rows start out of date order: otherwise a refresh would leave no trace.
    QTest::newRow("F5") << int(Qt::Key_F5) << none << QStringList{"tasks=A:1,B:1"};
    QTest::newRow("F6") << int(Qt::Key_F6) << none << QStringList{"notStarted=1"};
    QTest::newRow("F7") << int(Qt::Key_F7) << none << QStringList{"completed=1"};
    QTest::newRow("F8") << int(Qt::Key_F8) << none << QStringList{"queries=1"};
    QTest::newRow("F9") << int(Qt::Key_F9) << none << QStringList{"picker=1"};
    QTest::newRow("F10") << int(Qt::Key_F10) << none << QStringList{"picker=1"};
    QTest::newRow("F11") << int(Qt::Key_F11) << none << added;
    // The load refreshes the rows even when it has nothing to load.
    QTest::newRow("Ctrl+L") << int(Qt::Key_L) << ctrl << QStringList{"tasks=A:1,B:1", "ftp=1"};
    QTest::newRow("Ctrl+S") << int(Qt::Key_S) << ctrl << QStringList{"ftp=1"};
    // An additional Shift or Alt stops a Ctrl shortcut from acting, whereas Shift+F3 above still
    // adds a task.
    QTest::newRow("Ctrl+Shift+S") << int(Qt::Key_S) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                  << QStringList();
    QTest::newRow("Ctrl+Alt+L") << int(Qt::Key_L) << int(Qt::ControlModifier | Qt::AltModifier)
                                << QStringList();
    QTest::newRow("Ctrl+Z") << int(Qt::Key_Z) << ctrl << QStringList{"tasks=A:1"};
    QTest::newRow("Ctrl+plus") << int(Qt::Key_Plus) << ctrl << added;
    QTest::newRow("Ctrl+equal (US plus key)") << int(Qt::Key_Equal) << ctrl << added;
    // The keypad's plus and minus carry KeypadModifier and do nothing with Ctrl, unlike the keypad
    // Enter, which acts as Return does.
    QTest::newRow("Ctrl+keypad plus") << int(Qt::Key_Plus) << (ctrl | keypad) << QStringList();
    QTest::newRow("Ctrl+minus") << int(Qt::Key_Minus) << ctrl << QStringList{"tasks=A:1"};
    QTest::newRow("Ctrl+keypad minus") << int(Qt::Key_Minus) << (ctrl | keypad) << QStringList();
    QTest::newRow("Ctrl+2") << int(Qt::Key_2) << ctrl << QStringList{"tab=1"};
    QTest::newRow("Ctrl+3") << int(Qt::Key_3) << ctrl << QStringList{"tab=2"};
    QTest::newRow("Ctrl+Shift+3") << int(Qt::Key_3) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                  << QStringList();
    QTest::newRow("typing") << int(Qt::Key_U) << none << QStringList{"search=u"};
    QTest::newRow("Ctrl+U types nothing") << int(Qt::Key_U) << ctrl << QStringList();
}

// Reports only the parts that differ between two State() readings, so a row fails both when its
// command is missed and when the key has a side effect the row doesn't list.
void TestListInput::keysReachTheirCommands()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QStringList, changes);
    TForm1 &f = m_window.form();
    const TTaskItem a = DatedTask("A", 1, "12/03/2026", "");
    const TTaskItem b = DatedTask("B", 1, "20/03/2026", "");
    ShowTasks(f, {b, a});
    TTaskList before;
    before.append(a);
    // Has to follow ShowTasks(), which leaves the undo history empty. The snapshot holds A alone,
    // so an undo shows as B disappearing.
    TakeUndoSnapshot(before);
    int help = 0;
    connect(&f, &TForm1::helpRequested, &f, [&help] { ++help; });
    PopupWatcher popup(f);
    const QStringList start = State(f, popup, help);

    QTest::keyClick(Control<QListView>(f, "ListView1"), Qt::Key(key),
                    Qt::KeyboardModifiers(modifiers));
    QStringList changed;
    // A part counts as changed when its exact text was not there at the start: "help=1" is kept
    // because the first reading held "help=0".
    for (const QString &part : State(f, popup, help))
        if (!start.contains(part))
            changed << part;
    QCOMPARE(changed, changes);
}

// The command needs Ctrl at the press only. Each press and release pair must add exactly one
// message, whatever modifiers the release reports, so the count goes from 1 to 2.
void TestListInput::ctrlLetGoBeforeTheLetterStillCounts()
{
    TForm1 &f = m_window.form();
    ShowTasks(f, {DatedTask("A", 1, "12/03/2026", "")});
    QTest::keyPress(Control<QListView>(f, "ListView1"), Qt::Key_S, Qt::ControlModifier);
    QTest::keyRelease(Control<QListView>(f, "ListView1"), Qt::Key_S, Qt::NoModifier);
    QCOMPARE(PaneLines(f).count(msgMissingFtpCredentials), 1);
    // And Shift pressed only as the letter comes up adds nothing to it.
    QTest::keyPress(Control<QListView>(f, "ListView1"), Qt::Key_S, Qt::ControlModifier);
    QTest::keyRelease(Control<QListView>(f, "ListView1"), Qt::Key_S,
                      Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(PaneLines(f).count(msgMissingFtpCredentials), 2);
}

void TestListInput::returnThatSavedThePopupIsNotAClickOnTheList()
{
    TForm1 &f = m_window.form();
    ShowTasks(f, {DatedTask("Udienza", 1, "20/03/2026", "")});
    PopupWatcher popup(f);
    popup.inside = [](TPopup1 &p) {
        p.edtItem->setText(QStringLiteral("Udienza Rossi"));
        // Only the press is sent. It saves and closes the popup, leaving the release to arrive at
        // the list, as happens with a real keyboard.
        QTest::keyPress(p.edtItem, Qt::Key_Return);
    };
    QTest::keyClick(Control<QListView>(f, "ListView1"), Qt::Key_F2);
    QCOMPARE(popup.leftOpen, 0);
    QCOMPARE(TaskStates(), QStringLiteral("Udienza Rossi:1"));

    // The key comes up on the list: within 500 ms it is the same Return.
    QTest::keyRelease(Control<QListView>(f, "ListView1"), Qt::Key_Return);
    // The limit is inclusive: a release exactly 500 ms after the save is still ignored, and one
    // millisecond more, at 501, makes Return act again.
    m_window.now = m_window.now.addMSecs(500);
    QTest::keyRelease(Control<QListView>(f, "ListView1"), Qt::Key_Return);
    QCOMPARE(TaskStates(), QStringLiteral("Udienza Rossi:1"));
    m_window.now = m_window.now.addMSecs(1);
    QTest::keyClick(Control<QListView>(f, "ListView1"), Qt::Key_Return);
    QCOMPARE(TaskStates(), QStringLiteral("Udienza Rossi:2"));
}

// Cancel differs from Escape in what it leaves behind: after Cancel the very next click on the
// list works in full, while after Escape it only selects.
void TestListInput::ellipsisThenCancelThenClicksAct()
{
    TForm1 &f = m_window.form();
    ShowTasks(f, {DatedTask("A", 1, "12/03/2026", ""), DatedTask("B", 1, "20/03/2026", "")});
    PopupWatcher popup(f);
    QString edited;
    popup.inside = [&](TPopup1 &p) {
        edited = p.edtItem->text();
        QTest::mouseClick(p.btnCancelPopup, Qt::LeftButton);
    };
    ClickRow(f, ButtonPoint(f, 1));
    QCOMPARE(popup.opened, 1);
    QCOMPARE(edited, QStringLiteral("B"));

    // A click on the title selects the row and does no more: no second popup, no change of state.
    ClickRow(f, TitlePoint(f, 0));
    QCOMPARE(SelectedTitle(f), QStringLiteral("A"));
    QCOMPARE(popup.opened, 1);
    QCOMPARE(TaskStates(), QStringLiteral("A:1,B:1"));
    // Cancel cleared the guard: the next square click acts.
    ClickRow(f, SquarePoint(f, 1));
    QCOMPARE(TaskStates(), QStringLiteral("A:1,B:2"));
}

// Closing the popup with Escape leaves a guard that uses up one left click. The first click on A's
// square only selects it, and the second takes it from 1 to 2.
void TestListInput::escapeAfterEllipsisThenSquareClickOnlySelects()
{
    TForm1 &f = m_window.form();
    // Rows out of date order, so the refresh after a click moves the task.
    ShowTasks(f, {DatedTask("B", 1, "20/03/2026", ""), DatedTask("A", 1, "12/03/2026", "")});
    PopupWatcher popup(f);
    popup.inside = [](TPopup1 &p) { QTest::keyClick(&p, Qt::Key_Escape); };
    ClickRow(f, ButtonPoint(f, 0));
    QCOMPARE(popup.opened, 1);
    QCOMPARE(popup.leftOpen, 0);

    ClickRow(f, SquarePoint(f, 1));
    QCOMPARE(SelectedTitle(f), QStringLiteral("A"));
    // The order is checked as well: "B:1,A:1" shows that the guarded click did not even refresh
    // the rows.
    QCOMPARE(TaskStates(), QStringLiteral("B:1,A:1"));
    ClickRow(f, SquarePoint(f, 1));
    QCOMPARE(TaskStates(), QStringLiteral("A:2,B:1"));
    // The clicked task stays selected wherever the sort put it.
    QCOMPARE(SelectedTitle(f), QStringLiteral("A"));
    // Two clicks but one snapshot, since the click that only selected has nothing to undo.
    QCOMPARE(UndoHistory().size(), 1);

    // A green task's square is left alone.
    ShowTasks(f, {DatedTask("F24", 5, "16/03/2026", "", "1m")});
    ClickRow(f, SquarePoint(f, 0));
    QCOMPARE(TaskList().at(0).DueDate, QStringLiteral("16/03/2026"));
    // The history held one entry a moment ago, so zero means that ShowTasks() emptied it and the
    // click on the square added nothing.
    QCOMPARE(UndoHistory().size(), 0);
}

// Opening the popup with the right button also selects the row under the pointer, and the popup
// must show that row's task.
void TestListInput::rightButtonOpensThePopupOnlyOnARow()
{
    TForm1 &f = m_window.form();
    ShowTasks(f, {DatedTask("A", 1, "12/03/2026", ""), DatedTask("B", 1, "20/03/2026", "")});
    PopupWatcher popup(f);
    QString edited;
    popup.inside = [&](TPopup1 &p) { edited = p.edtItem->text(); };
    ClickRow(f, TitlePoint(f, 1), Qt::RightButton);
    QCOMPARE(popup.opened, 1);
    QCOMPARE(edited, QStringLiteral("B"));
    QCOMPARE(SelectedTitle(f), QStringLiteral("B"));

    // Closed by Escape, so the next left click only selects; below the last
    // row the right button does nothing at all.
    const QRect last =
        Control<QListView>(f, "ListView1")->visualRect(TaskRowFilter(f)->index(1, 0));
    // A right click on the empty area must not use up the guard left by Escape. The left click on
    // A's square that follows still only selects, so A stays at 1.
    ClickRow(f, QPoint(last.center().x(), last.bottom() + 30), Qt::RightButton);
    QCOMPARE(popup.opened, 1);
    QCOMPARE(SelectedTitle(f), QStringLiteral("B"));
    ClickRow(f, SquarePoint(f, 0));
    QCOMPARE(SelectedTitle(f), QStringLiteral("A"));
    QCOMPARE(TaskStates(), QStringLiteral("A:1,B:1"));
}

void TestListInput::escapeClosesTheDrawerAndClearsTheSearch()
{
    TForm1 &f = m_window.form();
    ShowTasks(f, {DatedTask("A", 1, "12/03/2026", ""), DatedTask("B", 1, "20/03/2026", "")});
    // Neither title contains "zz", so the filter hides both rows and their return after Escape
    // proves that the search was cleared.
    Control<QLineEdit>(f, "edtSearch")->setText(QStringLiteral("zz"));
    QCOMPARE(TaskRowFilter(f)->rowCount(), 0);
    f.OpenDrawer();
    Control<QListView>(f, "ListView1")->setFocus();
    QTest::keyClick(Control<QListView>(f, "ListView1"), Qt::Key_Escape);
    QVERIFY(!f.IsDrawerOpen());
    QCOMPARE(Control<QLineEdit>(f, "edtSearch")->text(), QString());
    QCOMPARE(TaskRowFilter(f)->rowCount(), 2);
    // Focus may come back only once the event loop has run, so this is polled instead of checked
    // once.
    QTRY_VERIFY(Control<QListView>(f, "ListView1")->hasFocus());
}

void TestListInput::typingOnTheListFillsTheSearchBox()
{
    TForm1 &f = m_window.form();
    ShowTasks(f, {DatedTask("Udienza Rossi", 1, "12/03/2026", ""),
                  DatedTask("Deposito", 1, "20/03/2026", "")});
    Control<QListView>(f, "ListView1")->setFocus();
    QTest::keyClick(Control<QListView>(f, "ListView1"), Qt::Key_U, Qt::NoModifier);
    QCOMPARE(Control<QLineEdit>(f, "edtSearch")->text(), QStringLiteral("u"));
    QTRY_VERIFY(Control<QLineEdit>(f, "edtSearch")->hasFocus());
    // The typing goes on in the search box.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("di"));
    QCOMPARE(Control<QLineEdit>(f, "edtSearch")->text(), QStringLiteral("udi"));
    // "udi" finds "Udienza Rossi" despite the capital and leaves out "Deposito". The filter hides
    // rows only, and both tasks are still in the list below.
    QCOMPARE(TaskRowFilter(f)->rowCount(), 1);
    QCOMPARE(TaskStates(), QStringLiteral("Udienza Rossi:1,Deposito:1"));
}

// Plain "1" selects the first task even from a field on another tab, and Ctrl+1 goes back to the
// first tab and focuses the list.
void TestListInput::keyReleasesAnywhereInTheWindow()
{
    TForm1 &f = m_window.form();
    ShowTasks(f, {DatedTask("A", 1, "12/03/2026", ""), DatedTask("B", 1, "20/03/2026", "")});
    Control<QTabWidget>(f, "TabControl1")->setCurrentIndex(1);
    // With no current row, A can be selected afterwards only because of the key.
    Control<QListView>(f, "ListView1")->setCurrentIndex(QModelIndex());
    Control<QLineEdit>(f, "edtFTPServr")->setFocus();
    QTest::keyClick(Control<QLineEdit>(f, "edtFTPServr"), Qt::Key_1);
    QCOMPARE(SelectedTitle(f), QStringLiteral("A"));
    QTest::keyClick(Control<QLineEdit>(f, "edtFTPServr"), Qt::Key_1, Qt::ControlModifier);
    QCOMPARE(Control<QTabWidget>(f, "TabControl1")->currentIndex(), 0);
    QTRY_VERIFY(Control<QListView>(f, "ListView1")->hasFocus());

    // "1" puts the focus on the list, except while typing into a field.
    Control<QDateEdit>(f, "DateEdit1")->setFocus();
    QTest::keyClicks(Control<QDateEdit>(f, "DateEdit1"), QStringLiteral("1"));
    QVERIFY(Control<QDateEdit>(f, "DateEdit1")->hasFocus());
    Control<QToolButton>(f, "btnAdd")->setFocus();
    QTest::keyClick(Control<QToolButton>(f, "btnAdd"), Qt::Key_1);
    QVERIFY(Control<QListView>(f, "ListView1")->hasFocus());
}

// A load needs a pull of sufficient length that starts with the list at its top: 120 pixels
// reload, 40 do not.
void TestListInput::pullingTheListDownReloads_data()
{
    QTest::addColumn<bool>("touch");
    QTest::addColumn<int>("distance");
    QTest::addColumn<bool>("scrolled");
    QTest::addColumn<int>("loads");
    QTest::newRow("touch pull") << true << 120 << false << 1;
    QTest::newRow("short touch pull") << true << 40 << false << 0;
    QTest::newRow("touch pull away from the top") << true << 120 << true << 0;
    QTest::newRow("touchpad overscroll") << false << 120 << false << 1;
    QTest::newRow("short touchpad overscroll") << false << 40 << false << 0;
}

void TestListInput::pullingTheListDownReloads()
{
    QFETCH(bool, touch);
    QFETCH(int, distance);
    QFETCH(bool, scrolled);
    QFETCH(int, loads);
    TForm1 &f = m_window.form();
    QList<TTaskItem> tasks;
    // Days 11 to 30 give twenty rows and need no leading zero. The list has to be taller than its
    // viewport, or the scroll bar's maximum would be 0 and the "away from the top" row would still
    // pull from the top.
    for (int day = 11; day <= 30; ++day)
        tasks << DatedTask(QStringLiteral("Termine %1").arg(day), 1,
                           QStringLiteral("%1/03/2026").arg(day), "");
    ShowTasks(f, tasks);
    if (scrolled)
        Control<QListView>(f, "ListView1")
            ->verticalScrollBar()
            ->setValue(Control<QListView>(f, "ListView1")->verticalScrollBar()->maximum());
    QWidget *viewport = Control<QListView>(f, "ListView1")->viewport();
    const QPoint from(viewport->width() / 2, 40);
    const QPoint to = from + QPoint(0, distance);

    if (touch) {
        // Static, so that the touch rows share one device instead of registering another each
        // time.
        static QPointingDevice *screen = QTest::createTouchDevice();
        // Each touchEvent() sequence is sent when its temporary dies at the end of the statement,
        // so these are four separate events for the same finger.
        QTest::touchEvent(viewport, screen).press(0, from);
        QTest::touchEvent(viewport, screen).move(0, (from + to) / 2);
        QTest::touchEvent(viewport, screen).move(0, to);
        QTest::touchEvent(viewport, screen).release(0, to);
    } else {
        const QPointF global = viewport->mapToGlobal(QPointF(from));
        // The two updates add up to the whole distance, 60 + 60 for 120, and the subtraction keeps
        // the sum exact for an odd number too.
        for (const auto &[phase, step] :
             {std::pair{Qt::ScrollBegin, 0}, std::pair{Qt::ScrollUpdate, distance / 2},
              std::pair{Qt::ScrollUpdate, distance - distance / 2}, std::pair{Qt::ScrollEnd, 0}}) {
            QWheelEvent wheel(QPointF(from), global, QPoint(0, step), QPoint(0, step), Qt::NoButton,
                              Qt::NoModifier, phase, false);
            QApplication::sendEvent(viewport, &wheel);
        }
    }
    QTRY_COMPARE(PaneLines(f).count(msgMissingFtpCredentials), loads);
    // Where no load is expected the comparison above passes at its first look, so a little more
    // time is given for a late or second load to show up.
    QTest::qWait(50);
    QCOMPARE(PaneLines(f).count(msgMissingFtpCredentials), loads);
}

int main(int argc, char *argv[])
{
    // The session of what runs before the test object and after it.
    kelvra::test::TestSession programSession;
    // Set before the application and its widgets exist, so they do not pick up the locale of the
    // machine running the tests.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    TKelvraApplication app(argc, argv);
    // Created after the application and destroyed before it, because the window it holds needs a
    // living application.
    TestListInput test;
    // qExec() returns the number of failures, so the exit code is 0 only when everything passed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_listinput.moc"
