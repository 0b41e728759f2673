#include "core/dates/recurrencehelper.h"
#include "core/lang/langhelper.h"
#include "tasksupport.h"
#include "testsession.h"
#include "testsupport.h"

#include <QLocale>
#include <QTest>
#include <limits>

using namespace kelvra;
using namespace kelvra::test;

namespace {

TTaskItem datedTask(qint32 status, const QString &due, const QString &start,
                    const QString &recurring)
{
    TTaskItem task = MakeTask(QStringLiteral("task"), status, due);
    task.StartDate = start;
    task.Recurring = recurring;
    return task;
}

TDateTime at(int year, int month, int day, QTime time = QTime(0, 0))
{
    return TDateTime::fromDate(QDate(year, month, day), time);
}

constexpr qint32 kMaxAmount = std::numeric_limits<qint32>::max();
constexpr qint32 kMinAmount = std::numeric_limits<qint32>::min();

} // namespace

class TestRecurrenceHelper : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void init();
    void cleanup();
    void statusCycle();
    void stepDate_data();
    void stepDate();
    void stepDateLeavingTheYearsFails_data();
    void stepDateLeavingTheYearsFails();
    void recurrence_data();
    void recurrence();
    void postpone_data();
    void postpone();
    void removeCompletedKeepsOrderAndLogsCount();
    void clicksChooseByStatus();

private:
    TempHome *m_home = nullptr;
    TTaskListHistory m_history;
};

void TestRecurrenceHelper::init()
{
    m_session.renew();
    m_home = new TempHome;
    LoadEnglishMessages();
    QLocale::setDefault(QLocale(QStringLiteral("it_IT")));
    m_history.clear();
}

void TestRecurrenceHelper::cleanup()
{
    delete m_home;
}

void TestRecurrenceHelper::statusCycle()
{
    TTaskList list;
    list.append(MakeTask(QStringLiteral("other")));
    list.append(MakeTask(QStringLiteral("blue"), TaskStatus::Blue));
    const TTaskItem before = list.at(1);

    QList<qint32> seen;
    for (int click = 0; click < 5; ++click) {
        QVERIFY(ClickOnTask(list, 1, m_history));
        seen << list.ref(1).ImageIndex;
    }
    QCOMPARE(seen, QList<qint32>({2, 3, 4, 0, 1}));
    QCOMPARE(m_history.count(), 5);
    QCOMPARE(list.at(1), before); // only the status moved, and it came back
    QCOMPARE(m_history.at(3).ref(1).ImageIndex, TaskStatus::Red);

    // A status past red, which no click hands over, ends completed.
    list.replace(0, MakeTask(QStringLiteral("odd"), 7));
    AdvanceStatus(list, 0, m_history);
    QCOMPARE(list.ref(0).ImageIndex, TaskStatus::Completed);

    // No task selected: nothing at all, not even a snapshot.
    const qsizetype snapshots = m_history.count();
    AdvanceStatus(list, -1, m_history);
    QCOMPARE(m_history.count(), snapshots);
}

void TestRecurrenceHelper::stepDate_data()
{
    QTest::addColumn<qint32>("amount");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<TDateTime>("from");
    QTest::addColumn<TDateTime>("expected");

    const QTime morning(9, 30, 15, 250);
    QTest::newRow("-7 d") << -7 << "d" << at(2026, 3, 10) << at(2026, 3, 3);
    QTest::newRow("1 G keeps the time")
        << 1 << "G" << at(2026, 3, 10, morning) << at(2026, 3, 11, morning);
    QTest::newRow("2 w") << 2 << "w" << at(2026, 3, 5) << at(2026, 3, 19);
    QTest::newRow("-1 S") << -1 << "S" << at(2026, 3, 5) << at(2026, 2, 26);
    QTest::newRow("1 m clamps to February") << 1 << "m" << at(2026, 1, 31) << at(2026, 2, 28);
    QTest::newRow("1 M into a leap February") << 1 << "M" << at(2028, 1, 30) << at(2028, 2, 29);
    QTest::newRow("1 m over the year end") << 1 << "m" << at(2026, 12, 31) << at(2027, 1, 31);
    QTest::newRow("-13 m") << -13 << "m" << at(2026, 3, 31, morning) << at(2025, 2, 28, morning);
    QTest::newRow("1 y from 29 February") << 1 << "y" << at(2028, 2, 29) << at(2029, 2, 28);
    QTest::newRow("-4 A") << -4 << "A" << at(2028, 2, 29) << at(2024, 2, 29);
    QTest::newRow("0 d") << 0 << "d" << at(2026, 3, 10) << at(2026, 3, 10);
    QTest::newRow("unknown unit") << 5 << "x" << at(2026, 3, 10) << at(2026, 3, 10);
    QTest::newRow("unit is the whole text") << 5 << "dd" << at(2026, 3, 10) << at(2026, 3, 10);
    QTest::newRow("empty unit") << 5 << "" << at(2026, 3, 10) << at(2026, 3, 10);
    QTest::newRow("long s is no week")
        << 1 << QStringLiteral("\u017F") << at(2026, 3, 10) << at(2026, 3, 10);
    QTest::newRow("last day of the calendar")
        << 1 << "d" << at(9999, 12, 30, morning) << at(9999, 12, 31, morning);
    QTest::newRow("first day of the calendar") << -1 << "w" << at(1, 1, 8) << at(1, 1, 1);
}

