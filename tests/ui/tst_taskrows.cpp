/*
 * Checks how the task list becomes rows on screen: which tasks are shown, in what colour and
 * fonts, and how rows, list positions and mouse points lead back to a task. Most tests fill the
 * global task list, have the main window rebuild its view, and then read the view's model or the
 * window's lookups. Changing the list does not change the rows by itself; a rebuild has to follow.
 * The last three tests work on a model or view of their own, to watch signals, repaints and the
 * re-reading of dates. The looks depend on a fixed clock and on the locale, which decides how a
 * date text is read.
 */
#include "core/app/clock.h"
#include "core/dates/sorthelper.h"
#include "formsupport.h"
#include "tasklistsupport.h"
#include "tasksupport.h"
#include "testsession.h"
#include "testsupport.h"
#include "ui/style/appstyle.h"
#include "ui/style/icons.h"
#include "ui/tasklist/colorfilterrect.h"
#include "ui/tasklist/listviewhelper.h"
#include "ui/tasklist/tasklistmodel.h"
#include "ui/tasklist/taskrowdelegate.h"
#include "ui/tasklist/taskrowsview.h"
#include "ui/window/mainwindow.h"
#include "windowfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListView>
#include <QPaintEvent>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace kelvra;
using kelvra::test::Control;
using kelvra::test::TaskRowPainter;

namespace {

// Today is Monday 10 March 2025 in every test.
const QString Yesterday = QStringLiteral("09/03/2025");
// The dates are texts in day/month order, as the Italian locale reads them. The tests that switch
// to the American locale rely on the same texts then meaning other days.
const QString Today_ = QStringLiteral("10/03/2025");
const QString Tomorrow = QStringLiteral("11/03/2025");

// Start date and recurrence are set after MakeTask() and stay empty by default; a task without a
// start date counts as started.
TTaskItem Task(const QString &title, qint32 status, const QString &due,
               const QString &start = QString(), const QString &recurring = QString())
{
    TTaskItem item = test::MakeTask(title, status, due);
    item.StartDate = start;
    item.Recurring = recurring;
    return item;
}

// Adds up the regions a widget is painted in.
class TPaintSpy : public QObject
{
public:
    // The region is held by reference, so it must be declared before the spy and outlive it.
    TPaintSpy(QWidget *widget, QRegion &painted) : m_painted(painted)
    {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted += static_cast<QPaintEvent *>(event)->region();
        // Returning false lets the event go on to the widget, which still paints itself; the spy
        // just listens.
        return false;
    }

private:
    QRegion &m_painted;
};

// Fills the global list and nothing else. The window goes on showing its old rows until
// RebuildListViewFromData() is called or an option changes.
void SetTasks(const QList<TTaskItem> &tasks)
{
    TaskList().clear();
    for (const TTaskItem &task : tasks)
        TaskList().append(task);
}

} // namespace

class TestTaskRows : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void rowStyles_data();
    void rowStyles();
    void paintedRowsCarryTheirColours();
    void showFiltersAndRowMap_data();
    void showFiltersAndRowMap();
    void sevenColourClicksReturnToNoFilter();
    void grayFilterWithCompletedHiddenIsEmpty();
    void longClickResetsTheColourFilter();
    void selectionOperationsSkipHiddenRows();
    void taskIndexAtPointFindsTheRowUnderThePoint();
    void searchBoxFiltersRowsAndSelectionFollows();
    void emptyListHasNoRowsAndNoCurrentRow();
    void rebuildFocusesTheListOnItsFirstRow();
    void optionBoxKeepsTheFocusOffTheTaskPage();
    void narrowListKeepsThePartsApart();
    void rowPartsUnderThePointer();
    void rowsFollowTheListOnlyAtARebuild();
    void rowsInSightRepaintWhenAllChange();
    void rowsFollowTheirTasksThroughSortsAndLocales();

private:
    QList<int> Tags() const;
    QStringList ShownTitles() const;
    TForm1 &form() { return m_window.form(); }

    // Owns the window and the time the program sees. Assigning to its now moves the day for the
    // next rebuild.
    test::WindowFixture m_window;
};

// Runs once, before the first window exists, so that every window starts with the Italian date
// format, the style and the fixed day.
void TestTaskRows::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    ApplyKelvraStyle(*qApp);
    m_window.now = QDateTime(QDate(2025, 3, 10), QTime(9, 30));
}

// Qt calls this before each test function and again for each data row, so no row sees the filters
// or options left by another. The session is renewed before the window starts in it.
void TestTaskRows::init()
{
    m_session.renew();
    QVERIFY(m_window.start(test::WindowFixture::Start::Quiet));
}

// Qt also calls this when a check has failed and left the test early, so the window is stopped
// here and not at the end of each test.
void TestTaskRows::cleanup()
{
    m_window.stop();
}

// A row's tag is the task's position in the list plus one, so 1 stands for the first task. Compare
// with RowMap(), which holds the position itself.
QList<int> TestTaskRows::Tags() const
{
    QList<int> tags;
    const QAbstractItemModel *rows = Control<QListView>(m_window.form(), "ListView1")->model();
    for (int r = 0; r < rows->rowCount(); ++r)
        tags << rows->index(r, 0).data(TTaskListModel::TagRole).toInt();
    return tags;
}

