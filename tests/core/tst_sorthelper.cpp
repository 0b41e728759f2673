#include "core/app/clock.h"
#include "core/dates/sorthelper.h"
#include "tasksupport.h"
#include "testsession.h"

#include <QLocale>
#include <QSet>
#include <QTest>
#include <numeric>
#include <random>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// "title|due|start" per task.
TTaskList makeTasks(const QStringList &specs)
{
    TTaskList list;
    for (const QString &spec : specs) {
        // Empty parts are kept, so "empty||" gives a title and two empty dates. Reading with
        // value() also gives an empty text for a part that is not there.
        const QStringList parts = spec.split(u'|');
        TTaskItem task = MakeTask(parts.value(0), 1, parts.value(1));
        task.StartDate = parts.value(2);
        list.append(task);
    }
    return list;
}

// Today at noon: a date alone (midnight) lies before it, the next day after.
const QDateTime kNow(QDate(2026, 10, 15), QTime(12, 0));

// "b" stands before "a" with the same dates, so a sort that merely left ties in place would fail.
// "1/1/2020" and "01/01/2020" check that the padding of a date does not matter.
const QStringList kDatedTasks = {
    QStringLiteral("b|15/10/2026|15/10/2026"),
    QStringLiteral("a|15/10/2026|15/10/2026"),
    QStringLiteral("empty||"),
    QStringLiteral("invalid|31/02/2026|31/02/2026"),
    QStringLiteral("tomorrow|16/10/2026|16/10/2026"),
    QStringLiteral("afternoon|15/10/2026 13:00|15/10/2026 13:00"),
    QStringLiteral("old|1/1/2020|01/01/2020"),
};

// "al" is a prefix of "alpha" and "Zeta" of "Zeta 2", and capitals and an accent are mixed in, so
// a locale-aware or case-blind order would differ from the one expected.
const QStringList kTitles = {
    QStringLiteral("alpha"), QStringLiteral("Zeta"),  QStringLiteral("al"),
    QStringLiteral("älpha"), QStringLiteral("Alpha"), QStringLiteral("Zeta 2"),
};

} // namespace

class TestSortHelper : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void init();
    void orders_data();
    void orders();
    void nowIsReadOncePerSort();
    void sortAgreesWithComparers_data();
    void sortAgreesWithComparers();
    void sortAfterEachChangeAgreesWithComparers();
    void flippingTheDirectionAgreesWithComparers();
    void sortByTitleBetweenOtherSortsIsStable_data();
    void sortByTitleBetweenOtherSortsIsStable();
    void sortReadsDatesAgainAfterALocaleChange();
    void buttonsAlternateEachOnItsOwn();
};

void TestSortHelper::init()
{
    m_session.renew();
    QLocale::setDefault(QLocale(QStringLiteral("it_IT")));
    SetClockForTests([] { return kNow; });
}

