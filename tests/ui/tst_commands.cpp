// The task commands and the edit popup, driven through the real window as a
// user would: buttons, the popup's fields, the keys that reach the commands.
// The calendar is the file store kelvra.ics in the temporary home.
#include "core/app/clock.h"
#include "core/app/loghelper.h"
#include "core/lang/langhelper.h"
#include "tasksupport.h"
#include "testsession.h"
#include "testsupport.h"
#include "ui/dialogs/inputquerydialog.h"
#include "ui/dialogs/taskdatepicker.h"
#include "ui/widgets/choosercombobox.h"
#include "ui/window/application.h"
#include "windowfixture.h"
#include "windowsupport.h"
#include "wizardpreviewsupport.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace kelvra;
using namespace kelvra::test;

// Runs the add, delete, duplicate, postpone, purge, wizard and date commands through the real
// window and checks the list, the undo history and the calendar. init() starts a window for every
// test and data row with the clock at 10 March 2026. What to do inside the popup is given as a
// handler before the key or click that opens it, and prompt answers are queued in the same way.
// The size of UndoHistory() shows whether several changes were taken as one step. Calendar traffic
// is read from the lines in the log pane.
class TestCommands : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void init();
    void cleanup();

    void addMakesABlueTaskAndCancelKeepsIt();
    void deleteRemovesTheTaskAndItsAppointment();
    void duplicateCopiesTheTaskAsThePopupShowsIt();
    void postpone_data();
    void postpone();
    void popupFillAndSave_data();
    void popupFillAndSave();
    void unreadableRecurrenceIsReportedOverTheOpenPopup();
    void saveKeepsTheCalendarInStepAndSelectsTheTask();
    void simulateClickStepsThePopupTask();
    void datePickersRedateOnlyTheSelectedTask();
    void manyDatePicksInARowByMouse();
    void purgeDeletesAppointmentsInListOrder_data();
    void purgeDeletesAppointmentsInListOrder();
    void hideCompletedButtonsDoWhatTheySay_data();
    void hideCompletedButtonsDoWhatTheySay();
    void wizardChooserAsksForATitle_data();
    void wizardChooserAsksForATitle();
    void inputDialogShowsPromptsAndDefaults();

private:
    TForm1 &form() { return m_window.form(); }
    // Events that a test adds itself with AddCalendarEvent are logged too, so the counts below
    // include them.
    QStringList CalendarLines(const TForm1 &f) const
    {
        return PaneLines(f).filter(QStringLiteral("Calendar: "));
    }

    WindowFixture m_window;
};

void TestCommands::init()
{
    m_session.renew();
    m_window.now = QDateTime(QDate(2026, 3, 10), QTime(9, 30));
    // When init() fails, Qt Test skips the test function, so no test goes on without a window.
    QVERIFY(m_window.start());
    LoadEnglishMessages();
}

void TestCommands::cleanup()
{
    m_window.stop();
}

void TestCommands::addMakesABlueTaskAndCancelKeepsIt()
{
    TForm1 &f = form();
    // Sync is on so that the empty calendar log at the end proves something: a cancelled task is
    // not sent.
    Control<QCheckBox>(f, "chkCalendarSync")->setChecked(true);
    ShowTasks(
        f, {DatedTask("Deposito", 1, "12/03/2026", ""), DatedTask("Udienza", 1, "20/03/2026", "")});
    Control<QDateEdit>(f, "DateEdit1")->setDate(QDate(2026, 3, 15));
    PopupWatcher popup(f);
    QString shown;
    popup.inside = [&](TPopup1 &p) {
        // Taken while the popup is open, in the order title, due date, start date, colour, title
        // of the current row.
        shown = QStringList{p.edtItem->text(), p.edtDueDate->text(), p.edtStartDate->text(),
                            QString::number(p.GetPopupColourSelected()), SelectedTitle(f)}
                    .join(u'|');
        QTest::mouseClick(p.btnCancelPopup, Qt::LeftButton);
    };
    QTest::mouseClick(Control<QToolButton>(f, "btnAdd"), Qt::LeftButton);

    QCOMPARE(popup.opened, 1);
    QCOMPARE(popup.leftOpen, 0);
    // Due on the day in the top field and starting today; the new row is already in the list and
    // current before the popup is answered.
    QCOMPARE(shown, QStringLiteral("task|15/03/2026|10/03/2026|1|task"));
    // Cancelled, the new task stays with its defaults, and only in the list.
    QCOMPARE(Titles(TaskList()), QStringList({"Deposito", "task", "Udienza"}));
    // The one step is the adding; cancelling the popup leaves none of its own.
    QCOMPARE(UndoHistory().size(), 1);
    QCOMPARE(f.windowTitle(), QStringLiteral("Kelvra... 3 tasks"));
    QVERIFY(CalendarLines(f).isEmpty());
}