QStringList TestTaskRows::ShownTitles() const
{
    QStringList titles;
    const QAbstractItemModel *rows = Control<QListView>(m_window.form(), "ListView1")->model();
    for (int r = 0; r < rows->rowCount(); ++r)
        titles << rows->index(r, 0).data(TTaskListModel::TitleRole).toString();
    return titles;
}

void TestTaskRows::rowStyles_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("due");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QRgb>("color"); // 0: the list's default text colour
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("struck");

    const QRgb defaultInk = 0, orange = 0xFFFF4500, gray = 0xFFA9A9A9;
    // An overdue task shows all its marks: orange, bold and italic. A task due today is just bold,
    // in the default colour.
    QTest::newRow("due yesterday") << 1 << Yesterday << "" << orange << true << true << false;
    QTest::newRow("due today") << 2 << Today_ << "" << defaultInk << true << false << false;
    QTest::newRow("due tomorrow") << 3 << Tomorrow << "" << defaultInk << false << false << false;
    QTest::newRow("completed") << 0 << Tomorrow << "" << gray << false << false << true;
    QTest::newRow("not started") << 1 << Tomorrow << Tomorrow << gray << false << true << false;
    QTest::newRow("starts today") << 1 << Tomorrow << Today_ << defaultInk << false << false
                                  << false;
    // The marks add up but the colour does not: bold and italic come from being overdue and the
    // strike-through from being completed, while gray wins over orange.
    QTest::newRow("completed and overdue") << 0 << Yesterday << "" << gray << true << true << true;
    QTest::newRow("not started and overdue")
        << 4 << Yesterday << Tomorrow << gray << true << true << false;
    // An unreadable date counts as now: the task looks due today.
    QTest::newRow("unreadable due date") << 1 << "31/02/2025"
                                         << "" << defaultInk << true << false << false;
    QTest::newRow("empty due date") << 5 << ""
                                    << "" << defaultInk << true << false << false;
    QTest::newRow("unreadable start date")
        << 1 << Tomorrow << "next week" << defaultInk << false << false << false;
    // A date with a time of day counts by its calendar day, whatever the time.
    const QString late = QStringLiteral(" 23:00"), early = QStringLiteral(" 08:00");
    // 23:00 yesterday is less than eleven hours before the fixed 09:30, yet the task is overdue,
    // because calendar days are compared and not hours.
    QTest::newRow("due yesterday with a time")
        << 1 << Yesterday + late << "" << orange << true << true << false;
    // 08:00 has already passed at 09:30, but the task is still due today and not overdue.
    QTest::newRow("due earlier today")
        << 1 << Today_ + early << "" << defaultInk << true << false << false;
    // 08:00 tomorrow is less than 24 hours away and still counts as not started.
    QTest::newRow("starts tomorrow with a time")
        << 1 << Tomorrow << Tomorrow + early << gray << false << true << false;
}

void TestTaskRows::rowStyles()
{
    QFETCH(int, status);
    QFETCH(QString, due);
    QFETCH(QString, start);
    QFETCH(QRgb, color);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(bool, struck);

    TForm1 &f = form();
    // Both options must be on, or the completed and the not started tasks would be hidden and
    // there would be no row to look at.
    Control<QCheckBox>(f, "chkShowCompleted")->setChecked(true);
    Control<QCheckBox>(f, "chkShowNotStarted")->setChecked(true);
    SetTasks({Task(QStringLiteral("task"), status, due, start)});
    f.RebuildListViewFromData();

    QCOMPARE(Control<QListView>(f, "ListView1")->model()->rowCount(), 1);
    const QModelIndex row = Control<QListView>(f, "ListView1")->model()->index(0, 0);
    // The value 0 in the data stands for the text colour of the list's palette, which is not known
    // until the window exists.
    const QColor expected = color ? QColor::fromRgba(color)
                                  : Control<QListView>(f, "ListView1")->palette().text().color();
    QCOMPARE(row.data(Qt::ForegroundRole).value<QColor>(), expected);
    const int style = row.data(TTaskListModel::StyleRole).toInt();
    const QFont base = Control<QListView>(f, "ListView1")->font();
    // Title and due date take the same marks from the row's style, so one expectation serves both
    // fonts.
    for (const QFont &font :
         {TTaskRowDelegate::titleFont(base, style), TTaskRowDelegate::dueDateFont(base, style)}) {
        QCOMPARE(font.bold(), bold);
        QCOMPARE(font.italic(), italic);
        QCOMPARE(font.strikeOut(), struck);
    }
    // The start date is italic in every row; bold and strike-through follow.
    const QFont startFont = TTaskRowDelegate::startDateFont(base, style);
    QVERIFY(startFont.italic());
    QCOMPARE(startFont.bold(), bold);
    QCOMPARE(startFont.strikeOut(), struck);
}

