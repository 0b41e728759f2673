// The rules every command of the window keeps: it acts on the task the user
// sees, found by its identity; that task stays current (and in sight) after
// it; a failure changes nothing; a key release acts only where its key went
// down; the search box drives the list; a saved task that the filters hide
// is announced once.
#include "core/app/clock.h"
#include "core/app/loghelper.h"
#include "core/lang/langhelper.h"
#include "tasksupport.h"
#include "testsession.h"
#include "testsupport.h"
#include "ui/dialogs/inputquerydialog.h"
#include "ui/dialogs/taskdatepicker.h"
#include "ui/tasklist/colorfilterrect.h"
#include "ui/tasklist/filternotice.h"
#include "ui/window/application.h"
#include "windowfixture.h"
#include "windowsupport.h"
#include "wizardpreviewsupport.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace kelvra;
using namespace kelvra::test;

class TestCommandRules : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void init();
    void cleanup();

    void currentTaskAfterEachCommand_data();
    void currentTaskAfterEachCommand();
    void currentRowStaysInSightAfterTheSearch();
    void aFailedCommandLeavesTheListAsItWas();
    void staleWritesFindTheirTaskAgain_data();
    void staleWritesFindTheirTaskAgain();
    void keyReleaseActsOnlyWhereItWasPressed_data();
    void keyReleaseActsOnlyWhereItWasPressed();
    void searchBoxDrivesTheList();
    void savedTaskHiddenByTheFiltersIsAnnounced_data();
    void savedTaskHiddenByTheFiltersIsAnnounced();
    void wizardTasksHiddenByTheFiltersAreAnnounced();
    void newKeysAndClicksKeepTheirPromises();

private:
    TForm1 &form() { return m_window.form(); }
    // A, B, C, D due on four days, in that order; `current` is current.
    void ShowFour(const QString &current);
    QString CurrentTitle() { return SelectedTitle(form()); }
    bool CurrentRowInSight()
    {
        const QRect row = Control<QListView>(form(), "ListView1")
                              ->visualRect(Control<QListView>(form(), "ListView1")->currentIndex());
        return row.isValid() &&
               Control<QListView>(form(), "ListView1")->viewport()->rect().contains(row);
    }

    WindowFixture m_window;
};

void TestCommandRules::init()
{
    m_session.renew();
    m_window.now = QDateTime(QDate(2026, 3, 10), QTime(9, 30));
    QVERIFY(m_window.start());
    LoadEnglishMessages();
}

void TestCommandRules::cleanup()
{
    m_window.stop();
}

void TestCommandRules::ShowFour(const QString &current)
{
    ShowTasks(form(), {DatedTask("A", 1, "12/03/2026", ""), DatedTask("B", 1, "14/03/2026", ""),
                       DatedTask("C", 1, "20/03/2026", ""), DatedTask("D", 1, "25/03/2026", "")});
    form().SelectTaskByID(TaskTitled(current).InternalID);
}

void TestCommandRules::currentTaskAfterEachCommand_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("after");

    QTest::newRow("sort by title") << "C"
                                   << "sort"
                                   << "C";
    QTest::newRow("advance") << "C"
                             << "Return"
                             << "C";
    QTest::newRow("postpone past the others") << "B"
                                              << "F8"
                                              << "B";
    QTest::newRow("refresh") << "C"
                             << "F5"
                             << "C";
    QTest::newRow("show not started") << "C"
                                      << "F6"
                                      << "C";
    QTest::newRow("show completed") << "C"
                                    << "F7"
                                    << "C";
    QTest::newRow("Escape on the list") << "C"
                                        << "Escape"
                                        << "C";
    QTest::newRow("Escape closing the popup") << "C"
                                              << "popup Escape"
                                              << "C";
    QTest::newRow("duplicate") << "C"
                               << "duplicate"
                               << "C";
    QTest::newRow("simulate click") << "B"
                                    << "simulate"
                                    << "B";
    QTest::newRow("language") << "C"
                              << "language"
                              << "C";
    QTest::newRow("delete: the next row") << "B"
                                          << "Delete"
                                          << "C";
    QTest::newRow("delete the last: the previous row") << "D"
                                                       << "Delete"
                                                       << "C";
    QTest::newRow("undo a delete: the task restored") << "B"
                                                      << "Delete, undo"
                                                      << "B";
    QTest::newRow("undo a change: the task changed back") << "B"
                                                          << "Return, A, undo"
                                                          << "B";
}