void TestSortHelper::orders_data()
{
    QTest::addColumn<QStringList>("tasks");
    // The type has to match the one fetched in orders(), hence the qint32 casts in the rows.
    QTest::addColumn<qint32>("column");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<QStringList>("expected");

    // Empty and invalid dates are "now" (noon): after today's midnight, before
    // the afternoon; they tie with each other and fall back to the title.
    QTest::newRow("due ascending")
        << kDatedTasks << qint32(SortByDueDate) << true
        << QStringList{"old", "a", "b", "empty", "invalid", "afternoon", "tomorrow"};
    // The dates are reversed but the titles inside a tie are not: turning the ascending result
    // round would give "invalid", "empty" and "b", "a".
    QTest::newRow("due descending: ties stay A to Z")
        << kDatedTasks << qint32(SortByDueDate) << false
        << QStringList{"tomorrow", "afternoon", "empty", "invalid", "a", "b", "old"};
    QTest::newRow("start ascending")
        << kDatedTasks << qint32(SortByStartDate) << true
        << QStringList{"old", "a", "b", "empty", "invalid", "afternoon", "tomorrow"};
    QTest::newRow("start descending")
        << kDatedTasks << qint32(SortByStartDate) << false
        << QStringList{"tomorrow", "afternoon", "empty", "invalid", "a", "b", "old"};
    // The two dates disagree: by due date "y" (2020) would come before "x" (2030), by start date
    // "x" is a day earlier.
    QTest::newRow("start order ignores the due date")
        << QStringList{"x|01/01/2030|02/01/2026", "y|01/01/2020|03/01/2026"}
        << qint32(SortByStartDate) << true << QStringList{"x", "y"};
    QTest::newRow("unknown column sorts by due date")
        << kDatedTasks << qint32(7) << true
        << QStringList{"old", "a", "b", "empty", "invalid", "afternoon", "tomorrow"};
    // Capitals come before small letters and "ä" after both: Z is 90, a is 97, ä is 228. Of two
    // titles where one begins the other, the shorter is first.
    QTest::newRow("title ascending: by code unit, prefix first")
        << kTitles << qint32(SortByTitle) << true
        << QStringList{"Alpha", "Zeta", "Zeta 2", "al", "alpha", "älpha"};
    // No two titles are equal, so here the result is the exact reverse of the ascending one.
    QTest::newRow("title descending")
        << kTitles << qint32(SortByTitle) << false
        << QStringList{"älpha", "alpha", "al", "Zeta 2", "Zeta", "Alpha"};
    QTest::newRow("empty list") << QStringList{} << qint32(SortByDueDate) << true << QStringList{};
}

void TestSortHelper::orders()
{
    QFETCH(QStringList, tasks);
    QFETCH(qint32, column);
    QFETCH(bool, ascending);
    QFETCH(QStringList, expected);

    TTaskList list = makeTasks(tasks);
    SortTaskList(list, column, ascending);
    QCOMPARE(Titles(list), expected);

    // The comparer of the same order gives the same result.
    TTaskList byComparer = makeTasks(tasks);
    const auto comparer = NewTaskComparer(column, ascending);
    // The list wants a "comes before" test, so equal tasks must give false; a "<= 0" here would
    // break the rules of a sort.
    byComparer.sort(
        [&](const TTaskItem &l, const TTaskItem &r) { return comparer->Compare(l, r) < 0; });
    QCOMPARE(Titles(byComparer), expected);
}

void TestSortHelper::nowIsReadOncePerSort()
{
    // A clock that moves on at every reading: were "now" read per task, the
    // first task would be earlier than the second.
    qint64 ticks = 0;
    SetClockForTests([&ticks] { return kNow.addMSecs(ticks++); });
    TTaskList list = makeTasks({"y||", "x|garbage|", "w|16/10/2026|"});
    SortTaskList(list, SortByDueDate, true);
    // With one reading, "y" (empty) and "x" (garbage) share the same now and the title puts "x"
    // first. Read per task, "y" would get noon and "x" a millisecond later, and "y" would lead.
    QCOMPARE(Titles(list), QStringList({"x", "y", "w"}));
    QVERIFY(ticks <= 1);
}

void TestSortHelper::sortAgreesWithComparers_data()
{
    QTest::addColumn<int>("tasks");
    QTest::addColumn<QStringList>("dates");
    // Whether each title ends in a number of its own, as a case's docket
    // number: titles then differ past a long shared beginning, in digits.
    QTest::addColumn<bool>("numbered");
    // Few distinct dates and titles, so ties abound.
    QTest::newRow("dates far apart")
        << 500 << QStringList{"",           "01/01/2026", "1/1/2026",         "15/10/2026",
                              "29/02/2026", "16/10/2026", "15/10/2026 12:00", "31/12/9999"}
        << false;
    // Enough tasks over few enough days that a sort goes day by day, days
    // with times of day among them, and enough of one title's beginning that
    // a sort by title orders them by their characters' bytes first.
    QStringList year = {"", "15/10/2026 12:00", "15/10/2026 08:30", "not a date"};
    for (int day = 1; day <= 28; day += 3)
        for (int month = 1; month <= 12; ++month)
            year << QStringLiteral("%1/%2/2026").arg(day).arg(month);
    QTest::newRow("a year of days") << 10000 << year << false;
    QTest::newRow("a year of numbered cases") << 10000 << year << true;
    // Enough tasks that a sort by title puts them in the order of their
    // first characters byte by byte before anything else.
    QTest::newRow("many numbered cases") << 70000 << year << true;
    // Fewer tasks than days, so that most days hold one task or two.
    QStringList everyDay = {"", "3/3/2026 09:15", "3/3/2026 18:00"};
    for (int day = 0; day < 365; ++day)
        everyDay << QDate(2026, 1, 1).addDays(day).toString(QStringLiteral("d/M/yyyy"));
    QTest::newRow("a task or two a day") << 600 << everyDay << false;
    // Days either side of the first day the calendar counts from.
    QTest::newRow("around day zero")
        << 400
        << QStringList{"28/12/1899",       "29/12/1899 23:59", "29/12/1899",     "30/12/1899",
                       "30/12/1899 00:01", "31/12/1899",       "1/1/1900 12:00", "1/1/1900"}
        << false;
}