void TestCommands::deleteRemovesTheTaskAndItsAppointment()
{
    TForm1 &f = form();
    Control<QCheckBox>(f, "chkCalendarSync")->setChecked(true);
    AddCalendarEvent(QStringLiteral("Udienza"), QDate(2026, 3, 20));
    ShowTasks(f, {DatedTask("Deposito", 1, "", ""), DatedTask("Udienza", 1, "20/03/2026", ""),
                  DatedTask("Memoria", 1, "25/03/2026", "")});

    // No row selected: nothing happens, not even a snapshot.
    Control<QListView>(f, "ListView1")->setCurrentIndex(QModelIndex());
    f.DeleteSelectedRow();
    QCOMPARE(TaskList().count(), 3);
    // A step recorded for nothing would cost the user an undo without effect.
    QCOMPARE(UndoHistory().size(), 0);

    f.SelectTaskRow(1);
    QTest::keyClick(Control<QListView>(f, "ListView1"), Qt::Key_Delete);
    QCOMPARE(Titles(TaskList()), QStringList({"Deposito", "Memoria"}));
    QCOMPARE(UndoHistory().size(), 1);
    QVERIFY(!HasAppointment(QStringLiteral("Udienza"), QDate(2026, 3, 20)));
    QCOMPARE(f.windowTitle(), QStringLiteral("Kelvra... 2 tasks"));

    // From the popup; a task without a due date never reaches the calendar.
    PopupWatcher popup(f);
    popup.inside = [](TPopup1 &p) { QTest::mouseClick(p.btnDelete, Qt::LeftButton); };
    f.SelectTaskRow(0);
    QTest::keyClick(Control<QListView>(f, "ListView1"), Qt::Key_F2);
    QCOMPARE(popup.leftOpen, 0);
    QCOMPARE(Titles(TaskList()), QStringList({"Memoria"}));
    // The first line comes from the test's own AddCalendarEvent, the second from deleting Udienza.
    // Deleting Deposito adds none.
    QCOMPARE(CalendarLines(f),
             QStringList({"Calendar: Event added - Udienza", "Calendar: Event deleted - Udienza"}));
}