void TestCommandRules::currentTaskAfterEachCommand()
{
    QFETCH(QString, current);
    QFETCH(QString, command);
    QFETCH(QString, after);
    TForm1 &f = form();
    ShowFour(current);
    QCOMPARE(CurrentTitle(), current);
    m_window.prompt().inputAnswers << QStringList{"30", "d"};
    PopupWatcher popup(f);
    const auto key = [&](Qt::Key k, Qt::KeyboardModifiers m = {}) {
        QTest::keyClick(Control<QListView>(f, "ListView1"), k, m);
    };
    for (const QString &step : command.split(QStringLiteral(", "))) {
        if (step == QStringLiteral("sort")) {
            QTest::mouseClick(Control<QPushButton>(f, "btnTasks"), Qt::LeftButton);
            QCOMPARE(TaskList().ref(0).Title, QStringLiteral("D"));
        } else if (step == QStringLiteral("Return")) {
            key(Qt::Key_Return);
        } else if (step == QStringLiteral("F8")) {
            key(Qt::Key_F8);
            QCOMPARE(TaskList().ref(3).Title, current);
        } else if (step == QStringLiteral("F5")) {
            key(Qt::Key_F5);
        } else if (step == QStringLiteral("F6")) {
            key(Qt::Key_F6);
        } else if (step == QStringLiteral("F7")) {
            key(Qt::Key_F7);
        } else if (step == QStringLiteral("Escape")) {
            key(Qt::Key_Escape);
        } else if (step == QStringLiteral("popup Escape")) {
            popup.inside = [](TPopup1 &p) { QTest::keyClick(&p, Qt::Key_Escape); };
            key(Qt::Key_F2);
        } else if (step == QStringLiteral("duplicate")) {
            popup.inside = [](TPopup1 &p) { QTest::mouseClick(p.btnDuplicate, Qt::LeftButton); };
            key(Qt::Key_F2);
            QCOMPARE(TaskList().count(), 5);
        } else if (step == QStringLiteral("simulate")) {
            popup.inside = [](TPopup1 &p) {
                QTest::mouseClick(p.btnSimulateClick, Qt::LeftButton);
            };
            key(Qt::Key_F2);
            QCOMPARE(TaskTitled(current).ImageIndex, 2);
        } else if (step == QStringLiteral("language")) {
            Control<QComboBox>(f, "cmbLang")
                ->setCurrentText(Control<QComboBox>(f, "cmbLang")->currentText() ==
                                         QStringLiteral("en")
                                     ? QStringLiteral("it")
                                     : QStringLiteral("en"));
        } else if (step == QStringLiteral("Delete")) {
            key(Qt::Key_Delete);
        } else if (step == QStringLiteral("undo")) {
            key(Qt::Key_Z, Qt::ControlModifier);
        } else {
            // Another task made current by a click on its title.
            ClickRow(f,
                     TitlePoint(f, f.RowOfTask(f.FindTaskIndexByID(TaskTitled(step).InternalID))));
        }
    }
    QCOMPARE(CurrentTitle(), after);
    QVERIFY(CurrentRowInSight());
}

void TestCommandRules::currentRowStaysInSightAfterTheSearch()
{
    TForm1 &f = form();
    QList<TTaskItem> tasks;
    for (int i = 0; i < 300; ++i)
        tasks << DatedTask(QStringLiteral("Pratica %1").arg(i, 3, 10, QLatin1Char('0')), 1,
                           "20/03/2026", "");
    ShowTasks(f, tasks);
    Control<QListView>(f, "ListView1")->setFocus();
    QTest::keyClicks(Control<QListView>(f, "ListView1"), QStringLiteral("27"));
    QTRY_VERIFY(Control<QLineEdit>(f, "edtSearch")->hasFocus());
    QCOMPARE(Control<QLineEdit>(f, "edtSearch")->text(), QStringLiteral("27"));
    // "Pratica 027", then "Pratica 127" ... "Pratica 270" ...: Down twice.
    QTest::keyClick(Control<QLineEdit>(f, "edtSearch"), Qt::Key_Down);
    QTest::keyClick(Control<QLineEdit>(f, "edtSearch"), Qt::Key_Down);
    QCOMPARE(CurrentTitle(), QStringLiteral("Pratica 227"));
    QTest::keyClick(Control<QLineEdit>(f, "edtSearch"), Qt::Key_Escape);
    QCOMPARE(Control<QLineEdit>(f, "edtSearch")->text(), QString());
    QCOMPARE(TaskRowFilter(f)->rowCount(), 300);
    QCOMPARE(CurrentTitle(), QStringLiteral("Pratica 227"));
    QVERIFY(CurrentRowInSight());
    QTRY_VERIFY(Control<QListView>(f, "ListView1")->hasFocus());
    // What F2 and Delete act on is that task.
    QTest::keyClick(Control<QListView>(f, "ListView1"), Qt::Key_Delete);
    QVERIFY(TaskTitled(QStringLiteral("Pratica 227")).Title.isEmpty());
    QCOMPARE(CurrentTitle(), QStringLiteral("Pratica 228"));
    QVERIFY(CurrentRowInSight());
}