void TestSortHelper::sortAgreesWithComparers()
{
    QFETCH(int, tasks);
    QFETCH(QStringList, dates);
    QFETCH(bool, numbered);
    std::mt19937 random(4711);
    // Long shared beginnings, titles that are the beginning of others past
    // the first few characters, a NUL where another title ends, a character
    // outside the BMP.
    const QStringList titles = {"a",
                                "A",
                                "ab",
                                "b",
                                "",
                                "Zeta",
                                "alpha",
                                "Udienza di precisazione delle conclusioni",
                                "Udienza di precisazione delle conclusioni R.G. 12",
                                "Udienza di precisazione delle conclusioni R.G. 1",
                                "Udienza di precisazione",
                                "Udienza di precisazionf",
                                QStringLiteral("Udienza di precisazione") + QChar(0) + QChar(u'x'),
                                QStringLiteral("Udienza ") + QChar(0xD83D) + QChar(0xDE00),
                                QStringLiteral("Udienza \u00e9")};
    TTaskList original;
    for (int i = 0; i < tasks; ++i) {
        QString title = titles[int(random() % titles.size())];
        if (numbered)
            title += QStringLiteral(" causa ") + QString::number(random() % 20000);
        TTaskItem task = MakeTask(title, 1, dates[int(random() % dates.size())]);
        task.StartDate = dates[int(random() % dates.size())];
        original.append(task);
    }
    for (const qint32 column : {SortByDueDate, SortByStartDate, SortByTitle}) {
        for (const bool ascending : {true, false}) {
            TTaskList list = original;
            SortTaskList(list, column, ascending);
            QCOMPARE(list.count(), original.count());
            const auto comparer = NewTaskComparer(column, ascending);
            for (qsizetype i = 1; i < list.count(); ++i) {
                const int order = comparer->Compare(list.ref(i - 1), list.ref(i));
                // Equal tasks keep the order they had (identities ascending).
                if (order > 0 ||
                    (order == 0 && list.ref(i - 1).InternalID > list.ref(i).InternalID))
                    QFAIL(qPrintable(QStringLiteral("column %1 ascending %2: out of order at %3")
                                         .arg(column)
                                         .arg(ascending)
                                         .arg(i)));
            }
            // Same tasks, only moved.
            QSet<qint64> ids;
            for (const TTaskItem &task : list)
                ids.insert(task.InternalID);
            QCOMPARE(ids.size(), original.count());
        }
    }
}