void TestRecurrenceHelper::stepDate()
{
    QFETCH(qint32, amount);
    QFETCH(QString, unit);
    QFETCH(TDateTime, from);
    QFETCH(TDateTime, expected);
    QCOMPARE(StepDate(amount, unit, from).toQDateTime(), expected.toQDateTime());
}

void TestRecurrenceHelper::stepDateLeavingTheYearsFails_data()
{
    QTest::addColumn<qint32>("amount");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<TDateTime>("from");

    QTest::newRow("largest amount of days") << kMaxAmount << "d" << at(2026, 3, 10);
    QTest::newRow("smallest amount of weeks") << kMinAmount << "w" << at(2026, 3, 10);
    QTest::newRow("largest amount of years") << kMaxAmount << "y" << at(2026, 3, 10);
    QTest::newRow("smallest amount of months") << kMinAmount << "m" << at(2026, 3, 10);
    QTest::newRow("one day past 9999") << 1 << "d" << at(9999, 12, 31);
    QTest::newRow("one month past 9999") << 1 << "m" << at(9999, 12, 1);
    QTest::newRow("one day before year 1") << -1 << "d" << at(1, 1, 1);
    QTest::newRow("one year before year 1") << -1 << "a" << at(1, 6, 1);
}

void TestRecurrenceHelper::stepDateLeavingTheYearsFails()
{
    QFETCH(qint32, amount);
    QFETCH(QString, unit);
    QFETCH(TDateTime, from);
    QVERIFY_THROWS_EXCEPTION(TConversionError, StepDate(amount, unit, from));
}