void TestTaskRows::paintedRowsCarryTheirColours()
{
    TForm1 &f = form();
    // The wide capitals give enough solidly coloured pixels to count, whatever the font in use.
    SetTasks({Task(QStringLiteral("WWWWWWWW overdue"), 1, Yesterday),
              Task(QStringLiteral("WWWWWWWW later"), 1, Tomorrow),
              Task(QStringLiteral("WWWWWWWW later still"), 1, QStringLiteral("12/03/2025")),
              Task(QStringLiteral("WWWWWWWW last"), 1, QStringLiteral("13/03/2025"))});
    f.RebuildListViewFromData();
    auto *list = Control<QListView>(f, "ListView1");
    // A rebuild selects the first row, and the selection's own colours would disturb the count of
    // the ink.
    list->clearSelection();
    QImage shot = list->viewport()->grab().toImage();
    const auto rowRect = [&](int row) { return list->visualRect(list->model()->index(row, 0)); };
    // Counts the pixels of a title that match the ink exactly. Smoothed edges have mixed colours
    // and do not match, so the checks ask for more than 20 and not for a fixed number. The picture
    // is captured by reference, so a new grab is counted by the same lambda.
    const auto countInk = [&](int row, QRgb ink) {
        const QRect title = TaskRowPainter(f)->titleRect(rowRect(row));
        int count = 0;
        for (int y = title.top(); y <= title.bottom(); ++y)
            for (int x = title.left(); x <= title.right(); ++x)
                count += shot.pixel(x, y) == ink;
        return count;
    };
    QVERIFY(countInk(0, 0xFFFF4500) > 20);
    QCOMPARE(countInk(1, 0xFFFF4500), 0);
    QVERIFY(countInk(1, f.ListDefaultTextColor().rgba()) > 20);

    // The same rows in the other order.
    SortTaskList(TaskList(), SortByDueDate, false);
    f.RebuildListViewFromData();
    list->clearSelection();
    shot = list->viewport()->grab().toImage();
    QCOMPARE(countInk(0, 0xFFFF4500), 0);
    QVERIFY(countInk(3, 0xFFFF4500) > 20);
}

void TestTaskRows::showFiltersAndRowMap_data()
{
    QTest::addColumn<bool>("showCompleted");
    QTest::addColumn<bool>("showNotStarted");
    QTest::addColumn<QStringList>("shown");

    // With both options off, "done" is hidden for its status 0 and "starts tomorrow" for its start
    // date; a start date of today hides nothing.
    QTest::newRow("both off") << false << false << QStringList{"open", "starts today", "open 2"};
    QTest::newRow("completed shown")
        << true << false << QStringList{"open", "done", "starts today", "open 2"};
    QTest::newRow("not started shown")
        << false << true << QStringList{"open", "starts today", "starts tomorrow", "open 2"};
    QTest::newRow("both on") << true << true
                             << QStringList{"open", "done", "starts today", "starts tomorrow",
                                            "open 2"};
}

void TestTaskRows::showFiltersAndRowMap()
{
    QFETCH(bool, showCompleted);
    QFETCH(bool, showNotStarted);
    QFETCH(QStringList, shown);

    TForm1 &f = form();
    SetTasks({Task(QStringLiteral("open"), 1, Yesterday), Task(QStringLiteral("done"), 0, Tomorrow),
              Task(QStringLiteral("starts today"), 2, Tomorrow, Today_),
              Task(QStringLiteral("starts tomorrow"), 3, Tomorrow, Tomorrow),
              Task(QStringLiteral("open 2"), 5, Tomorrow)});
    // Through the check boxes, as a user would: their change events rebuild.
    Control<QCheckBox>(f, "chkShowCompleted")->setChecked(showCompleted);
    Control<QCheckBox>(f, "chkShowNotStarted")->setChecked(showNotStarted);
    // setChecked() sends no signal when the box already has that value, and then the new tasks
    // would never be shown. Flipping the box and setting it back makes sure of a rebuild with the
    // wanted options.
    Control<QCheckBox>(f, "chkShowCompleted")->setChecked(!showCompleted);
    Control<QCheckBox>(f, "chkShowCompleted")->setChecked(showCompleted);

    QCOMPARE(ShownTitles(), shown);
    const QList<int> tags = Tags();
    QCOMPARE(RowMap().count(), tags.count());
    // Row, tag and row map must name the same task. With both options off the rows show the tasks
    // at 0, 2 and 4: the tags are 1, 3 and 5, and the map holds 0, 2 and 4.
    for (int k = 0; k < tags.count(); ++k) {
        QCOMPARE(tags[k] - 1, RowMap()[k]);
        QCOMPARE(TaskList().ref(RowMap()[k]).Title, shown[k]);
    }
}