void TestSortHelper::sortAfterEachChangeAgreesWithComparers()
{
    // Changes as the commands make them, each followed by a sort: the sort
    // that places only the changed tasks must give the order of the
    // comparers, also when a date text that is no date comes and goes and
    // when more tasks change at once than are placed one by one.
    std::mt19937 random(20261215);
    const QStringList titles = {"Udienza", "Udienza Rossi", "Ud", "alpha", "Zeta", "Udienze"};
    QStringList dates;
    // Thirty plain dates, from 30/09/2026 to 29/10/2026, at indexes 0 to 29. The two texts added
    // after them, a time of day and an impossible date, take 30 and 31.
    for (int d = -15; d < 15; ++d)
        dates << DateText(kNow.date().addDays(d));
    dates << QStringLiteral("15/10/2026 13:00") << QStringLiteral("31/02/2026");
    const auto randomTask = [&](bool anyDate) {
        // Without anyDate the pick stays below 30 and so among the plain dates; with it the two
        // special texts can come up too.
        const qsizetype pick = qsizetype(random() % quint32(anyDate ? dates.size() : 30));
        TTaskItem task = MakeTask(titles[qsizetype(random() % titles.size())], 1, dates[pick]);
        // About one task in three has no start date and so counts as now when sorting by start.
        task.StartDate = random() % 3 ? dates[qsizetype(random() % 30)] : QString();
        return task;
    };
    for (const qint32 column : {SortByDueDate, SortByStartDate, SortByTitle}) {
        for (const bool ascending : {true, false}) {
            TTaskList list;
            // The identities the list should hold, kept in step with every change and compared
            // after every sort.
            QList<qint64> ids;
            for (int i = 0; i < 300; ++i) {
                list.append(randomTask(false));
                ids << list.ref(i).InternalID;
            }
            SortTaskList(list, column, ascending);
            const auto comparer = NewTaskComparer(column, ascending);
            for (int step = 0; step < 200; ++step) {
                // Of 20 values, 0 to 5 append, 6 to 11 replace, 12 to 18 remove, and 19 replaces a
                // block. Values 0 and 6 may bring in one of the special date texts.
                const quint32 change = random() % 20;
                // The count must not be 0 here. It cannot be: the list starts with 300 tasks and
                // 200 steps remove at most one each, so at least 100 are left.
                const qsizetype at = qsizetype(random() % quint32(list.count()));
                if (change < 6) {
                    list.append(randomTask(change == 0));
                    ids << list.ref(list.count() - 1).InternalID;
                } else if (change < 12) {
                    // The old identity has to be read before the replacement, which puts a task
                    // with another identity in its place.
                    ids.removeOne(list.ref(at).InternalID);
                    list.replace(at, randomTask(change == 6));
                    ids << list.ref(at).InternalID;
                } else if (change < 19) {
                    ids.removeOne(list.ref(at).InternalID);
                    list.removeAt(at);
                } else {
                    for (qsizetype k = 0; k < 70 && k < list.count(); ++k) {
                        ids.removeOne(list.ref(k).InternalID);
                        list.replace(k, randomTask(false));
                        ids << list.ref(k).InternalID;
                    }
                }
                // The list still has the order of the previous sort apart from this step's change,
                // which is the case a partial sort relies on.
                SortTaskList(list, column, ascending);
                for (qsizetype i = 1; i < list.count(); ++i) {
                    if (comparer->Compare(list.ref(i - 1), list.ref(i)) > 0)
                        QFAIL(qPrintable(QStringLiteral("column %1 ascending %2 step %3: out of "
                                                        "order at %4")
                                             .arg(column)
                                             .arg(ascending)
                                             .arg(step)
                                             .arg(i)));
                }
                QList<qint64> sorted;
                for (const TTaskItem &task : list)
                    sorted << task.InternalID;
                std::sort(sorted.begin(), sorted.end());
                std::sort(ids.begin(), ids.end());
                // Equal sorted lists mean that no task was lost, doubled or left over from before
                // a replacement.
                QCOMPARE(sorted, ids);
            }
        }
    }
}