void TestCommandRules::aFailedCommandLeavesTheListAsItWas()
{
    TForm1 &f = form();
    // A due date that is no date cannot be postponed: the postpone fails
    // after the popup's pending title went into the task.
    ShowTasks(f, {DatedTask("Memoria", 1, "non so", "")});
    const TTaskList before = TaskList();
    m_window.prompt().inputAnswers << QStringList{"7", "d"};
    PopupWatcher popup(f);
    popup.inside = [](TPopup1 &p) {
        p.edtItem->setText(QStringLiteral("Memoria Rossi"));
        QTest::mouseClick(p.btnPostpone, Qt::LeftButton);
    };
    QTest::keyClick(Control<QListView>(f, "ListView1"), Qt::Key_F2);

    QCOMPARE(m_window.prompt().messages.size(), 1);
    QCOMPARE(PaneLines(f).filter(QStringLiteral("Postpone: ")).size(), 1);
    QVERIFY(TaskList() == before);
    QCOMPARE(UndoHistory().size(), 0);
    QCOMPARE(TaskRowFilter(f)->rowCount(), 1);
    QCOMPARE(CurrentTitle(), QStringLiteral("Memoria"));
}

void TestCommandRules::staleWritesFindTheirTaskAgain_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QString>("states"); // title:due of every task, in list order

    // While the dialog is open the list is sorted the other way, or the
    // task is deleted; the write goes to the task or nowhere.
    QTest::newRow("F8, re-sorted") << "F8"
                                   << "sort"
                                   << "D:25/03,C:27/03,B:14/03,A:12/03";
    QTest::newRow("F8, deleted") << "F8"
                                 << "delete"
                                 << "A:12/03,B:14/03,D:25/03";
    QTest::newRow("popup postpone, re-sorted") << "popup"
                                               << "sort"
                                               << "D:25/03,C:27/03,B:14/03,A:12/03";
    QTest::newRow("popup postpone, deleted") << "popup"
                                             << "delete"
                                             << "A:12/03,B:14/03,D:25/03";
}

void TestCommandRules::staleWritesFindTheirTaskAgain()
{
    QFETCH(QString, command);
    QFETCH(QString, meanwhile);
    QFETCH(QString, states);
    TForm1 &f = form();
    ShowFour(QStringLiteral("C"));
    const qint64 c = TaskTitled(QStringLiteral("C")).InternalID;
    m_window.prompt().inputAnswers << QStringList{"7", "d"};
    m_window.prompt().whileAsking = [&] {
        if (meanwhile == QStringLiteral("sort")) {
            // Descending by title: D, C, B, A.
            f.btnTasksClick();
        } else {
            TaskList().removeAt(f.FindTaskIndexByID(c));
        }
    };
    PopupWatcher popup(f);
    popup.inside = [](TPopup1 &p) { QTest::mouseClick(p.btnPostpone, Qt::LeftButton); };
    QTest::keyClick(Control<QListView>(f, "ListView1"),
                    command == QStringLiteral("F8") ? Qt::Key_F8 : Qt::Key_F2);

    QStringList written;
    for (const TTaskItem &task : TaskList())
        written << task.Title + u':' + task.DueDate.text().left(5);
    QCOMPARE(written.join(u','), states);
}

void TestCommandRules::keyReleaseActsOnlyWhereItWasPressed_data()
{
    QTest::addColumn<QString>("pressedIn");
    QTest::newRow("a dialog's field") << "dialog";
    QTest::newRow("a message box") << "box";
    QTest::newRow("the date picker") << "picker";
    QTest::newRow("the popup's title, after its guard") << "popup";
}