void TestTaskRows::sevenColourClicksReturnToNoFilter()
{
    TForm1 &f = form();
    Control<QCheckBox>(f, "chkShowCompleted")->setChecked(true);
    QList<TTaskItem> tasks;
    // Each status from 0 to 5 occurs at least once, so no step of the filter comes up empty. The
    // task added afterwards is not started and stays hidden, which is why seven rows are expected
    // and not eight.
    for (int status : {5, 4, 3, 2, 1, 0, 1})
        tasks << Task(QStringLiteral("status %1").arg(status), status, Tomorrow);
    tasks << Task(QStringLiteral("not started"), 1, Tomorrow, Tomorrow);
    SetTasks(tasks);
    f.RebuildListViewFromData();
    const QStringList all = ShownTitles();
    QCOMPARE(all.count(), 7);

    for (int click = 1; click <= 7; ++click) {
        QTest::mouseClick(Control<TColorFilterRect>(f, "FColorFilterRect"), Qt::LeftButton);
        // The first click selects status 0, the sixth status 5, and the seventh goes back to -1,
        // no filter.
        const int status = click <= 6 ? click - 1 : -1;
        QCOMPARE(f.ColorFilterIndex(), status);
        if (status < 0) {
            QCOMPARE(ShownTitles(), all);
            QVERIFY(!Control<TColorFilterRect>(f, "FColorFilterRect")->FilterColor().isValid());
            QCOMPARE(Control<TColorFilterRect>(f, "FColorFilterRect")->StrokeColor().rgba(),
                     0xFF808080);
            continue;
        }
        // The box shows the active filter itself: filled with the status colour inside a white
        // border. Without a filter it has no valid fill and a gray border, as checked above.
        QCOMPARE(Control<TColorFilterRect>(f, "FColorFilterRect")->FilterColor(),
                 StatusColor(status));
        QCOMPARE(Control<TColorFilterRect>(f, "FColorFilterRect")->StrokeColor().rgba(),
                 0xFFFFFFFF);
        const QAbstractItemModel *rows = Control<QListView>(f, "ListView1")->model();
        QVERIFY(rows->rowCount() >= 1);
        for (int r = 0; r < rows->rowCount(); ++r)
            QCOMPARE(rows->index(r, 0).data(TTaskListModel::StatusRole).toInt(), status);
    }
}

void TestTaskRows::grayFilterWithCompletedHiddenIsEmpty()
{
    TForm1 &f = form();
    SetTasks(
        {Task(QStringLiteral("done"), 0, Tomorrow), Task(QStringLiteral("open"), 1, Tomorrow)});
    f.RebuildListViewFromData();
    // The first click filters for status 0, the completed tasks, which the option hides. A row
    // must pass both tests, so none is left and no task is selected.
    QTest::mouseClick(Control<TColorFilterRect>(f, "FColorFilterRect"), Qt::LeftButton);
    QCOMPARE(f.ColorFilterIndex(), 0);
    QCOMPARE(Control<QListView>(f, "ListView1")->model()->rowCount(), 0);
    QCOMPARE(f.SelectedTaskIndex(), -1);
}

void TestTaskRows::longClickResetsTheColourFilter()
{
    TForm1 &f = form();
    SetTasks({Task(QStringLiteral("blue"), 1, Tomorrow), Task(QStringLiteral("red"), 4, Tomorrow)});
    f.RebuildListViewFromData();
    QTest::mouseClick(Control<TColorFilterRect>(f, "FColorFilterRect"), Qt::LeftButton);
    QTest::mouseClick(Control<TColorFilterRect>(f, "FColorFilterRect"), Qt::LeftButton);
    QCOMPARE(ShownTitles(), QStringList{"blue"});
    // The signal is sent directly, so this covers what the window does on a long click and not how
    // long the button must be held.
    emit Control<TColorFilterRect>(f, "FColorFilterRect")->longClicked();
    QCOMPARE(f.ColorFilterIndex(), -1);
    QVERIFY(!Control<TColorFilterRect>(f, "FColorFilterRect")->FilterColor().isValid());
    QCOMPARE(ShownTitles(), (QStringList{"blue", "red"}));
}

void TestTaskRows::selectionOperationsSkipHiddenRows()
{
    TForm1 &f = form();
    SetTasks({Task(QStringLiteral("done"), 0, Tomorrow), Task(QStringLiteral("first"), 1, Tomorrow),
              Task(QStringLiteral("later"), 2, Tomorrow, Tomorrow),
              Task(QStringLiteral("second"), 3, Tomorrow)});
    f.RebuildListViewFromData();

    // The tasks at 0 and 2 are hidden, so those at 1 and 3 take rows 0 and 1. Hidden tasks and
    // positions outside the list, such as -1 and 4, all give -1.
    QCOMPARE(f.RowOfTask(0), -1);
    QCOMPARE(f.RowOfTask(1), 0);
    QCOMPARE(f.RowOfTask(2), -1);
    QCOMPARE(f.RowOfTask(3), 1);
    QCOMPARE(f.RowOfTask(-1), -1);
    QCOMPARE(f.RowOfTask(4), -1);

    // The rebuild made the first visible row current, and that row is the task at 1, not the one
    // at 0.
    QCOMPARE(f.SelectedTaskIndex(), 1);
    f.SelectTaskRow(3);
    QCOMPARE(Control<QListView>(f, "ListView1")->currentIndex().row(), 1);
    QVERIFY(Control<QListView>(f, "ListView1")->selectionModel()->isRowSelected(1, QModelIndex()));
    QCOMPARE(f.SelectedTaskIndex(), 3);
    f.SelectTaskRow(2); // hidden: nothing changes
    f.SelectTaskRow(0);
    QCOMPARE(f.SelectedTaskIndex(), 3);
    Control<QListView>(f, "ListView1")->setCurrentIndex(QModelIndex());
    QCOMPARE(f.SelectedTaskIndex(), -1);

    // The search by ID goes through the list and not the rows, so it finds the hidden task at 2 as
    // well.
    QCOMPARE(f.FindTaskIndexByID(TaskList().ref(2).InternalID), 2);
    QCOMPARE(f.FindTaskIndexByID(-7), -1);
}