void TestRecurrenceHelper::recurrence_data()
{
    QTest::addColumn<QString>("recurring");
    QTest::addColumn<QString>("due");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("expectedDue");
    QTest::addColumn<QString>("expectedStart");

    // An expected due date of "throws" marks a failure that leaves the task.
    QTest::newRow("1m from 31 January") << "1m"
                                        << "31/01/2026"
                                        << "15/01/2026"
                                        << "28/02/2026"
                                        << "15/02/2026";
    QTest::newRow("2w, no start date") << "2w"
                                       << "05/03/2026"
                                       << ""
                                       << "19/03/2026"
                                       << "";
    QTest::newRow("1D as 1d") << "1D"
                              << "10/03/2026"
                              << ""
                              << "11/03/2026"
                              << "";
    QTest::newRow("1d") << "1d"
                        << "10/03/2026"
                        << ""
                        << "11/03/2026"
                        << "";
    QTest::newRow("1s is a week") << "1s"
                                  << "10/03/2026"
                                  << ""
                                  << "17/03/2026"
                                  << "";
    QTest::newRow("1y from 29 February") << "1y"
                                         << "29/02/2028"
                                         << ""
                                         << "28/02/2029"
                                         << "";
    QTest::newRow("text after the unit ignored") << "6mesi"
                                                 << "31/08/2026"
                                                 << ""
                                                 << "28/02/2027"
                                                 << "";
    QTest::newRow("leading zeros") << "007d"
                                   << "01/03/2026"
                                   << ""
                                   << "08/03/2026"
                                   << "";
    QTest::newRow("no unit: unchanged") << "12"
                                        << "5/3/2026"
                                        << ""
                                        << "5/3/2026"
                                        << "";
    QTest::newRow("empty: unchanged") << ""
                                      << "5/3/2026"
                                      << "4/3/2026"
                                      << "5/3/2026"
                                      << "4/3/2026";
    QTest::newRow("no unit, bad date: unchanged") << "12"
                                                  << "garbage"
                                                  << ""
                                                  << "garbage"
                                                  << "";
    QTest::newRow("unknown unit rewrites the dates") << "3x"
                                                     << "5/3/2026"
                                                     << "1/3/2026"
                                                     << "05/03/2026"
                                                     << "01/03/2026";
    QTest::newRow("no due date") << "1w"
                                 << ""
                                 << "2/3/2026"
                                 << ""
                                 << "09/03/2026";
    QTest::newRow("begins with a letter") << "x1"
                                          << "05/03/2026"
                                          << ""
                                          << "throws"
                                          << "";
    QTest::newRow("begins with a sign") << "-1d"
                                        << "05/03/2026"
                                        << ""
                                        << "throws"
                                        << "";
    QTest::newRow("amount past 32 bits") << "2147483648d"
                                         << "05/03/2026"
                                         << ""
                                         << "throws"
                                         << "";
    QTest::newRow("impossible due date") << "1d"
                                         << "31/02/2026"
                                         << ""
                                         << "throws"
                                         << "";
    QTest::newRow("bad start date") << "1d"
                                    << "05/03/2026"
                                    << "soon"
                                    << "throws"
                                    << "";
    QTest::newRow("due date with a time") << "1d"
                                          << "05/03/2026 10:00"
                                          << ""
                                          << "throws"
                                          << "";
    QTest::newRow("leaves the years") << "9999y"
                                      << "05/03/2026"
                                      << ""
                                      << "throws"
                                      << "";
}

void TestRecurrenceHelper::recurrence()
{
    QFETCH(QString, recurring);
    QFETCH(QString, due);
    QFETCH(QString, start);
    QFETCH(QString, expectedDue);
    QFETCH(QString, expectedStart);

    TTaskList list;
    list.append(MakeTask(QStringLiteral("other")));
    list.append(datedTask(TaskStatus::Recurring, due, start, recurring));
    const TTaskList before = list;

    if (expectedDue == u"throws") {
        QVERIFY_THROWS_EXCEPTION(TConversionError, ClickOnTask(list, 1, m_history));
        QVERIFY(list == before);
    } else {
        QVERIFY(ClickOnTask(list, 1, m_history));
        TTaskItem expected = before.at(1);
        expected.DueDate = expectedDue;
        expected.StartDate = expectedStart;
        QCOMPARE(list.at(1), expected); // status, recurrence and identity stay
        QCOMPARE(list.at(0), before.at(0));
    }
    // The snapshot comes first, whatever follows.
    QCOMPARE(m_history.count(), 1);
    QVERIFY(m_history.constFirst() == before);
}

void TestRecurrenceHelper::postpone_data()
{
    QTest::addColumn<qint32>("amount");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("due");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("expectedDue");
    QTest::addColumn<QString>("expectedStart");

    QTest::newRow("3 days") << 3 << "d"
                            << "10/03/2026"
                            << "01/03/2026"
                            << "13/03/2026"
                            << "04/03/2026";
    QTest::newRow("back one week") << -1 << "w"
                                   << "10/03/2026"
                                   << ""
                                   << "03/03/2026"
                                   << "";
    QTest::newRow("1 month from 31 January") << 1 << "m"
                                             << "31/01/2026"
                                             << ""
                                             << "28/02/2026"
                                             << "";
    QTest::newRow("2 years") << 2 << "y"
                             << "29/02/2028"
                             << ""
                             << "28/02/2030"
                             << "";
    QTest::newRow("unknown unit rewrites") << 5 << "q"
                                           << "5/3/2026"
                                           << ""
                                           << "05/03/2026"
                                           << "";
    QTest::newRow("no dates") << 5 << "d"
                              << ""
                              << ""
                              << ""
                              << "";
    QTest::newRow("bad date") << 1 << "d"
                              << "10/03/2026"
                              << "32/01/2026"
                              << "throws"
                              << "";
    QTest::newRow("leaves the years") << kMaxAmount << "d"
                                      << "10/03/2026"
                                      << ""
                                      << "throws"
                                      << "";
}