void TestCommandRules::keyReleaseActsOnlyWhereItWasPressed()
{
    QFETCH(QString, pressedIn);
    TForm1 &f = form();
    ShowFour(QStringLiteral("B"));
    const QString states = TaskStates();

    if (pressedIn == QStringLiteral("dialog")) {
        // The postpone dialog and the wizard's title dialog.
        TInputQueryDialog dialog(QStringLiteral("Postpone "), {QStringLiteral("A number")},
                                 {QStringLiteral("7")}, &f);
        dialog.show();
        QTest::keyPress(dialog.findChild<QLineEdit *>(QStringLiteral("InputQueryField0")),
                        Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    } else if (pressedIn == QStringLiteral("box")) {
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Kelvra"),
                        QStringLiteral("Error loading data from net"), QMessageBox::Ok, &f);
        box.show();
        QTest::keyPress(box.button(QMessageBox::Ok), Qt::Key_Return);
        QVERIFY(!box.isVisible());
    } else if (pressedIn == QStringLiteral("picker")) {
        QTest::keyClick(Control<QListView>(f, "ListView1"), Qt::Key_F9);
        auto *picker = f.findChild<TTaskDatePicker *>();
        QVERIFY(picker);
        QTest::keyPress(picker->calendar()->findChild<QTableView *>(), Qt::Key_Return);
        QTRY_VERIFY(!f.findChild<TTaskDatePicker *>());
    } else {
        PopupWatcher popup(f);
        popup.inside = [](TPopup1 &p) { QTest::keyPress(p.edtItem, Qt::Key_Return); };
        QTest::keyClick(Control<QListView>(f, "ListView1"), Qt::Key_F2);
        QCOMPARE(popup.leftOpen, 0);
        m_window.now = m_window.now.addSecs(2);
    }
    // The release lands on the list, whose current row is B.
    QTest::keyRelease(Control<QListView>(f, "ListView1"), Qt::Key_Return);
    QCOMPARE(TaskStates(), states);
    QCOMPARE(CurrentTitle(), QStringLiteral("B"));

    // A Return that goes down and up on the list is the list's.
    QTest::keyClick(Control<QListView>(f, "ListView1"), Qt::Key_Return);
    QCOMPARE(TaskTitled(QStringLiteral("B")).ImageIndex, 2);
}

void TestCommandRules::searchBoxDrivesTheList()
{
    TForm1 &f = form();
    ShowTasks(f, {DatedTask("Udienza Rossi", 1, "12/03/2026", ""),
                  DatedTask("Deposito", 1, "14/03/2026", ""),
                  DatedTask("Udienza Bianchi", 1, "20/03/2026", ""),
                  DatedTask("Udienza Verdi", 1, "25/03/2026", "")});
    Control<QListView>(f, "ListView1")->setFocus();
    QTest::keyClicks(Control<QListView>(f, "ListView1"), QStringLiteral("udi"));
    QTRY_VERIFY(Control<QLineEdit>(f, "edtSearch")->hasFocus());
    QCOMPARE(TaskRowFilter(f)->rowCount(), 3);
    QCOMPARE(CurrentTitle(), QStringLiteral("Udienza Rossi"));

    QTest::keyClick(Control<QLineEdit>(f, "edtSearch"), Qt::Key_Down);
    QTest::keyClick(Control<QLineEdit>(f, "edtSearch"), Qt::Key_Down);
    QTest::keyClick(Control<QLineEdit>(f, "edtSearch"), Qt::Key_Down);
    QCOMPARE(CurrentTitle(), QStringLiteral("Udienza Verdi"));
    QTest::keyClick(Control<QLineEdit>(f, "edtSearch"), Qt::Key_Up);
    QCOMPARE(CurrentTitle(), QStringLiteral("Udienza Bianchi"));

    QTest::keyClick(Control<QLineEdit>(f, "edtSearch"), Qt::Key_Return);
    QCOMPARE(TaskTitled(QStringLiteral("Udienza Bianchi")).ImageIndex, 2);

    PopupWatcher popup(f);
    QString edited;
    popup.inside = [&](TPopup1 &p) { edited = p.edtItem->text(); };
    QTest::keyClick(Control<QLineEdit>(f, "edtSearch"), Qt::Key_F2);
    QCOMPARE(edited, QStringLiteral("Udienza Bianchi"));

    // Delete edits the text while there is text after the cursor.
    Control<QLineEdit>(f, "edtSearch")->setFocus();
    Control<QLineEdit>(f, "edtSearch")->setCursorPosition(1);
    QTest::keyClick(Control<QLineEdit>(f, "edtSearch"), Qt::Key_Delete);
    QCOMPARE(Control<QLineEdit>(f, "edtSearch")->text(), QStringLiteral("ui"));
    QCOMPARE(TaskList().count(), 4);
    Control<QLineEdit>(f, "edtSearch")->setText(QStringLiteral("udi"));
    QCOMPARE(CurrentTitle(), QStringLiteral("Udienza Bianchi"));
    Control<QLineEdit>(f, "edtSearch")->end(false);
    QTest::keyClick(Control<QLineEdit>(f, "edtSearch"), Qt::Key_Delete);
    QVERIFY(TaskTitled(QStringLiteral("Udienza Bianchi")).Title.isEmpty());
    QCOMPARE(Control<QLineEdit>(f, "edtSearch")->text(), QStringLiteral("udi"));
    QCOMPARE(CurrentTitle(), QStringLiteral("Udienza Verdi"));
}