void TestTaskRows::taskIndexAtPointFindsTheRowUnderThePoint()
{
    TForm1 &f = form();
    QList<TTaskItem> tasks;
    // The tasks at even positions are completed and hidden, so 30 rows remain and row r shows the
    // task at 2r + 1: row 2 gives 5 and row 29 gives 59.
    for (int i = 0; i < 60; ++i)
        tasks << Task(QStringLiteral("task %1").arg(i), i % 2 ? 1 : 0, Tomorrow);
    SetTasks(tasks);
    f.RebuildListViewFromData();
    // visualRect() answers in the viewport's coordinates, while TaskIndexAtPoint() expects the
    // window's. The rectangle of a row out of sight lies outside the viewport, and its point must
    // not find the row.
    const auto windowPoint = [&](int row) {
        const QRect rect =
            Control<QListView>(f, "ListView1")
                ->visualRect(Control<QListView>(f, "ListView1")->model()->index(row, 0));
        return Control<QListView>(f, "ListView1")->viewport()->mapTo(&f, rect.center());
    };
    QCOMPARE(f.TaskIndexAtPoint(windowPoint(0)), 1);
    QCOMPARE(f.TaskIndexAtPoint(windowPoint(2)), 5);
    // Above the list, and on rows scrolled out of sight.
    QCOMPARE(f.TaskIndexAtPoint(Control<QToolButton>(f, "btnAdd")->mapTo(&f, QPoint(5, 5))), -1);
    QCOMPARE(f.TaskIndexAtPoint(windowPoint(29)), -1);
    // Selecting the last task scrolls its row into sight and pushes row 0 out, so the two answers
    // change places.
    f.SelectTaskRow(59);
    QCOMPARE(f.TaskIndexAtPoint(windowPoint(29)), 59);
    QCOMPARE(f.TaskIndexAtPoint(windowPoint(0)), -1);
}

void TestTaskRows::searchBoxFiltersRowsAndSelectionFollows()
{
    TForm1 &f = form();
    SetTasks({Task(QStringLiteral("Deposito memoria"), 1, Tomorrow),
              Task(QStringLiteral("Udienza Rossi"), 2, QStringLiteral("12/03/2025")),
              Task(QStringLiteral("Backup"), 5, QStringLiteral("24/03/2025"), QString(),
                   QStringLiteral("2w")),
              Task(QStringLiteral("Seconda UDIENZA"), 3, Tomorrow, QStringLiteral("10/03/2025"))});
    f.RebuildListViewFromData();

    // Typed key by key, so the filter runs on each change of the text. Upper and lower case are
    // treated alike: "Seconda UDIENZA" is found too.
    QTest::keyClicks(Control<QLineEdit>(f, "edtSearch"), QStringLiteral("udienza"));
    QCOMPARE(ShownTitles(), (QStringList{"Udienza Rossi", "Seconda UDIENZA"}));
    QCOMPARE(f.RowOfTask(0), -1);
    QCOMPARE(f.RowOfTask(3), 1);
    f.SelectTaskRow(3);
    QCOMPARE(f.SelectedTaskIndex(), 3);
    const QRect first = Control<QListView>(f, "ListView1")
                            ->visualRect(Control<QListView>(f, "ListView1")->model()->index(0, 0));
    // With the search on, row 0 is the task at 1. The point has to go through the filtered rows to
    // give the position in the whole list.
    QCOMPARE(f.TaskIndexAtPoint(
                 Control<QListView>(f, "ListView1")->viewport()->mapTo(&f, first.center())),
             1);

    // The text is sought beyond the title as well: here in the due date, then in the recurrence,
    // and last in the start date.
    Control<QLineEdit>(f, "edtSearch")->setText(QStringLiteral("12/03"));
    QCOMPARE(ShownTitles(), QStringList{"Udienza Rossi"});
    Control<QLineEdit>(f, "edtSearch")->setText(QStringLiteral("2W"));
    QCOMPARE(ShownTitles(), QStringList{"Backup"});
    Control<QLineEdit>(f, "edtSearch")->setText(QStringLiteral("10/03/2025"));
    QCOMPARE(ShownTitles(), QStringList{"Seconda UDIENZA"});

    // A rebuild while searching keeps the search.
    f.RebuildListViewFromData();
    QCOMPARE(ShownTitles(), QStringList{"Seconda UDIENZA"});
    // The one row left is row 0, but the selected task is still given by its position in the list,
    // 3.
    QCOMPARE(f.SelectedTaskIndex(), 3);

    Control<QLineEdit>(f, "edtSearch")->clear();
    QCOMPARE(ShownTitles().count(), 4);
}