void TestSortHelper::flippingTheDirectionAgreesWithComparers()
{
    // A second click on a sort button turns the order round without a sort
    // of its own: it must give the comparers' order, dates tied by titles
    // from A to Z both ways, and a click back the very order before.
    std::mt19937 random(20270101);
    const QStringList titles = {"Udienza", "Udienza Rossi", "Ud", "alpha", "Zeta", "Udienze"};
    for (const qint32 column : {SortByDueDate, SortByStartDate, SortByTitle}) {
        TTaskList list;
        for (int i = 0; i < 400; ++i) {
            TTaskItem task = MakeTask(titles[qsizetype(random() % titles.size())], 1,
                                      DateText(kNow.date().addDays(int(random() % 20))));
            // Every start a date: an empty one stands for "now", which moves
            // on, so such a list is sorted whole each time.
            task.StartDate = DateText(kNow.date().addDays(int(random() % 9)));
            list.append(task);
        }
        SortTaskList(list, column, true);
        QList<qint64> before;
        for (const TTaskItem &task : list)
            before << task.InternalID;
        for (const bool ascending : {false, true}) {
            // Equal tasks keep their order in a flip as in any sort.
            const QList<qint64> expected = StablySortedIds(list, column, ascending);
            SortTaskList(list, column, ascending);
            QVERIFY2(
                Ids(list) == expected,
                qPrintable(QStringLiteral("column %1 ascending %2").arg(column).arg(ascending)));
        }
        QList<qint64> after;
        for (const TTaskItem &task : list)
            after << task.InternalID;
        QVERIFY2(after == before, qPrintable(QStringLiteral("column %1").arg(column)));
    }
}

void TestSortHelper::sortByTitleBetweenOtherSortsIsStable_data()
{
    QTest::addColumn<int>("tasks");
    QTest::addColumn<int>("steps");
    // Whether the sort by a date is checked as well: the comparers read a
    // date text at every comparison, too slow for a long list.
    QTest::addColumn<bool>("checkDates");
    QTest::newRow("a short list") << 3000 << 60 << true;
    // Long enough for a whole sort by title to go byte by byte on two cores.
    QTest::newRow("a long list") << 70000 << 5 << false;
}

void TestSortHelper::sortByTitleBetweenOtherSortsIsStable()
{
    // A sort by title after a sort by another column orders the tasks it
    // kept by what the last sort by title learnt of their titles, and so
    // does a sort by a date where dates tie: each must still give exactly
    // the stable sort of the list as it stands (equal titles in the order
    // the sort before left them), after every kind of change, after more
    // changes than a sort places one by one, and after an older copy of
    // the list (an undo) comes back.
    QFETCH(int, tasks);
    QFETCH(int, steps);
    QFETCH(bool, checkDates);
    std::mt19937 random(20270102);
    // A title that ends in a NUL looks, within a key, like the same title
    // without it: only the lengths tell them apart.
    const QStringList titles = {"Udienza",
                                "Udienza Rossi",
                                "Ud",
                                "alpha",
                                "Zeta",
                                "Udienza Rossi c.",
                                "Udienze",
                                "Udienz",
                                "",
                                QStringLiteral("Udienza") + QChar(0),
                                QStringLiteral("Ud") + QChar(0)};
    const auto randomTask = [&] {
        QString title = titles[qsizetype(random() % titles.size())];
        if (random() % 4 == 0)
            title += QString::number(random() % 50);
        const QDate due = kNow.date().addDays(int(random() % 40));
        // Some at a time of day, some with no start ("now").
        TTaskItem task =
            MakeTask(title, 1,
                     random() % 8 ? DateText(due) : due.toString(QStringLiteral("d/M/yyyy 09:30")));
        if (random() % 2)
            task.StartDate = DateText(kNow.date().addDays(int(random() % 30)));
        return task;
    };
    TTaskList list;
    for (int i = 0; i < tasks; ++i)
        list.append(randomTask());
    std::vector<TTaskList> copies;
    for (int step = 0; step < steps; ++step) {
        const qsizetype at = qsizetype(random() % quint32(list.count()));
        switch (random() % 7) {
        case 0:
            list.append(randomTask());
            break;
        case 1:
            list.replace(at, randomTask());
            break;
        case 2:
            list.removeAt(at);
            break;
        case 3:
            list.insert(at, randomTask());
            break;
        case 4:
            for (qsizetype k = 0; k < 200 && k < list.count(); ++k)
                list.replace(qsizetype(random() % quint32(list.count())), randomTask());
            break;
        case 5:
            if (!copies.empty())
                list = copies[random() % copies.size()];
            break;
        default:
            break;
        }
        copies.push_back(list);
        // The other column's sort, whose date ties the titles break, then
        // the sort by title.
        const qint32 other = random() % 2 ? SortByDueDate : SortByStartDate;
        for (const auto &[column, ascending] :
             {std::pair(other, random() % 2 == 0),
              std::pair(qint32(SortByTitle), random() % 2 == 0)}) {
            if (column != SortByTitle && !checkDates) {
                SortTaskList(list, column, ascending);
                continue;
            }
            const QList<qint64> expected = StablySortedIds(list, column, ascending);
            SortTaskList(list, column, ascending);
            QVERIFY2(Ids(list) == expected,
                     qPrintable(QStringLiteral("step %1 column %2").arg(step).arg(column)));
        }
    }
}