void TestRecurrenceHelper::postpone()
{
    QFETCH(qint32, amount);
    QFETCH(QString, unit);
    QFETCH(QString, due);
    QFETCH(QString, start);
    QFETCH(QString, expectedDue);
    QFETCH(QString, expectedStart);

    TTaskList list;
    list.append(datedTask(TaskStatus::Orange, due, start, QStringLiteral("1w")));
    const TTaskList before = list;

    if (expectedDue == u"throws") {
        QVERIFY_THROWS_EXCEPTION(TConversionError, PostponeTask(list, 0, amount, unit, m_history));
        QVERIFY(list == before);
    } else {
        PostponeTask(list, 0, amount, unit, m_history);
        TTaskItem expected = before.at(0);
        expected.DueDate = expectedDue;
        expected.StartDate = expectedStart;
        QCOMPARE(list.at(0), expected);
    }
    QCOMPARE(m_history.count(), 1);
}

void TestRecurrenceHelper::removeCompletedKeepsOrderAndLogsCount()
{
    TTaskList list;
    list.append(MakeTask(QStringLiteral("a"), TaskStatus::Completed));
    list.append(MakeTask(QStringLiteral("b"), TaskStatus::Blue));
    list.append(MakeTask(QStringLiteral("c"), TaskStatus::Recurring));
    list.append(MakeTask(QStringLiteral("d"), TaskStatus::Completed));
    list.append(MakeTask(QStringLiteral("e"), TaskStatus::Red));
    const TTaskList before = list;

    RemoveCompletedTasks(list, m_history);
    QCOMPARE(Titles(list), QStringList({"b", "c", "e"}));
    QVERIFY(m_history.constLast() == before);
    QCOMPARE(LogMessages(QStringLiteral("INFO")),
             QStringList({msgUndoSnapshotAdded, QStringLiteral("Kelvra... 3 tasks")}));

    RemoveCompletedTasks(list, m_history);
    QCOMPARE(list.count(), 3);
    QCOMPARE(m_history.count(), 2);
}

void TestRecurrenceHelper::clicksChooseByStatus()
{
    QCOMPARE(ClickActionForStatus(TaskStatus::Completed), TClickAction::AdvanceStatus);
    QCOMPARE(ClickActionForStatus(TaskStatus::Red), TClickAction::AdvanceStatus);
    QCOMPARE(ClickActionForStatus(TaskStatus::Recurring), TClickAction::AdvanceRecurrence);
    QCOMPARE(ClickActionForStatus(9), TClickAction::AdvanceRecurrence);

    TTaskList list;
    list.append(
        datedTask(TaskStatus::Recurring, QStringLiteral("10/03/2026"), {}, QStringLiteral("1w")));
    list.append(MakeTask(QStringLiteral("blue"), TaskStatus::Blue));
    const TTaskList before = list;

    // A click on the square leaves a recurring task alone, without a snapshot.
    QVERIFY(!ClickOnTaskSquare(list, 0, m_history));
    QVERIFY(list == before);
    QVERIFY(m_history.isEmpty());
    QVERIFY(ClickOnTaskSquare(list, 1, m_history));
    QCOMPARE(list.ref(1).ImageIndex, TaskStatus::Yellow);
    QCOMPARE(m_history.count(), 1);

    // Outside the list: nothing, without a snapshot.
    for (const qsizetype index : {qsizetype(-1), qsizetype(2)}) {
        QVERIFY(!ClickOnTask(list, index, m_history));
        QVERIFY(!ClickOnTaskSquare(list, index, m_history));
    }
    QCOMPARE(m_history.count(), 1);

    // Called directly with a bad index, the operations fail after the snapshot.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, AdvanceRecurrence(list, 2, m_history));
    QCOMPARE(m_history.count(), 2);
}

QTEST_GUILESS_MAIN(TestRecurrenceHelper)
#include "tst_recurrencehelper.moc"