void TestCommands::duplicateCopiesTheTaskAsThePopupShowsIt()
{
    TForm1 &f = form();
    const TTaskItem original = DatedTask("F24", 5, "16/03/2026", "01/03/2026", "2w");
    ShowTasks(f, {original});
    PopupWatcher popup(f);
    bool stayedOpenWithoutTitle = false;
    popup.inside = [&](TPopup1 &p) {
        // With no title the duplicate is refused: the popup stays open and the list keeps its one
        // task. That has to be read here, before the second click closes the popup.
        p.edtItem->clear();
        QTest::mouseClick(p.btnDuplicate, Qt::LeftButton);
        stayedOpenWithoutTitle = p.isVisible() && TaskList().count() == 1;
        // Unsaved edits are not lost: they go into the task and its copy.
        p.edtItem->setText(QStringLiteral("F24 trimestrale"));
        // An emptied start date does not clear the one the task has: after the click the task
        // still starts on 01/03.
        p.edtStartDate->clear();
        p.cmbRecurNumber->setValue(3);
        // Position 2 stands for months, so with the number 3 it is written as "3m".
        p.cmbRecurType->setCurrentIndex(2);
        QTest::mouseClick(p.btnDuplicate, Qt::LeftButton);
    };
    QTest::keyClick(Control<QListView>(f, "ListView1"), Qt::Key_F2);

    QVERIFY(stayedOpenWithoutTitle);
    QCOMPARE(popup.leftOpen, 0);
    QCOMPARE(TaskList().count(), 2);
    const TTaskItem edited = TaskList().at(f.FindTaskIndexByID(original.InternalID));
    QCOMPARE(edited.Title, QStringLiteral("F24 trimestrale"));
    QCOMPARE(edited.StartDate, QStringLiteral("01/03/2026"));
    QCOMPARE(edited.Recurring, QStringLiteral("3m"));
    // The comparison picks the index: if the original is at 0 it yields true, that is 1, and the
    // copy is there; if not, it yields 0. So the copy is found wherever the sort put it.
    const TTaskItem copy = TaskList().at(TaskList().ref(0).InternalID == original.InternalID);
    QVERIFY(copy.InternalID != original.InternalID);
    QCOMPARE(copy.Title, QStringLiteral("F24 trimestrale"));
    QCOMPARE(copy.ImageIndex, 5);
    QCOMPARE(copy.DueDate, QStringLiteral("16/03/2026"));
    QCOMPARE(copy.StartDate, QStringLiteral("10/03/2026"));
    QCOMPARE(copy.Recurring, QStringLiteral("3m"));
    // The task it was made from stays current.
    QCOMPARE(f.CurrentTaskID(), original.InternalID);

    // One undo takes back the edits and the copy together.
    QCOMPARE(UndoHistory().size(), 1);
    QTest::keyClick(Control<QListView>(f, "ListView1"), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(TaskList().count(), 1);
    // Compared whole, so the title, the start date and the recurrence are all back.
    QCOMPARE(TaskList().at(0), original);
}

void TestCommands::postpone_data()
{
    QTest::addColumn<bool>("viaPopup");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QStringList>("answer");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("dueAfter");
    QTest::addColumn<QString>("startAfter");
    QTest::addColumn<QString>("message");

    const QString due = QStringLiteral("10/03/2026");
    const QString start = QStringLiteral("05/03/2026");
    // Both dates move by the same amount: 10/03 and 05/03 plus 7 days give 17/03 and 12/03.
    QTest::newRow("7 d") << false << true << QStringList{"7", "d"} << start << "17/03/2026"
                         << "12/03/2026"
                         << "";
    QTest::newRow("-1 m") << false << true << QStringList{"-1", "m"} << start << "10/02/2026"
                          << "05/02/2026"
                          << "";
    QTest::newRow("0 does nothing")
        << false << true << QStringList{"0", "d"} << start << due << start << "";
    // s counts weeks as w does: 2 weeks are 14 days, from 10/03 to 24/03 and from 05/03 to 19/03.
    QTest::newRow("2 s") << false << true << QStringList{"2", "s"} << start << "24/03/2026"
                         << "19/03/2026"
                         << "";
    QTest::newRow("empty start stays empty") << false << true << QStringList{"7", "d"} << ""
                                             << "17/03/2026"
                                             << ""
                                             << "";
    QTest::newRow("cancel") << false << false << QStringList() << start << due << start << "";
    // One value where two are expected counts as no answer: no change and no message.
    QTest::newRow("one value") << false << true << QStringList{"7"} << start << due << start << "";
    // The text that could not be read is quoted in the message, and neither date moves.
    QTest::newRow("not a number") << false << true << QStringList{"sette", "d"} << start << due
                                  << start << "'sette' is not a valid integer value";
    QTest::newRow("from the popup")
        << true << true << QStringList{"7", "d"} << start << "17/03/2026"
        << "12/03/2026"
        << "";
}

void TestCommands::postpone()
{
    QFETCH(bool, viaPopup);
    QFETCH(bool, answered);
    QFETCH(QStringList, answer);
    QFETCH(QString, start);
    QFETCH(QString, dueAfter);
    QFETCH(QString, startAfter);
    QFETCH(QString, message);
    TForm1 &f = form();
    ShowTasks(f, {DatedTask("Memoria", 1, "10/03/2026", start)});
    // nullopt is the dialog cancelled, which is not the same as an empty list of answers.
    m_window.prompt().inputAnswers
        << (answered ? std::optional<QStringList>(answer) : std::nullopt);
    // Taken from the date expected, so the row for 0, the cancelled one and the failed ones also
    // check that no step for undo was left.
    const bool changes = dueAfter != QStringLiteral("10/03/2026");

    PopupWatcher popup(f);
    if (viaPopup) {
        popup.inside = [](TPopup1 &p) { QTest::mouseClick(p.btnPostpone, Qt::LeftButton); };
        // A click at the row's button opens the popup for that row, the mouse's way in where the
        // other rows use F8.
        QTest::mouseClick(Control<QListView>(f, "ListView1")->viewport(), Qt::LeftButton, {},
                          ButtonPoint(f, 0));
        QCOMPARE(popup.leftOpen, 0);
    } else {
        QTest::keyClick(Control<QListView>(f, "ListView1"), Qt::Key_F8);
    }

    QCOMPARE(m_window.prompt().queries.size(), 1);
    QCOMPARE(m_window.prompt().queries[0].caption, QStringLiteral("Postpone "));
    QCOMPARE(m_window.prompt().queries[0].prompts,
             QStringList({"A number (negative to anticipate)",
                          "Type (d/g: days; w/s: weeks; m: months; y/a: years)"}));
    QCOMPARE(m_window.prompt().queries[0].defaults, QStringList({"7", "d"}));
    const TTaskItem task = TaskList().at(0);
    QCOMPARE(task.DueDate, dueAfter);
    QCOMPARE(task.StartDate, startAfter);
    QCOMPARE(UndoHistory().size(), changes ? 1 : 0);
    QCOMPARE(m_window.prompt().messages, message.isEmpty() ? QStringList() : QStringList{message});
}

void TestCommands::popupFillAndSave_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("recurring");
    QTest::addColumn<QString>("typedTitle"); // null: left as filled
    QTest::addColumn<QString>("typedDue");
    QTest::addColumn<bool>("pressGreen");
    QTest::addColumn<QString>("shown"); // number, unit position, fields enabled
    QTest::addColumn<QString>("saved"); // title, due, status, recurrence

    // A default QString is null, while "" is empty but not null. The test tells them apart: null
    // leaves the field as it was filled, "" clears it.
    const QString keep;
    // Blue, so the recurrence fields show 3 and months but are disabled. Pressing green makes the
    // status 5 and the recurrence is kept as 3m.
    QTest::newRow("blue 3m, green pressed") << 1 << "3m" << keep << keep << true << "3 2 off"
                                            << "Udienza|20/03/2026|5|3m";
    // Green without a recurrence is offered the number 1 and the first unit, and OK stores that as
    // 1d.
    QTest::newRow("green, no recurrence") << 5 << "" << keep << keep << false << "1 0 on"
                                          << "Udienza|20/03/2026|5|1d";
    QTest::newRow("green 2a") << 5 << "2a" << keep << keep << false << "2 0 on"
                              << "Udienza|20/03/2026|5|2d";
    QTest::newRow("green 2s") << 5 << "2s" << keep << keep << false << "2 0 on"
                              << "Udienza|20/03/2026|5|2d";
    // The number field stops at 365, so 400d is shown and saved as 365d.
    QTest::newRow("green 400d") << 5 << "400d" << keep << keep << false << "365 0 on"
                                << "Udienza|20/03/2026|5|365d";
    // OK with an empty title closes the popup and drops the typed value, unlike Duplicate, which
    // stays open.
    QTest::newRow("empty title keeps the old one") << 2 << ""
                                                   << "" << keep << false << "1 0 off"
                                                   << "Udienza|20/03/2026|2|";
    QTest::newRow("cleared due date keeps the old one")
        << 2 << "" << keep << "" << false << "1 0 off"
        << "Udienza|20/03/2026|2|";
    // February has no 31st, so the text is not a date and 20/03 stays.
    QTest::newRow("a due date that is no date is ignored")
        << 2 << "" << keep << "31/02/2026" << false << "1 0 off"
        << "Udienza|20/03/2026|2|";
    QTest::newRow("new title and due date") << 2 << ""
                                            << "Udienza Rossi"
                                            << "21/03/2026" << false << "1 0 off"
                                            << "Udienza Rossi|21/03/2026|2|";
}