void TestSortHelper::sortReadsDatesAgainAfterALocaleChange()
{
    // February before March as day/month; September before October as
    // month/day. Each sort below follows one that read the same tasks under
    // the other format.
    TTaskList list = makeTasks({"x|10/02/2025|10/02/2025", "y|09/03/2025|09/03/2025"});
    // As day/month, x is 10 February and y 9 March; as month/day, x is 2 October and y 3
    // September.
    const QStringList dayFirst = {"x", "y"}, monthFirst = {"y", "x"};
    for (const qint32 column : {SortByDueDate, SortByStartDate}) {
        SortTaskList(list, column, true);
        QCOMPARE(Titles(list), dayFirst);
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Start date comes first this time, so the first sort after the switch uses the column of the
    // last one before it and nothing but the locale differs.
    for (const qint32 column : {SortByStartDate, SortByDueDate}) {
        SortTaskList(list, column, true);
        QCOMPARE(Titles(list), monthFirst);
    }
    QLocale::setDefault(QLocale(QStringLiteral("it_IT")));
    // The list now stands as y, x, so days kept from the American reading would leave it in the
    // wrong order.
    SortTaskList(list, SortByDueDate, true);
    QCOMPARE(Titles(list), dayFirst);
}

void TestSortHelper::buttonsAlternateEachOnItsOwn()
{
    TSortButtons buttons;
    // A column's first click sorts descending and its later clicks alternate, whatever is clicked
    // in between. The unknown column 9 counts as the due button: that one had descending,
    // ascending, descending, so its fourth click gives ascending.
    const QList<qint32> clicks = {SortByDueDate, SortByDueDate,   SortByStartDate,
                                  SortByDueDate, SortByTitle,     SortByStartDate,
                                  SortByTitle,   SortByStartDate, 9};
    const QList<TSortChoice> expected = {
        {SortByDueDate, false}, {SortByDueDate, true},    {SortByStartDate, false},
        {SortByDueDate, false}, {SortByTitle, false},     {SortByStartDate, true},
        {SortByTitle, true},    {SortByStartDate, false}, {SortByDueDate, true},
    };
    for (qsizetype i = 0; i < clicks.size(); ++i) {
        const TSortChoice choice = buttons.click(clicks[i]);
        QCOMPARE(choice.column, expected[i].column);
        QCOMPARE(choice.ascending, expected[i].ascending);
    }

    // The first click on the due button puts the latest due date first, the
    // second the earliest.
    TSortButtons fresh;
    TTaskList list = makeTasks({"a|01/01/2026|", "b|02/01/2026|", "c|03/01/2026|"});
    TSortChoice choice = fresh.click(SortByDueDate);
    SortTaskList(list, choice.column, choice.ascending);
    QCOMPARE(Titles(list), QStringList({"c", "b", "a"}));
    // The same object must be used again, since it remembers the direction of the first click.
    choice = fresh.click(SortByDueDate);
    SortTaskList(list, choice.column, choice.ascending);
    QCOMPARE(Titles(list), QStringList({"a", "b", "c"}));
}

// Runs the tests without a window system. The include below brings in the meta-object code, needed
// because the class is declared in a source file.
QTEST_GUILESS_MAIN(TestSortHelper)
#include "tst_sorthelper.moc"