void TestCommandRules::savedTaskHiddenByTheFiltersIsAnnounced_data()
{
    QTest::addColumn<QString>("edit"); // what the popup changes
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<QString>("shown"); // the filter that "Show" turns off

    QTest::newRow("starts later") << "start" << true << "notStarted";
    QTest::newRow("completed") << "grey" << true << "completed";
    QTest::newRow("another colour than the filter's") << "red" << true << "colour";
    QTest::newRow("still shown") << "title" << false << "";
}

void TestCommandRules::savedTaskHiddenByTheFiltersIsAnnounced()
{
    QFETCH(QString, edit);
    QFETCH(bool, hidden);
    QFETCH(QString, shown);
    TForm1 &f = form();
    ShowTasks(f, {DatedTask("Memoria", 1, "20/03/2026", "")});
    // The colour filter on blue: two clicks from none (grey, then blue).
    for (int click = 0; edit == QStringLiteral("red") && click < 2; ++click)
        QTest::mouseClick(Control<TColorFilterRect>(f, "FColorFilterRect"), Qt::LeftButton);
    QCOMPARE(TaskRowFilter(f)->rowCount(), 1);

    // A new task from the keyboard, saved as the user edited it.
    PopupWatcher popup(f);
    popup.inside = [&](TPopup1 &p) {
        p.edtItem->setText(QStringLiteral("Udienza"));
        if (edit == QStringLiteral("start"))
            p.edtStartDate->setText(QStringLiteral("01/04/2026"));
        else if (edit == QStringLiteral("grey"))
            QTest::mouseClick(p.btnGray, Qt::LeftButton);
        else if (edit == QStringLiteral("red"))
            QTest::mouseClick(p.btnRed, Qt::LeftButton);
        QTest::keyClick(p.edtItem, Qt::Key_Return);
    };
    QTest::keyClick(Control<QListView>(f, "ListView1"), Qt::Key_F3);
    QCOMPARE(popup.leftOpen, 0);
    QCOMPARE(TaskList().count(), 2);
    TFilterNotice *notice = f.FilterNotice();
    QCOMPARE(notice->isVisible(), hidden);
    if (!hidden) {
        QCOMPARE(CurrentTitle(), QStringLiteral("Udienza"));
        return;
    }
    QCOMPARE(notice->text(), QStringLiteral("\u201CUdienza\u201D is hidden by the list's filters"));
    QCOMPARE(CurrentTitle(), QStringLiteral("Memoria"));

    QTest::mouseClick(notice->showButton(), Qt::LeftButton);
    QVERIFY(!notice->isVisible());
    QCOMPARE(CurrentTitle(), QStringLiteral("Udienza"));
    QVERIFY(CurrentRowInSight());
    QCOMPARE(Control<QCheckBox>(f, "chkShowNotStarted")->isChecked(),
             shown == QStringLiteral("notStarted"));
    QCOMPARE(Control<QCheckBox>(f, "chkShowCompleted")->isChecked(),
             shown == QStringLiteral("completed"));
    QCOMPARE(f.ColorFilterIndex(), -1);
}