void TestCommands::popupFillAndSave()
{
    QFETCH(int, status);
    QFETCH(QString, recurring);
    QFETCH(QString, typedTitle);
    QFETCH(QString, typedDue);
    QFETCH(bool, pressGreen);
    QFETCH(QString, shown);
    QFETCH(QString, saved);
    TForm1 &f = form();
    ShowTasks(f, {DatedTask("Udienza", status, "20/03/2026", "", recurring)});
    PopupWatcher popup(f);
    QString filled;
    popup.inside = [&](TPopup1 &p) {
        // Read before anything is typed or pressed, so this is what the popup filled in from the
        // task.
        filled = QStringLiteral("%1 %2 %3")
                     .arg(p.cmbRecurNumber->value())
                     .arg(p.cmbRecurType->currentIndex())
                     .arg(p.cmbRecurNumber->isEnabled() && p.cmbRecurType->isEnabled()
                              ? QStringLiteral("on")
                              : QStringLiteral("off"));
        if (!typedTitle.isNull())
            p.edtItem->setText(typedTitle);
        if (!typedDue.isNull())
            p.edtDueDate->setText(typedDue);
        if (pressGreen) {
            QTest::mouseClick(p.btnGreen, Qt::LeftButton);
            // Checked at once in the popup: green opens the recurrence fields without waiting for
            // the save.
            QVERIFY(p.cmbRecurNumber->isEnabled());
        }
        QTest::mouseClick(p.btnOKpopup, Qt::LeftButton);
    };
    QTest::keyClick(Control<QListView>(f, "ListView1"), Qt::Key_F2);

    QCOMPARE(popup.leftOpen, 0);
    QCOMPARE(filled, shown);
    const TTaskItem task = TaskList().at(0);
    QCOMPARE(
        QStringList({task.Title, task.DueDate, QString::number(task.ImageIndex), task.Recurring})
            .join(u'|'),
        saved);
    // OK leaves one step even in rows where the saved task equals the one before, such as an
    // emptied title.
    QCOMPARE(UndoHistory().size(), 1);
}

void TestCommands::unreadableRecurrenceIsReportedOverTheOpenPopup()
{
    TForm1 &f = form();
    ShowTasks(f, {DatedTask("F24", 5, "16/03/2026", "", "m3")});
    // The popup's fields outlive its openings. The 4 put in beforehand shows whether the failed
    // read touched the field.
    Control<TPopup1>(f, "Popup1")->cmbRecurNumber->setValue(4);
    PopupWatcher popup(f);
    QString seen;
    popup.inside = [&](TPopup1 &p) {
        seen = p.edtItem->text() + u' ' + QString::number(p.cmbRecurNumber->value());
    };
    QTest::keyClick(Control<QListView>(f, "ListView1"), Qt::Key_F2);
    QCOMPARE(popup.opened, 1);
    // The title was filled, and the number kept the 4: "m3" gave no value to put there, yet the
    // popup still opened.
    QCOMPARE(seen, QStringLiteral("F24 4"));
    QCOMPARE(m_window.prompt().messages,
             QStringList{QStringLiteral("Recurrence 'm3': '' is not a valid integer value")});
}