void TestTaskRows::emptyListHasNoRowsAndNoCurrentRow()
{
    TForm1 &f = form();
    SetTasks({Task(QStringLiteral("one"), 1, Tomorrow)});
    f.RebuildListViewFromData();
    QCOMPARE(f.SelectedTaskIndex(), 0);
    TaskList().clear();
    f.RebuildListViewFromData();
    QCOMPARE(Control<QListView>(f, "ListView1")->model()->rowCount(), 0);
    // After the list is emptied and rebuilt, the old current row must not survive, or it would
    // point at a task that is gone.
    QVERIFY(!Control<QListView>(f, "ListView1")->currentIndex().isValid());
    QVERIFY(RowMap().isEmpty());
    QCOMPARE(f.SelectedTaskIndex(), -1);
}

void TestTaskRows::rebuildFocusesTheListOnItsFirstRow()
{
    TForm1 &f = form();
    f.activateWindow();
    // The focus starts in the search box, so that finding it on the list afterwards is the work of
    // the rebuild.
    Control<QLineEdit>(f, "edtSearch")->setFocus();
    SetTasks({Task(QStringLiteral("done"), 0, Tomorrow), Task(QStringLiteral("a"), 1, Tomorrow),
              Task(QStringLiteral("b"), 1, Tomorrow)});
    f.RebuildListViewFromData();
    // The window system may activate the window a little later, so the check is repeated for a
    // while instead of being made once.
    QTRY_VERIFY(Control<QListView>(f, "ListView1")->hasFocus());
    QCOMPARE(Control<QListView>(f, "ListView1")->currentIndex().row(), 0);
    QCOMPARE(f.SelectedTaskIndex(), 1);
}

void TestTaskRows::optionBoxKeepsTheFocusOffTheTaskPage()
{
    // The list is out of sight behind the options page: typing must still
    // reach the options, not a hidden list.
    TForm1 &f = form();
    SetTasks({Task(QStringLiteral("done"), 0, Tomorrow), Task(QStringLiteral("a"), 1, Tomorrow)});
    f.RebuildListViewFromData();
    Control<QTabWidget>(f, "TabControl1")->setCurrentWidget(Control<QWidget>(f, "TabItem2"));
    f.activateWindow();
    Control<QCheckBox>(f, "chkShowCompleted")->setFocus();
    QTRY_VERIFY(Control<QCheckBox>(f, "chkShowCompleted")->hasFocus());
    // The key toggles the box, and this rebuilds the rows: two of them now that the completed task
    // is shown.
    QTest::keyClick(Control<QCheckBox>(f, "chkShowCompleted"), Qt::Key_Space);
    QVERIFY(Control<QCheckBox>(f, "chkShowCompleted")->isChecked());
    QCOMPARE(Control<QListView>(f, "ListView1")->model()->rowCount(), 2);
    QVERIFY(Control<QCheckBox>(f, "chkShowCompleted")->hasFocus());
    // The second key goes to whatever widget has the focus. Had the rebuild taken it to the list,
    // the box would stay ticked and the next check would fail.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(!Control<QCheckBox>(f, "chkShowCompleted")->isChecked());
    QCOMPARE(Control<QListView>(f, "ListView1")->model()->rowCount(), 1);
}

void TestTaskRows::narrowListKeepsThePartsApart()
{
    TForm1 &f = form();
    Control<QListView>(f, "ListView1")->resize(400, Control<QListView>(f, "ListView1")->height());
    TRowLayout layout = TaskRowPainter(f)->layout();
    // Side by side: the title takes what the dates and the button leave.
    QCOMPARE(layout.dueX, layout.titleX + layout.titleW + TRowLayout::TitleGap);
    QCOMPARE(layout.startX, layout.dueX + layout.dueW);
    QCOMPARE(layout.buttonX, layout.startX + layout.startW);
    // The parts are laid out from the left as title, due date, start date and button, and they end
    // exactly at the right margin of the 400 pixels.
    QCOMPARE(layout.buttonX + layout.buttonW, 400 - TRowLayout::RightMargin);
    QVERIFY(layout.dueW >= 89);
    QVERIFY(layout.startW >= 81);
    const int wideTitle = layout.titleW;

    // Too narrow for a readable title: it keeps its least width and the
    // dates still do not run into each other.
    Control<QListView>(f, "ListView1")->resize(200, Control<QListView>(f, "ListView1")->height());
    layout = TaskRowPainter(f)->layout();
    // At 200 pixels the title stops shrinking. The dates still follow each other without overlap,
    // but nothing is asked about the right margin any more.
    QCOMPARE(layout.titleW, TRowLayout::MinTitleW);
    QCOMPARE(layout.startX, layout.dueX + layout.dueW);

    // One more pixel of list width goes to the title alone; the dates and the button keep their
    // widths.
    Control<QListView>(f, "ListView1")->resize(401, Control<QListView>(f, "ListView1")->height());
    QCOMPARE(TaskRowPainter(f)->layout().titleW, wideTitle + 1);
}