void TestCommandRules::wizardTasksHiddenByTheFiltersAreAnnounced()
{
    TForm1 &f = form();
    ShowTasks(f, {});
    Control<QDateEdit>(f, "DateEdit1")->setDate(QDate(2026, 10, 15));
    m_window.prompt().inputAnswers << QStringList{QStringLiteral("Rossi")};
    const int entry =
        Control<QComboBox>(f, "cmbWizard")
            ->findText(QStringLiteral("Comparsa e memorie 171-ter c.p.c."), Qt::MatchStartsWith);
    QVERIFY(entry > 0);
    OnWizardPreview([](TWizardPreviewDialog &preview) {
        QTest::mouseClick(preview.findChild<QPushButton *>(QStringLiteral("btnConfirm")),
                          Qt::LeftButton);
    });
    Control<QComboBox>(f, "cmbWizard")->setCurrentIndex(entry);
    f.cmbWizardClosePopup();

    // Every step but the first starts later than today.
    QCOMPARE(TaskList().count(), 5);
    QCOMPARE(TaskRowFilter(f)->rowCount(), 1);
    TFilterNotice *notice = f.FilterNotice();
    QVERIFY(notice->isVisible());
    QCOMPARE(notice->text(), QStringLiteral("4 new tasks are hidden by the list's filters"));

    // It does not stay to nag: the next command takes it away.
    QTest::keyClick(Control<QListView>(f, "ListView1"), Qt::Key_F5);
    QVERIFY(!notice->isVisible());
    QCOMPARE(TaskRowFilter(f)->rowCount(), 1);
}

void TestCommandRules::newKeysAndClicksKeepTheirPromises()
{
    TForm1 &f = form();
    ShowTasks(f, {DatedTask("A", 1, "12/03/2026", ""), DatedTask("B", 1, "20/03/2026", "")});
    PopupWatcher popup(f);
    QString edited;
    bool atRecurrence = false;
    popup.inside = [&](TPopup1 &p) {
        edited = p.edtItem->text();
        QTRY_VERIFY(p.cmbRecurNumber->hasFocus() || p.edtItem->hasFocus());
        atRecurrence = p.cmbRecurNumber->hasFocus() && p.btnGreen->isChecked();
    };

    // F4: the popup, at the recurrence, which the task now takes.
    f.SelectTaskByID(TaskTitled(QStringLiteral("B")).InternalID);
    QTest::keyClick(Control<QListView>(f, "ListView1"), Qt::Key_F4);
    QCOMPARE(popup.opened, 1);
    QCOMPARE(edited, QStringLiteral("B"));
    QVERIFY(atRecurrence);

    // A double click on a title opens the popup on that row's task.
    QTest::mouseDClick(Control<QListView>(f, "ListView1")->viewport(), Qt::LeftButton, {},
                       TitlePoint(f, 0));
    QTRY_COMPARE(popup.opened, 2);
    QCOMPARE(edited, QStringLiteral("A"));
    QVERIFY(!atRecurrence);

    // A click on a due date: that row's due date picker; on a start date,
    // its start date picker.
    ClickRow(f, TitlePoint(f, 1));
    ClickRow(f,
             TaskRowPainter(f)
                 ->dueDateRect(
                     Control<QListView>(f, "ListView1")->visualRect(TaskRowFilter(f)->index(1, 0)))
                 .center());
    auto *picker = f.findChild<TTaskDatePicker *>();
    QVERIFY(picker && picker->isVisible());
    QCOMPARE(picker->calendar()->selectedDate(), QDate(2026, 3, 20));
    QTest::keyClick(picker->calendar()->findChild<QTableView *>(), Qt::Key_Escape);
    QTRY_VERIFY(!f.findChild<TTaskDatePicker *>());

    // F11 adds, as its hint says.
    QTest::keyClick(Control<QListView>(f, "ListView1"), Qt::Key_F11);
    QCOMPARE(TaskList().count(), 3);
    QCOMPARE(edited, QStringLiteral("task"));
}

int main(int argc, char *argv[])
{
    // The session of what runs before the test object and after it.
    kelvra::test::TestSession programSession;
    // Dates as an Italian desktop shows them, like the task texts here.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    TKelvraApplication app(argc, argv);
    TestCommandRules test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_commandrules.moc"