void TestCommands::saveKeepsTheCalendarInStepAndSelectsTheTask()
{
    TForm1 &f = form();
    Control<QCheckBox>(f, "chkCalendarSync")->setChecked(true);
    QList<TTaskItem> tasks;
    for (int day = 11; day <= 30; ++day)
        tasks << DatedTask(QStringLiteral("Termine %1").arg(day), 1,
                           QStringLiteral("%1/03/2026").arg(day), "");
    tasks << DatedTask("Udienza d'appello", 1, "20/03/2026", "");
    ShowTasks(f, tasks);
    f.UpdateSortNotify();
    AddCalendarEvent(QStringLiteral("Udienza d'appello"), QDate(2026, 3, 20));

    // A new task saved with Return in its title: added to the calendar, and
    // its row, last after the sort, current and in view.
    Control<QDateEdit>(f, "DateEdit1")->setDate(QDate(2026, 12, 1));
    // The date just set, 1 December, is later than the other due dates, so the sort puts the new
    // task last.
    PopupWatcher popup(f);
    popup.inside = [](TPopup1 &p) {
        p.edtItem->setText(QStringLiteral("Appello"));
        QTest::keyClick(p.edtItem, Qt::Key_Return);
    };
    QTest::keyClick(Control<QListView>(f, "ListView1"), Qt::Key_F3);
    QCOMPARE(popup.leftOpen, 0);
    QCOMPARE(TaskList().at(TaskList().count() - 1).Title, QStringLiteral("Appello"));
    QCOMPARE(SelectedTitle(f), QStringLiteral("Appello"));
    QCOMPARE(Control<QListView>(f, "ListView1")->currentIndex().row(),
             TaskRowFilter(f)->rowCount() - 1);
    QVERIFY(Control<QListView>(f, "ListView1")
                ->viewport()
                ->rect()
                .contains(Control<QListView>(f, "ListView1")
                              ->visualRect(Control<QListView>(f, "ListView1")->currentIndex())));
    QVERIFY(HasAppointment(QStringLiteral("Appello"), QDate(2026, 12, 1)));

    // An edited task's appointment is found by its old title and day.
    popup.inside = [](TPopup1 &p) {
        p.edtItem->setText(QStringLiteral("Udienza d'appello Rossi"));
        // Title and day change in the same save, so looking for the new ones would find nothing
        // and leave the old appointment behind.
        p.edtDueDate->setText(QStringLiteral("27/03/2026"));
        QTest::mouseClick(p.btnOKpopup, Qt::LeftButton);
    };
    f.SelectTaskRow(f.FindTaskIndexByID(TaskTitled("Udienza d'appello").InternalID));
    QTest::keyClick(Control<QListView>(f, "ListView1"), Qt::Key_F2);
    QVERIFY(!HasAppointment(QStringLiteral("Udienza d'appello"), QDate(2026, 3, 20)));
    QVERIFY(HasAppointment(QStringLiteral("Udienza d'appello Rossi"), QDate(2026, 3, 27)));
    QCOMPARE(SelectedTitle(f), QStringLiteral("Udienza d'appello Rossi"));
    // Three lines in all: the test's own event, the one added for Appello, and one for the edited
    // task.
    QCOMPARE(CalendarLines(f).size(), 3);
}

void TestCommands::simulateClickStepsThePopupTask()
{
    TForm1 &f = form();
    // Two kinds of step: status 2 goes on to 3, while a recurring green task stays at 5 and takes
    // its next date.
    ShowTasks(f, {DatedTask("Memoria", 2, "12/03/2026", ""),
                  DatedTask("F24", 5, "16/03/2026", "", "1m")});
    PopupWatcher popup(f);
    popup.inside = [](TPopup1 &p) { QTest::mouseClick(p.btnSimulateClick, Qt::LeftButton); };
    QTest::keyClick(Control<QListView>(f, "ListView1"), Qt::Key_F2);
    f.SelectTaskRow(1);
    QTest::keyClick(Control<QListView>(f, "ListView1"), Qt::Key_F2);
    QCOMPARE(popup.opened, 2);
    QCOMPARE(popup.leftOpen, 0);
    QCOMPARE(TaskStates(), QStringLiteral("Memoria:3,F24:5"));
    QCOMPARE(TaskTitled("F24").DueDate, QStringLiteral("16/04/2026"));
}