void TestTaskRows::rowPartsUnderThePointer()
{
    TForm1 &f = form();
    SetTasks({Task(QStringLiteral("Backup"), 5, Tomorrow, QString(), QStringLiteral("2w")),
              Task(QStringLiteral("Plain"), 1, Tomorrow)});
    f.RebuildListViewFromData();
    const QRect row0 = Control<QListView>(f, "ListView1")
                           ->visualRect(Control<QListView>(f, "ListView1")->model()->index(0, 0));

    // The rectangles are asked for by row, and hitTestRow() must lead from their centres back to
    // the same part. The result names both the row on screen and the task in the list.
    const QRect square = f.squareRect(0);
    const QRect button = f.buttonRect(1);
    QVERIFY(row0.contains(square));
    QCOMPARE(f.hitTestRow(square.center()).part, TRowPart::Square);
    QCOMPARE(f.hitTestRow(square.center()).task, 0);
    QCOMPARE(f.hitTestRow(button.center()).part, TRowPart::Button);
    QCOMPARE(f.hitTestRow(button.center()).row, 1);
    QCOMPARE(f.hitTestRow(QPoint(row0.left() + 40, row0.center().y())).part, TRowPart::Title);
    // Below the last row lies no row.
    QVERIFY(f.buttonRect(2).isNull());
    QCOMPARE(f.hitTestRow(button.center() + QPoint(0, 40)).row, -1);
    QCOMPARE(f.hitTestRow(button.center() + QPoint(0, 40)).part, TRowPart::None);

    // The recurrence would sit past the row's edge: it shows inside the row,
    // clear of the due date.
    const QFont font = TTaskRowDelegate::recurringFont(Control<QListView>(f, "ListView1")->font());
    // The width depends on the text and its font, so the same font must be passed here that the
    // delegate uses for drawing.
    const QRect recurring = TaskRowPainter(f)->recurringRect(row0, QStringLiteral("2w"), font);
    QVERIFY(row0.contains(recurring));
    QVERIFY(recurring.right() < TaskRowPainter(f)->dueDateRect(row0).left());
    QCOMPARE(f.hitTestRow(recurring.center()).part, TRowPart::Recurring);
}

void TestTaskRows::rowsFollowTheListOnlyAtARebuild()
{
    TTaskListModel model;
    TTaskList list;
    list.append(Task(QStringLiteral("a"), 1, Yesterday));
    list.append(Task(QStringLiteral("b"), 1, Tomorrow));
    // The fill writes the row map here: for each row, the position of its task in the list.
    TRowMap map;
    // A rebuild tells the view once: a reset when the number of rows
    // changes, else a change of all of them.
    int resets = 0, changes = 0;
    connect(&model, &QAbstractItemModel::modelReset, this, [&] { ++resets; });
    connect(&model, &QAbstractItemModel::dataChanged, this,
            [&](const QModelIndex &top, const QModelIndex &bottom) {
                QCOMPARE(top.row(), 0);
                QCOMPARE(bottom.row(), model.count() - 1);
                ++changes;
            });
    const auto title = [&](int row) {
        return model.index(row, 0).data(TTaskListModel::TitleRole).toString();
    };
    const auto color = [&](int row) { return model.row(row).color; };
    // The first fill goes from no rows to two, hence a reset. The colour passed in is the default
    // for rows without a mark; -1 means no colour filter.
    FillTaskRows(model, list, 0xFF000000, true, true, -1, map);
    QCOMPARE(resets, 1);
    QCOMPARE(changes, 0);
    QCOMPARE(map, (TRowMap{0, 1}));
    QCOMPARE(color(0), 0xFFFF4500);
    QCOMPARE(color(1), 0xFF000000);

    // Until the next rebuild the rows show what they showed, even when the
    // list has shrunk under them.
    list.replace(0, Task(QStringLiteral("a2"), 1, Tomorrow));
    list.removeAt(1);
    // The model answers from what it took at the last fill. Reading the changed list here would
    // show "a2", and row 1 would reach past its end.
    QCOMPARE(title(0), QStringLiteral("a"));
    QCOMPARE(title(1), QStringLiteral("b"));

    // Dates parsed at one rebuild serve the next only for the very same
    // task record in the same date format.
    list.append(Task(QStringLiteral("b2"), 1, Yesterday));
    // Again two rows, so one change and no reset. The positions are the same but the tasks are
    // new: the date read for "a" must not make "a2" orange, nor the one for "b" keep "b2" black.
    FillTaskRows(model, list, 0xFF000000, true, true, -1, map);
    QCOMPARE(resets, 1);
    QCOMPARE(changes, 1);
    QCOMPARE(title(0), QStringLiteral("a2"));
    QCOMPARE(color(0), 0xFF000000);
    QCOMPARE(color(1), 0xFFFF4500);

    // The looks follow the day of the rebuild: once midnight has passed,
    // "a2", due tomorrow, looks due today only from the next rebuild on.
    const QDateTime before = m_window.now;
    m_window.now = QDateTime(QDate(2025, 3, 11), QTime(0, 5));
    // The clock has moved on but no fill has followed, so the style is still the plain one of the
    // day before.
    QCOMPARE(int(model.row(0).style), 0);
    FillTaskRows(model, list, 0xFF000000, true, true, -1, map);
    QCOMPARE(int(model.row(0).style), int(RowBold));
    // The rest of the test counts on 10 March again.
    m_window.now = before;

    // The map handed out is the model's; changing it leaves the rows alone.
    map.append(7);
    QCOMPARE(model.count(), 2);
    QCOMPARE(model.rowMap(), (TRowMap{0, 1}));

    // "09/03/2025" is 3 September 2025 as month/day: no longer overdue.
    const auto restore =
        qScopeGuard([] { QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy)); });
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The records are the same as at the last fill; just the locale is new. "b2" turns from orange
    // to black because its text is read again in the new format.
    FillTaskRows(model, list, 0xFF000000, true, true, -1, map);
    QCOMPARE(color(1), 0xFF000000);
    QCOMPARE(map, (TRowMap{0, 1}));

    // A row more, or fewer: the view is told of a reset.
    const int changed = changes;
    list.append(Task(QStringLiteral("c"), 1, Tomorrow));
    FillTaskRows(model, list, 0xFF000000, true, true, -1, map);
    QCOMPARE(resets, 2);
    QCOMPARE(title(2), QStringLiteral("c"));
    // Filtering for completed tasks leaves no row, since all three tasks have status 1. Going from
    // three rows to none is a reset as well.
    FillTaskRows(model, list, 0xFF000000, true, true, TaskStatus::Completed, map);
    QCOMPARE(resets, 3);
    QCOMPARE(model.count(), 0);
    QCOMPARE(changes, changed);
}