void TestCommands::datePickersRedateOnlyTheSelectedTask()
{
    TForm1 &f = form();
    Control<QCheckBox>(f, "chkCalendarSync")->setChecked(true);
    ShowTasks(f, {DatedTask("Udienza", 1, "20/03/2026", "")});
    AddCalendarEvent(QStringLiteral("Udienza"), QDate(2026, 3, 20));
    // Looked up afresh each time, since each key opens a picker of its own and the closed one is
    // deleted.
    const auto picker = [&f] { return f.findChild<TTaskDatePicker *>(); };

    QTest::keyClick(Control<QListView>(f, "ListView1"), Qt::Key_F9);
    QVERIFY(picker() && picker()->isVisible());
    QCOMPARE(picker()->calendar()->selectedDate(), QDate(2026, 3, 20));
    // The day the task has already changes nothing.
    picker()->pick(QDate(2026, 3, 20));
    // The picker may still be there when pick() returns; without the wait the next F9 could meet
    // the old one.
    QTRY_VERIFY(!picker());
    QCOMPARE(UndoHistory().size(), 0);

    // While it is open, the top date field is not bound to the task.
    QTest::keyClick(Control<QListView>(f, "ListView1"), Qt::Key_F9);
    QVERIFY(picker());
    Control<QDateEdit>(f, "DateEdit1")->setDate(QDate(2026, 5, 4));
    QCOMPARE(TaskList().at(0).DueDate, QStringLiteral("20/03/2026"));
    picker()->pick(QDate(2026, 3, 23));
    QTRY_COMPARE(TaskList().at(0).DueDate, QStringLiteral("23/03/2026"));
    // One step for the new date; picking the same day before left none.
    QCOMPARE(UndoHistory().size(), 1);
    QVERIFY(HasAppointment(QStringLiteral("Udienza"), QDate(2026, 3, 23)));
    QVERIFY(!HasAppointment(QStringLiteral("Udienza"), QDate(2026, 3, 20)));

    // An empty start date opens on today; Escape picks nothing.
    QTRY_VERIFY(!picker());
    QTest::keyClick(Control<QListView>(f, "ListView1"), Qt::Key_F10);
    QCOMPARE(picker()->calendar()->selectedDate(), QDate(2026, 3, 10));
    QTest::keyClick(picker()->calendar(), Qt::Key_Escape);
    QTRY_VERIFY(!picker());
    QCOMPARE(TaskList().at(0).StartDate, QString());
    QTest::keyClick(Control<QListView>(f, "ListView1"), Qt::Key_F10);
    picker()->pick(QDate(2026, 3, 16));
    QTRY_COMPARE(TaskList().at(0).StartDate, QStringLiteral("16/03/2026"));

    // Once closed, the pickers are gone: the top date field and "today" date
    // only the next new task.
    QTRY_VERIFY(!picker());
    QTest::mouseClick(Control<QToolButton>(f, "btnToday"), Qt::LeftButton);
    QCOMPARE(Control<QDateEdit>(f, "DateEdit1")->date(), QDate(2026, 3, 10));
    Control<QDateEdit>(f, "DateEdit1")->setDate(QDate(2026, 6, 1));
    QCOMPARE(TaskList().at(0).DueDate, QStringLiteral("23/03/2026"));
    QCOMPARE(TaskList().at(0).StartDate, QStringLiteral("16/03/2026"));
    // Two steps in all, one for each date that really changed.
    QCOMPARE(UndoHistory().size(), 2);
    // The test's own event and the change of the due date. A new start date writes nothing to the
    // calendar.
    QCOMPARE(CalendarLines(f).size(), 2);
}

// The calendar's cell that shows `day` of the month on show; days 15 to 22
// are never shown twice in the calendar's six weeks.
QPoint DayCell(QCalendarWidget *calendar, int day)
{
    // The calendar draws its days in a table view inside it; the cells are searched row by row and
    // the first with this number wins. A low day such as 2 could therefore be one of a
    // neighbouring month.
    auto *view = calendar->findChild<QTableView *>();
    const QAbstractItemModel *model = view->model();
    for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex cell = model->index(row, column);
            if (cell.data().toInt() == day)
                return view->visualRect(cell).center();
        }
    // No match gives the point 0, 0, which is still a place a click can land on, so the day passed
    // in has to be one that is shown.
    return {};
}

void TestCommands::manyDatePicksInARowByMouse()
{
    TForm1 &f = form();
    // Each pick re-sorts the list: the picked task moves past the others.
    ShowTasks(f, {DatedTask("Appello", 1, "12/03/2026", "01/03/2026"),
                  DatedTask("Memoria", 1, "14/03/2026", "01/03/2026"),
                  DatedTask("Udienza", 1, "21/03/2026", "01/03/2026")});
    // Starting later than today must not hide it.
    Control<QCheckBox>(f, "chkShowNotStarted")->setChecked(true);
    // The identity is kept because the row number changes with the sort.
    const qint64 picked = TaskTitled(QStringLiteral("Memoria")).InternalID;
    f.SelectTaskByID(picked);
    for (int i = 0; i < 24; ++i) {
        // Due and start date take turns: i = 0 sets the due date to the 15th, i = 1 the start date
        // to the 16th, i = 8 the due date to the 15th again. Day and turn go up together, so due
        // dates fall on 15, 17, 19 and 21 and start dates on the even days between, and each pick
        // is a real change.
        const bool due = i % 2 == 0;
        const int day = 15 + i % 8;
        QTest::keyClick(Control<QListView>(f, "ListView1"), due ? Qt::Key_F9 : Qt::Key_F10);
        auto *picker = f.findChild<TTaskDatePicker *>();
        QVERIFY(picker && picker->isVisible());
        // A table view takes mouse events in its viewport, and DayCell's point is in those
        // coordinates.
        QWidget *cells = picker->calendar()->findChild<QTableView *>()->viewport();
        // The calendar's own handler of the click still runs after it has
        // reported the day; the picker must outlive it. (Qt's code is not
        // instrumented: a picker freed under it goes unseen by the sanitizer
        // and crashes a release build later.)
        bool gone = false;
        // Set by the destroyed signal, so it can be asked without touching a picker that may no
        // longer exist.
        connect(picker, &QObject::destroyed, [&gone] { gone = true; });
        QTest::mouseClick(cells, Qt::LeftButton, {}, DayCell(picker->calendar(), day));
        QVERIFY(!gone);
        // Once the event loop runs it does go away, and it has to before the next round, where
        // findChild must find the new picker.
        QTRY_VERIFY(!f.findChild<TTaskDatePicker *>());
        const TTaskItem task = TaskTitled(QStringLiteral("Memoria"));
        QCOMPARE(due ? task.DueDate : task.StartDate, DateText(QDate(2026, 3, day)));
        // The picked task stays current wherever the sort put it.
        QCOMPARE(f.CurrentTaskID(), picked);
    }
    // The other two keep their dates: no pick went to the row that took the picked task's place.
    QCOMPARE(TaskTitled(QStringLiteral("Appello")).DueDate, QStringLiteral("12/03/2026"));
    QCOMPARE(TaskTitled(QStringLiteral("Udienza")).DueDate, QStringLiteral("21/03/2026"));
}