void TestTaskRows::rowsInSightRepaintWhenAllChange()
{
    // Rows that all change at once, as a sort changes them, a list scrolled
    // into the middle of them.
    class TRows : public QAbstractListModel
    {
    public:
        // Far more rows than fit into the 300 pixels, so the view can stand in the middle with
        // changed rows above and below.
        int rowCount(const QModelIndex &) const override { return 1000; }
        QVariant data(const QModelIndex &index, int role) const override
        {
            return role == Qt::DisplayRole ? QVariant(index.row() + m_shift) : QVariant();
        }
        // The number is raised before the signal, since a view may read the data as soon as it is
        // told. One signal covers all 1000 rows.
        void shift()
        {
            ++m_shift;
            emit dataChanged(index(0), index(999));
        }

    private:
        int m_shift = 0;
    } rows;
    TTaskRowsView view;
    view.setUniformItemSizes(true);
    view.setModel(&rows);
    view.resize(200, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.scrollTo(rows.index(500, 0), QAbstractItemView::PositionAtTop);
    // Paints still pending from showing and scrolling are dealt with before the spy is installed,
    // so that it collects just those caused by the shift.
    QCoreApplication::processEvents();
    QRegion painted;
    const TPaintSpy spy(view.viewport(), painted);
    rows.shift();
    // The repaint may come later and in several pieces; their sum has to cover the whole viewport.
    QTRY_VERIFY(painted.contains(view.viewport()->rect()));
    // The view must not have scrolled: row 500 is still at the top.
    QCOMPARE(view.indexAt(QPoint(1, 1)).row(), 500);
}

void TestTaskRows::rowsFollowTheirTasksThroughSortsAndLocales()
{
    // Each sort moves the tasks whose dates the rebuild before it read, and
    // the sorts and rebuilds after a locale change read dates that were
    // read under the other format.
    TTaskListModel model;
    TTaskList list;
    list.append(Task(QStringLiteral("q"), 1, QStringLiteral("03/09/2025")));
    list.append(Task(QStringLiteral("r"), 1, Today_));
    list.append(Task(QStringLiteral("p"), 1, Yesterday));
    TRowMap map;
    // Fills the model anew and then gives each row as title, colour in hexadecimal and style. In
    // the style 0 is plain, 1 is bold for due today, and 3 is bold and italic for overdue.
    const auto rows = [&] {
        FillTaskRows(model, list, 0xFF000000, true, true, -1, map);
        QStringList shown;
        for (int r = 0; r < model.count(); ++r)
            shown << QStringLiteral("%1 %2 %3")
                         .arg(model.taskOfRow(r).Title)
                         .arg(model.row(r).color, 0, 16)
                         .arg(int(model.row(r).style));
        return shown;
    };
    // Under it_IT: q on 3 September, r today, p yesterday.
    const QStringList italian = {"p ffff4500 3", "r ff000000 1", "q ff000000 0"};
    // Before the first sort the rows stand in the order in which the tasks were added.
    QCOMPARE(rows(), QStringList({"q ff000000 0", "r ff000000 1", "p ffff4500 3"}));
    SortTaskList(list, SortByDueDate, true);
    QCOMPARE(rows(), italian);

    // Under en_US: q yesterday (9 March), p on 3 September, r on 3 October.
    const auto toItalian = [] { QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy)); };
    // Needed although the locale is set back below: a failed comparison leaves the test early and
    // would hand the American format to the tests after it.
    const auto restore = qScopeGuard(toItalian);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // No sort has happened since the change, so the order is still p, r, q, but the looks already
    // follow the new reading.
    QCOMPARE(rows(), QStringList({"p ff000000 0", "r ff000000 0", "q ffff4500 3"}));
    SortTaskList(list, SortByDueDate, true);
    QCOMPARE(rows(), QStringList({"q ffff4500 3", "p ff000000 0", "r ff000000 0"}));

    toItalian();
    // No rebuild lies between the change of locale and this sort, so the sort itself must read the
    // dates again. With the American dates the order would stay q, p, r.
    SortTaskList(list, SortByDueDate, true);
    QCOMPARE(rows(), italian);
}

QTEST_MAIN(TestTaskRows)
#include "tst_taskrows.moc"