void TestCommands::purgeDeletesAppointmentsInListOrder_data()
{
    QTest::addColumn<bool>("sync");
    QTest::newRow("sync on") << true;
    QTest::newRow("sync off") << false;
}

void TestCommands::purgeDeletesAppointmentsInListOrder()
{
    QFETCH(bool, sync);
    TForm1 &f = form();
    const QDate day(2026, 3, 12);
    // Added in another order than the tasks have in the list, so the order of the deletions below
    // can only come from the list.
    for (const char *title : {"Comparsa", "Memoria", "Replica", "Note"})
        AddCalendarEvent(QString::fromUtf8(title), day);
    Control<QCheckBox>(f, "chkCalendarSync")->setChecked(sync);
    // Status 0 is completed: four of the five go and Note stays. "Senza data" has no due date, so
    // it logs no deletion.
    ShowTasks(f, {DatedTask("Replica", 0, "12/03/2026", ""), DatedTask("Note", 1, "12/03/2026", ""),
                  DatedTask("Comparsa", 0, "12/03/2026", ""),
                  DatedTask("Memoria", 0, "12/03/2026", ""), DatedTask("Senza data", 0, "", "")});
    Control<QCheckBox>(f, "chkShowCompleted")->setChecked(true);
    f.OpenDrawer();
    QTest::mouseClick(Control<QPushButton>(f, "btnDeleteCompletedDrawer"), Qt::LeftButton);

    QCOMPARE(Titles(TaskList()), QStringList{"Note"});
    QCOMPARE(TaskRowFilter(f)->rowCount(), 1);
    QCOMPARE(f.windowTitle(), QStringLiteral("Kelvra... 1 tasks"));
    QVERIFY(!f.IsDrawerOpen());
    QCOMPARE(UndoHistory().size(), 1);
    // Filtered once more, because the lines for the four events added above are in the log as
    // well.
    const QStringList deleted = CalendarLines(f).filter(QStringLiteral("deleted"));
    if (sync)
        QCOMPARE(deleted, QStringList({"Calendar: Event deleted - Replica",
                                       "Calendar: Event deleted - Comparsa",
                                       "Calendar: Event deleted - Memoria"}));
    else
        QVERIFY(deleted.isEmpty());
    QCOMPARE(HasAppointment(QStringLiteral("Memoria"), day), !sync);
    QVERIFY(HasAppointment(QStringLiteral("Note"), day));
}

void TestCommands::hideCompletedButtonsDoWhatTheySay_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("shownAtFirst");
    // One click for each value, which is what the completed box has to show after it.
    QTest::addColumn<QList<bool>>("shownAfterEachClick");
    // The toolbar's "Show/hide completed" toggles; the drawer's "hide
    // completed" hides.
    QTest::newRow("task page") << "btnHideShowCompleted" << false << QList<bool>{true, false};
    // Two clicks, both hidden after: a toggle would give false, then true.
    QTest::newRow("drawer, shown") << "btnHideCompletedDrawer" << true << QList<bool>{false, false};
}

void TestCommands::hideCompletedButtonsDoWhatTheySay()
{
    QFETCH(QString, button);
    QFETCH(bool, shownAtFirst);
    QFETCH(QList<bool>, shownAfterEachClick);
    TForm1 &f = form();
    Control<QCheckBox>(f, "chkShowCompleted")->setChecked(shownAtFirst);
    // Futuro starts on 20/03, after today, so it stays hidden throughout. That leaves Oggi alone,
    // or Oggi and Fatto when completed tasks are shown.
    ShowTasks(f, {DatedTask("Fatto", 0, "01/03/2026", ""), DatedTask("Oggi", 1, "12/03/2026", ""),
                  DatedTask("Futuro", 1, "30/03/2026", "20/03/2026")});
    for (const bool shown : shownAfterEachClick) {
        // Opened for each click, because the click closes the drawer.
        if (button == QStringLiteral("btnHideCompletedDrawer"))
            f.OpenDrawer();
        QTest::mouseClick(f.findChild<QAbstractButton *>(button), Qt::LeftButton);
        QCOMPARE(Control<QCheckBox>(f, "chkShowCompleted")->isChecked(), shown);
        QCOMPARE(TaskRowFilter(f)->rowCount(), shown ? 2 : 1);
        QVERIFY(!Control<QCheckBox>(f, "chkShowNotStarted")->isChecked());
        QVERIFY(!f.IsDrawerOpen());
    }
}

void TestCommands::wizardChooserAsksForATitle_data()
{
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("tasks");
    // Title, due date, start date. The hearing is on 15/10/2026; 05/10 and 25/09 are 10 and 20
    // days before it. Each step starts on the day the one before is due, and the first has no
    // start.
    QTest::newRow("a case name") << true << "Rossi c. Bianchi"
                                 << QStringList{
                                        "Rossi c. Bianchi Comparsa|06/07/2026|",
                                        "Rossi c. Bianchi I memoria|04/09/2026|06/07/2026",
                                        "Rossi c. Bianchi II memoria|25/09/2026|04/09/2026",
                                        "Rossi c. Bianchi III memoria|05/10/2026|25/09/2026",
                                        "Rossi c. Bianchi Udienza|15/10/2026|05/10/2026"};
    // An empty title ends the command like a cancel: asked once, nothing added.
    QTest::newRow("empty title") << true << "" << QStringList();
    QTest::newRow("cancelled") << false << "" << QStringList();
}

void TestCommands::wizardChooserAsksForATitle()
{
    QFETCH(bool, answered);
    QFETCH(QString, title);
    QFETCH(QStringList, tasks);
    TForm1 &f = form();
    ShowTasks(f, {});
    Control<QDateEdit>(f, "DateEdit1")->setDate(QDate(2026, 10, 15));
    m_window.prompt().inputAnswers
        << (answered ? std::optional<QStringList>(QStringList{title}) : std::nullopt);
    const int entry =
        Control<QComboBox>(f, "cmbWizard")
            ->findText(QStringLiteral("Comparsa e memorie 171-ter c.p.c."), Qt::MatchStartsWith);
    QVERIFY(entry > 0);

    // The steps it shows are confirmed as they are.
    if (!tasks.isEmpty()) {
        // Set only where a preview is expected; the other two rows end at the title question.
        OnWizardPreview([](TWizardPreviewDialog &preview) {
            QTest::mouseClick(preview.findChild<QPushButton *>(QStringLiteral("btnConfirm")),
                              Qt::LeftButton);
        });
    }

    // Chosen in the drop-down list with the keyboard, as a user would.
    Control<QComboBox>(f, "cmbWizard")->showPopup();
    QAbstractItemView *list = Control<QComboBox>(f, "cmbWizard")->view();
    QTRY_VERIFY(list->isVisible());
    list->setCurrentIndex(list->model()->index(entry, 0));
    QTest::keyClick(list, Qt::Key_Return);
    // The question may come after the key click has returned, so it is waited for.
    QTRY_COMPARE(m_window.prompt().queries.size(), 1);

    QCOMPARE(m_window.prompt().queries[0].caption, QStringLiteral("Add task from wizard  "));
    QCOMPARE(m_window.prompt().queries[0].prompts, QStringList{"Enter title  "});
    QCOMPARE(m_window.prompt().queries[0].defaults, QStringList{QString()});
    QStringList made;
    for (const TTaskItem &task : TaskList())
        made << task.Title + u'|' + task.DueDate + u'|' + task.StartDate;
    QCOMPARE(made, tasks);
    // Back at entry 0 in each case, so the same wizard can be chosen again as a change of entry.
    QCOMPARE(Control<QComboBox>(f, "cmbWizard")->currentIndex(), 0);
    QCOMPARE(f.windowTitle(), QStringLiteral("Kelvra... %1 tasks").arg(tasks.size()));
}

void TestCommands::inputDialogShowsPromptsAndDefaults()
{
    TInputQueryDialog dialog(QStringLiteral("Postpone "),
                             {QStringLiteral("A"), QStringLiteral("B")},
                             {QStringLiteral("7"), QStringLiteral("d")});
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Postpone "));
    QCOMPARE(dialog.values(), QStringList({"7", "d"}));
    // Queued first, because exec() blocks until the dialog closes; its own event loop then runs
    // this.
    QTimer::singleShot(0, &dialog, [&] {
        QLineEdit *amount = dialog.field(0);
        // Selected so that the typing replaces the default; otherwise "-2" would be added to the
        // 7.
        amount->selectAll();
        QTest::keyClicks(amount, QStringLiteral("-2"));
        QTest::keyClick(amount, Qt::Key_Return);
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(dialog.values(), QStringList({"-2", "d"}));
    // One label for each prompt and no other.
    QCOMPARE(dialog.findChildren<QLabel *>().size(), 2);
}

int main(int argc, char *argv[])
{
    // The session of what runs before the test object and after it.
    kelvra::test::TestSession programSession;
    // The dates typed and compared here are day/month/year; the locale is in place before the
    // application and its window are made.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    TKelvraApplication app(argc, argv);
    TestCommands test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_commands.moc"
