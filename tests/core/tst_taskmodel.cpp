#include "core/app/clock.h"
#include "core/model/backgroundrelease.h"
#include "core/model/largememory.h"
#include "core/model/slabs.h"
#include "core/model/taskmodel.h"
#include "tasksupport.h"
#include "testsession.h"

#include <QLocale>
#include <QTest>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <numeric>
#include <set>
#include <vector>

using namespace kelvra;
using namespace kelvra::test;

// A change made to a copy of a list, given the original.
using TChange = std::function<void(kelvra::TTaskList &, const kelvra::TTaskList &)>;
Q_DECLARE_METATYPE(TChange)

class TestTaskModel : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void init() { m_session.renew(); }
    void initTestCase();
    void lineRoundTrip_data();
    void lineRoundTrip();
    void lineBreaksInFieldsDoNotSplitTheLine();
    void everyReadTakesAFreshIdentity();
    void newTaskItem();
    void taskDateOrNow();
    void listKeepsValueSemantics();
    void sortIsStableAndMovesWholeTasks();
    void shareAtSharesRecords();
    void onlyAChangeOfTheTasksEndsSharingAllRecords_data();
    void onlyAChangeOfTheTasksEndsSharingAllRecords();
    void keptDaysFollowTheDatePattern();
    void manyTasksBehaveAsOneList();
    void reorderingASharedListLeavesNoRecordBehind();
    void largeMemoryIsAlignedWholeAndGivenBackInParts();
    void listsLetGoOfInTheBackgroundLeaveNothingBehind();
    void findTaskIndexByID();
};

void TestTaskModel::initTestCase()
{
    QLocale::setDefault(QLocale(QStringLiteral("it_IT")));
}

void TestTaskModel::lineRoundTrip_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("due");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("recurring");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("lineBack");

    const QString none;
    QTest::newRow("three fields") << "1\tUdienza\t15/10/2026" << 1 << "Udienza"
                                  << "15/10/2026" << none << none << true
                                  << "1\tUdienza\t15/10/2026\t\t";
    QTest::newRow("five fields") << "5\tAffitto\t01/02/2026\t25/01/2026\t1m" << 5 << "Affitto"
                                 << "01/02/2026"
                                 << "25/01/2026"
                                 << "1m" << true << "5\tAffitto\t01/02/2026\t25/01/2026\t1m";
    QTest::newRow("ends in two tabs")
        << "2\tDeposito\t03/03/2025\t\t" << 2 << "Deposito"
        << "03/03/2025" << none << none << true << "2\tDeposito\t03/03/2025\t\t";
    QTest::newRow("fields after the fifth ignored") << "0\tT\tD\tS\tR\textra\tmore" << 0 << "T"
                                                    << "D"
                                                    << "S"
                                                    << "R" << true << "0\tT\tD\tS\tR";
    QTest::newRow("two fields invalid")
        << "1\tSolo titolo" << 1 << none << none << none << none << false << "1\t\t\t\t";
    QTest::newRow("blank line invalid")
        << "" << 1 << none << none << none << none << false << "1\t\t\t\t";
    QTest::newRow("status x becomes 1") << "x\tT\tD" << 1 << "T"
                                        << "D" << none << none << true << "1\tT\tD\t\t";
    QTest::newRow("status 9 kept") << "9\tT\tD" << 9 << "T"
                                   << "D" << none << none << true << "9\tT\tD\t\t";
    QTest::newRow("negative status kept") << "-3\tT\tD" << -3 << "T"
                                          << "D" << none << none << true << "-3\tT\tD\t\t";
    QTest::newRow("status too large becomes 1") << "99999999999\tT\tD" << 1 << "T"
                                                << "D" << none << none << true << "1\tT\tD\t\t";
    QTest::newRow("quotes kept") << "1\t\"Atto\" di \"citazione\tD" << 1
                                 << "\"Atto\" di \"citazione"
                                 << "D" << none << none << true
                                 << "1\t\"Atto\" di \"citazione\tD\t\t";
    QTest::newRow("spaces kept") << "1\t  Ricorso  \t D " << 1 << "  Ricorso  "
                                 << " D " << none << none << true << "1\t  Ricorso  \t D \t\t";
    QTest::newRow("empty title invalid")
        << "1\t\tD\t\t" << 1 << none << "D" << none << none << false << "1\t\tD\t\t";
    QTest::newRow("empty due date invalid")
        << "1\tT\t\t\t" << 1 << "T" << none << none << none << false << "1\tT\t\t\t";
}

void TestTaskModel::lineRoundTrip()
{
    QFETCH(QString, line);
    QFETCH(int, status);
    QFETCH(QString, title);
    QFETCH(QString, due);
    QFETCH(QString, start);
    QFETCH(QString, recurring);
    QFETCH(bool, valid);
    QFETCH(QString, lineBack);

    const TTaskItem item = TaskItemFromLine(line);
    QCOMPARE(item.ImageIndex, status);
    QCOMPARE(item.Title, title);
    QCOMPARE(item.DueDate, due);
    QCOMPARE(item.StartDate, start);
    QCOMPARE(item.Recurring, recurring);
    QCOMPARE(IsTaskItemValid(item), valid);
    QVERIFY(item.InternalID > 0);

    const QString back = TaskItemToLine(item);
    QCOMPARE(back, lineBack);
    QCOMPARE(back.count(u'\t'), 4);
    const TTaskItem again = TaskItemFromLine(back);
    QVERIFY(again.InternalID != item.InternalID);
    TTaskItem sameFields = again;
    sameFields.InternalID = item.InternalID;
    if (valid)
        QCOMPARE(sameFields, item);
}

void TestTaskModel::lineBreaksInFieldsDoNotSplitTheLine()
{
    TTaskItem item;
    item.Title = QStringLiteral("Prima riga\r\nseconda\triga");
    item.DueDate = QStringLiteral("15/10/2026");
    item.Recurring = QStringLiteral("1\nw");
    const QString line = TaskItemToLine(item);
    QCOMPARE(line, QStringLiteral("1\tPrima riga  seconda riga\t15/10/2026\t\t1 w"));
    QVERIFY(IsTaskItemValid(TaskItemFromLine(line)));
}

void TestTaskModel::everyReadTakesAFreshIdentity()
{
    const qint64 first = NextTaskID();
    QCOMPARE(NextTaskID(), first + 1);
    const TTaskItem a = TaskItemFromLine(u"1\tT\tD");
    const TTaskItem invalid = TaskItemFromLine(u"nothing");
    const TTaskItem b = TaskItemFromLine(u"1\tT\tD");
    QCOMPARE(a.InternalID, first + 2);
    QCOMPARE(invalid.InternalID, first + 3);
    QCOMPARE(b.InternalID, first + 4);
}

void TestTaskModel::newTaskItem()
{
    const TDateTime due = TDateTime::fromQDateTime(QDateTime(QDate(2026, 10, 15), QTime(9, 30)));
    const TDateTime start = TDateTime::fromQDateTime(QDateTime(QDate(2026, 10, 1), QTime(0, 0)));

    const TTaskItem plain = NewTaskItem(1, QStringLiteral("Udienza"), QString(), due, NoDate);
    QCOMPARE(plain.ImageIndex, 1);
    QCOMPARE(plain.Title, QStringLiteral("Udienza"));
    QCOMPARE(plain.DueDate, QStringLiteral("15/10/2026"));
    QVERIFY(plain.StartDate.isEmpty());
    QVERIFY(plain.Recurring.isEmpty());

    const TTaskItem green =
        NewTaskItem(5, QStringLiteral("Affitto"), QStringLiteral("1m"), due, start);
    QCOMPARE(green.StartDate, QStringLiteral("01/10/2026"));
    QCOMPARE(green.Recurring, QStringLiteral("1m"));
    QCOMPARE(green.InternalID, plain.InternalID + 1);
}

void TestTaskModel::taskDateOrNow()
{
    const QDateTime now(QDate(2026, 3, 4), QTime(10, 11, 12));
    SetClockForTests([now] { return now; });
    QCOMPARE(TaskDateOrNow(QString()), TDateTime::fromQDateTime(now));
    QCOMPARE(TaskDateOrNow(QStringLiteral("not a date")), TDateTime::fromQDateTime(now));
    QCOMPARE(TaskDateOrNow(QStringLiteral("15/10/2026")),
             TDateTime::fromQDateTime(QDateTime(QDate(2026, 10, 15), QTime(0, 0))));
}

void TestTaskModel::listKeepsValueSemantics()
{
    TTaskList list;
    list.append(MakeTask(QStringLiteral("b"), 1));
    list.append(MakeTask(QStringLiteral("d"), 1));
    list.insert(0, MakeTask(QStringLiteral("a"), 1));
    list.insert(2, MakeTask(QStringLiteral("c"), 1));
    QCOMPARE(list.count(), 4);
    QCOMPARE(list.ref(2).Title, QStringLiteral("c"));

    const TTaskList copy = list;
    TTaskItem changed = list.at(1);
    changed.Title = QStringLiteral("B");
    QCOMPARE(list.ref(1).Title, QStringLiteral("b")); // the copy read out is the caller's own
    list.replace(1, changed);
    list.removeAt(0);
    QCOMPARE(list.ref(0).Title, QStringLiteral("B"));
    QCOMPARE(list.count(), 3);

    QCOMPARE(copy.count(), 4);
    QCOMPARE(Titles(copy), QStringList({"a", "b", "c", "d"}));
    QVERIFY(!(copy == list));

    list.clear();
    QVERIFY(list.isEmpty());
    QCOMPARE(copy.count(), 4);
}

void TestTaskModel::sortIsStableAndMovesWholeTasks()
{
    TTaskList list;
    for (const auto &[status, title] : {std::pair{2, "z"}, {1, "y"}, {2, "x"}, {1, "w"}, {0, "v"}})
        list.append(MakeTask(QString::fromUtf8(title), status));
    const qint64 idOfY = list.ref(1).InternalID;
    list.sort([](const TTaskItem &a, const TTaskItem &b) { return a.ImageIndex < b.ImageIndex; });
    QCOMPARE(Titles(list), QStringList({"v", "y", "w", "z", "x"}));
    QCOMPARE(list.ref(1).InternalID, idOfY);
}

void TestTaskModel::shareAtSharesRecords()
{
    const TTaskList live = MakeList({"a", "b", "c"});
    TTaskList copy;
    copy.shareAt(0, live, 2);
    copy.shareAt(1, live, 0);
    QCOMPARE(Titles(copy), QStringList({"c", "a"}));
    QCOMPARE(&copy.ref(0), &live.ref(2));

    copy.shareAt(0, live, 1);
    copy.shareAt(1, live, 0);
    QCOMPARE(Titles(copy), QStringList({"b", "a"}));
    copy.truncate(5);
    QCOMPARE(copy.count(), 2);
    copy.truncate(1);
    QCOMPARE(Titles(copy), QStringList({"b"}));
    QCOMPARE(Titles(live), QStringList({"a", "b", "c"}));
}

void TestTaskModel::onlyAChangeOfTheTasksEndsSharingAllRecords_data()
{
    QTest::addColumn<TChange>("change");
    QTest::addColumn<bool>("shares");
    QTest::newRow("copy") << TChange([](TTaskList &, const TTaskList &) {}) << true;
    QTest::newRow("sorted") << TChange([](TTaskList &l, const TTaskList &) {
        l.sort([](const TTaskItem &a, const TTaskItem &b) { return a.Title > b.Title; });
    }) << true;
    QTest::newRow("reordered") << TChange([](TTaskList &l, const TTaskList &) {
        l.reorder({2, 0, 1});
    }) << true;
    QTest::newRow("a task's own record again")
        << TChange([](TTaskList &l, const TTaskList &o) { l.shareAt(1, o, 1); }) << true;
    QTest::newRow("appended") << TChange([](TTaskList &l, const TTaskList &) {
        l.append(MakeTask("d"));
    }) << false;
    QTest::newRow("inserted") << TChange([](TTaskList &l, const TTaskList &) {
        l.insert(1, MakeTask("d"));
    }) << false;
    QTest::newRow("replaced by an equal task")
        << TChange([](TTaskList &l, const TTaskList &) { l.replace(0, l.at(0)); }) << false;
    QTest::newRow("removed") << TChange([](TTaskList &l, const TTaskList &) { l.removeAt(2); })
                             << false;
    QTest::newRow("cut short") << TChange([](TTaskList &l, const TTaskList &) { l.truncate(2); })
                               << false;
    QTest::newRow("another record shared in")
        << TChange([](TTaskList &l, const TTaskList &o) { l.shareAt(0, o, 2); }) << false;
    QTest::newRow("cleared") << TChange([](TTaskList &l, const TTaskList &) { l.clear(); })
                             << false;
    QTest::newRow("changed, then the copy taken back")
        << TChange([](TTaskList &l, const TTaskList &o) {
               l.removeAt(0);
               l = o;
           })
        << true;
}

void TestTaskModel::onlyAChangeOfTheTasksEndsSharingAllRecords()
{
    // What lets the exit skip writing a list the file already holds: a
    // sort keeps the tasks, anything else that stores or drops one does not.
    QFETCH(TChange, change);
    QFETCH(bool, shares);
    const TTaskList original = MakeList({"a", "b", "c"});
    TTaskList list = original;
    change(list, original);
    QCOMPARE(list.sharesAllRecordsWith(original), shares);
    QCOMPARE(original.sharesAllRecordsWith(list), shares);
    // A list of equal tasks in records of its own is the same list, but
    // never shares them.
    QVERIFY(!MakeList({"a", "b", "c"}).sharesAllRecordsWith(original));
}

void TestTaskModel::keptDaysFollowTheDatePattern()
{
    // Each locale change compiles the date pattern again under a new
    // generation; the kept days must always be those a fresh parse gives,
    // also once the generations outrun what a record can note. Far-off days
    // are kept or not, but never cut short.
    TTaskList list;
    for (const char *due : {"01/02/2026", "12/31/2026", "31/12/9999", "no date"})
        list.append(MakeTask(QStringLiteral("t"), 1, QString::fromLatin1(due)));
    const TTaskList shared = list;
    for (int round = 0; round < 300; ++round) {
        QLocale::setDefault(QLocale(round % 2 ? QStringLiteral("en_US") : QStringLiteral("it_IT")));
        const TDateDaysParser parse;
        for (qsizetype i = 0; i < list.count(); ++i) {
            qint64 kept = 0;
            qint64 parsed = 0;
            const TTaskList &which = i % 2 ? shared : list;
            const bool isDate = parse(which.ref(i).DueDate, parsed);
            QCOMPARE(which.dueDay(i, parse, kept), isDate);
            if (isDate)
                QCOMPARE(kept, parsed);
        }
    }
    QLocale::setDefault(QLocale(QStringLiteral("it_IT")));
}

namespace {

// The same operation on the list and on a plain list of values.
struct TMirrored
{
    TTaskList list;
    QList<TTaskItem> values;
};

// Task i of a long list: statuses beyond the coloured ones too, a start date
// on some, a due date that is no date on others.
TTaskItem ManyTask(int i)
{
    TTaskItem task = MakeTask(
        QString::number(i), i % 9 - 1,
        i % 11 == 0 ? QStringLiteral("presto")
                    : QDate(2026, 1, 1).addDays(i % 400).toString(QStringLiteral("dd/MM/yyyy")));
    if (i % 3 == 0)
        task.StartDate = QDate(2025, 12, 1).addDays(i % 50).toString(QStringLiteral("dd/MM/yyyy"));
    return task;
}

void CompareWhole(const TMirrored &m)
{
    QCOMPARE(m.list.count(), m.values.count());
    qsizetype i = 0;
    for (const TTaskItem &task : m.list) {
        QCOMPARE(task, m.values[i]);
        ++i;
    }
    QCOMPARE(i, m.values.count());
    // Backwards, so that no look-up rides on the one before.
    const TDateDaysParser parse;
    for (i = m.list.count() - 1; i >= 0; --i) {
        const TTaskItem &value = m.values[i];
        QCOMPARE(m.list.ref(i), value);
        QCOMPARE(m.list.status(i), value.ImageIndex);
        QCOMPARE(m.list.hasStart(i), !value.StartDate.isEmpty());
        for (const bool due : {true, false}) {
            const QString &text = due ? value.DueDate : value.StartDate;
            qint64 parsed = 0;
            qint64 kept = 0;
            const bool isDate = parse(text, parsed);
            QCOMPARE(due ? m.list.dueDay(i, parse, kept) : m.list.startDay(i, parse, kept), isDate);
            if (isDate)
                QCOMPARE(kept, parsed);
        }
    }
    // The walk block by block sees what the look-ups by index see.
    qsizetype walked = 0;
    m.list.forEachKey(parse, [&](qsizetype index, const TTaskList::TKeyView &key) {
        const TTaskItem &value = m.values[index];
        qint64 parsed = 0;
        qint64 kept = 0;
        if (index != walked++ || key.status() != value.ImageIndex ||
            key.hasStart() != !value.StartDate.isEmpty() || !(key.task() == value) ||
            key.dueDay(kept) != parse(value.DueDate, parsed) || kept != parsed ||
            key.startDay(kept) != parse(value.StartDate, parsed) || kept != parsed)
            QFAIL(qPrintable(QStringLiteral("the walk differs at %1").arg(index)));
    });
    QCOMPARE(walked, m.values.count());
}

} // namespace

void TestTaskModel::manyTasksBehaveAsOneList()
{
    // Thousands of tasks, changed at random places: the list reads as the
    // plain list of values after every step, and each copy taken along the
    // way still reads as it did then, whatever the list went through since.
    TMirrored m;
    for (int i = 0; i < 5000; ++i) {
        m.list.append(ManyTask(i));
        m.values.append(m.list.ref(i));
    }
    std::vector<TMirrored> copies;
    quint32 seed = 7;
    const auto random = [&seed](qsizetype below) {
        seed = seed * 1103515245u + 12345u;
        return qsizetype((seed >> 8) % quint32(below));
    };
    for (int step = 0; step < 6000; ++step) {
        const qsizetype at = random(m.list.count());
        const TTaskItem task = ManyTask(int(random(100000)));
        switch (random(8)) {
        case 0:
        case 1:
            m.list.insert(at, task);
            m.values.insert(at, m.list.ref(at));
            break;
        case 2:
        case 3:
            m.list.removeAt(at);
            m.values.removeAt(at);
            break;
        case 4:
            m.list.replace(at, task);
            m.values[at] = m.list.ref(at);
            break;
        case 5:
            m.list.append(task);
            m.values.append(m.list.ref(m.list.count() - 1));
            break;
        case 6:
            m.list.shareAt(at, m.list, random(m.list.count()));
            m.values[at] = m.list.ref(at);
            break;
        default:
            if (step % 1000 == 7)
                copies.push_back(m);
            break;
        }
        if (step % 1500 == 0)
            CompareWhole(m);
    }
    // Cut inside a block and at a block's end, then grown again.
    m.list.truncate(3001);
    m.values.resize(3001);
    m.list.truncate(1024);
    m.values.resize(1024);
    for (int i = 0; i < 1500; ++i) {
        m.list.append(ManyTask(i));
        m.values.append(m.list.ref(m.list.count() - 1));
    }
    CompareWhole(m);

    // Under another date pattern the kept days are those of that pattern,
    // in the list and in the copies that share its blocks.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    CompareWhole(m);
    QLocale::setDefault(QLocale(QStringLiteral("it_IT")));
    copies.push_back(m);

    const auto byDue = [](const TTaskItem &a, const TTaskItem &b) {
        return a.DueDate.text() < b.DueDate.text();
    };
    m.list.sort(byDue);
    std::stable_sort(m.values.begin(), m.values.end(), byDue);
    CompareWhole(m);
    TTaskList::TArrangement order(size_t(m.list.count()));
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = qint32((i * 7919) % order.size());
    QCOMPARE(std::set(order.begin(), order.end()).size(), order.size());
    QList<TTaskItem> reordered;
    for (const qsizetype i : order)
        reordered.append(m.values[i]);
    m.list.reorder(order);
    m.values = reordered;
    CompareWhole(m);
    // One task moved far, as a sort after a command moves it: the blocks
    // around the stretch it crosses stay, the ones it crosses are laid anew.
    copies.push_back(m);
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = qint32(i);
    std::rotate(order.begin() + 500, order.begin() + 501, order.begin() + 2000);
    m.list.reorder(order);
    m.values.move(500, 1999);
    CompareWhole(m);
    // A whole reorder over blocks of the list's own, filled again in place,
    // and blocks a copy shares: a copy changed at one place shares every
    // block of the list but that one's.
    TMirrored partly = m;
    partly.list.replace(700, ManyTask(2));
    partly.values[700] = partly.list.ref(700);
    copies.push_back(partly);
    std::reverse(order.begin(), order.end());
    reordered.clear();
    for (const qsizetype i : order)
        reordered.append(m.values[i]);
    m.list.reorder(order);
    m.values = reordered;
    CompareWhole(m);

    // A copy changed at one place shares every record but that one.
    TTaskList changed = m.list;
    changed.replace(1500, ManyTask(1));
    QCOMPARE(m.list.sharedPrefix(changed), 1500);
    QCOMPARE(m.list.sharedSuffix(changed, m.list.count()), m.list.count() - 1501);
    QCOMPARE(m.list.sharedPrefix(m.list), m.list.count());
    changed.removeAt(10);
    QCOMPARE(m.list.sharedPrefix(changed), 10);
    QCOMPARE(m.list.sharedSuffix(changed, 100), 100);
    QCOMPARE(changed.sharedSuffix(m.list, changed.count()), changed.count() - 1500);

    for (const TMirrored &copy : copies)
        CompareWhole(copy);
    QVERIFY(copies.back().list == TMirrored(copies.back()).list);
    QVERIFY(!(copies.back().list == m.list));
}

void TestTaskModel::reorderingASharedListLeavesNoRecordBehind()
{
    // Records and titles come from slabs, and a slab goes back once nothing
    // in it is held: a record counted once too often keeps its slab, and
    // the next one's, for ever. Only the slab being filled may be left.
    const std::size_t before = TSlabs::bytesInUse();
    // A few blocks, and enough that a reorder goes two at a time.
    for (const int tasks : {3000, 70000}) {
        TTaskList list;
        for (int i = 0; i < tasks; ++i)
            list.append(ManyTask(i));
        const TTaskList copy = list;
        // One task moved far: the first block and the last stay, shared with
        // the copy; those it crosses are laid anew.
        TTaskList::TArrangement order(size_t(list.count()));
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = qint32(i);
        std::rotate(order.begin() + 1100, order.begin() + 1101, order.begin() + 2000);
        list.reorder(order);
        QCOMPARE(list.ref(1999), copy.ref(1100));
        QCOMPARE(list.ref(1100), copy.ref(1101));
        // And a whole reorder of a list whose blocks are partly its own.
        TTaskList partly = list;
        list.replace(10, ManyTask(1)); // its first block is its own now
        std::reverse(order.begin(), order.end());
        list.reorder(order);
        QCOMPARE(list.ref(0), partly.ref(order[0]));

        // A list of one block, shared with a copy: tasks and kept days move.
        TMirrored small;
        for (int i = 0; i < 600; ++i) {
            small.list.append(ManyTask(i));
            small.values.append(small.list.ref(i));
        }
        CompareWhole(small); // the days are kept now
        const TMirrored before = small;
        TTaskList::TArrangement reversed(600);
        for (size_t i = 0; i < reversed.size(); ++i)
            reversed[i] = qint32(reversed.size() - 1 - i);
        small.list.reorder(reversed);
        std::reverse(small.values.begin(), small.values.end());
        CompareWhole(small);
        CompareWhole(before);
    }
    QVERIFY2(
        TSlabs::bytesInUse() <= before + 64 * 1024,
        qPrintable(QStringLiteral("%1 bytes of slabs left").arg(TSlabs::bytesInUse() - before)));
}

void TestTaskModel::largeMemoryIsAlignedWholeAndGivenBackInParts()
{
    // Huge pages need their own alignment, which the system does not give;
    // slabs are carved out of one mapping and given back one by one.
    const std::size_t huge = TLargeMemory::HugePage;
    const std::size_t slab = 64 * 1024;
    struct
    {
        std::size_t bytes;
        std::size_t alignment;
    } const cases[] = {{2 * slab, slab}, {huge, slab}, {3 * huge, slab}};
    for (const auto &c : cases) {
        auto *memory = static_cast<unsigned char *>(TLargeMemory::map(c.bytes, c.alignment));
        const auto at = reinterpret_cast<std::uintptr_t>(memory);
        QCOMPARE(at % (c.bytes >= huge ? huge : c.alignment), 0u);
        QVERIFY(std::all_of(memory, memory + c.bytes, [](unsigned char b) { return b == 0; }));
        std::fill(memory, memory + c.bytes, 0xA5);
        // The first part given back, the rest still whole.
        TLargeMemory::unmap(memory, slab);
        QVERIFY(std::all_of(memory + slab, memory + c.bytes,
                            [](unsigned char b) { return b == 0xA5; }));
        TLargeMemory::unmap(memory + slab, c.bytes - slab);
    }
    // Arrays of either kind of memory behave as any vector.
    for (const std::size_t n : {std::size_t(1000), huge / 8 + 1}) {
        std::vector<quint64, TLargeAllocator<quint64>> values(n);
        std::iota(values.begin(), values.end(), 7);
        const auto copy = values;
        values.push_back(1);
        QCOMPARE(copy.size(), n);
        QVERIFY(std::equal(copy.begin(), copy.end(), values.begin()));
        QCOMPARE(values.back(), 1u);
    }
}

void TestTaskModel::listsLetGoOfInTheBackgroundLeaveNothingBehind()
{
    // A list handed over holds the last copy of its records, or shares them
    // with one still in use: the first go, whichever thread lets go of them,
    // and the others stay whole meanwhile.
    const std::size_t before = TSlabs::bytesInUse();
    {
        TBackgroundRelease release;
        // Let go of at once, and on the thread.
        for (const int tasks : {3000, 70000}) {
            TTaskList kept;
            TTaskList gone;
            for (int i = 0; i < tasks; ++i) {
                kept.append(ManyTask(i));
                gone.append(ManyTask(i));
            }
            TTaskList shared = kept;
            release.release(std::move(gone));
            release.release(std::move(shared));
            QCOMPARE(gone.count(), 0);
            QCOMPARE(kept.count(), tasks);
            for (int i = 0; i < tasks; i += 997)
                QCOMPARE(kept.ref(i).Title, QString::number(i));
        }
    }
    QVERIFY2(
        TSlabs::bytesInUse() <= before + 64 * 1024,
        qPrintable(QStringLiteral("%1 bytes of slabs left").arg(TSlabs::bytesInUse() - before)));
}

void TestTaskModel::findTaskIndexByID()
{
    TTaskList list;
    list.append(MakeTask(QStringLiteral("a"), 1));
    list.append(MakeTask(QStringLiteral("b"), 1));
    QCOMPARE(FindTaskIndexByID(list, list.ref(1).InternalID), 1);
    QCOMPARE(FindTaskIndexByID(list, list.ref(0).InternalID), 0);
    QCOMPARE(FindTaskIndexByID(list, -5), -1);
    QCOMPARE(FindTaskIndexByID(TTaskList(), 1), -1);

    // Identities alike in their low bits, negative ones included, are told
    // apart by the record.
    TTaskList alike;
    for (const qint64 id : {qint64(5) + (qint64(1) << 40), qint64(5) + (1 << 14), qint64(-5),
                            qint64(5), qint64(5) + (1 << 14)}) {
        TTaskItem task = MakeTask(QStringLiteral("t"));
        task.InternalID = id;
        alike.append(task);
    }
    QCOMPARE(FindTaskIndexByID(alike, 5), 3);
    QCOMPARE(FindTaskIndexByID(alike, -5), 2);
    QCOMPARE(FindTaskIndexByID(alike, 5 + (1 << 14)), 1);
    QCOMPARE(alike.indexOfID(5 + (1 << 14), 2), 4);
    QCOMPARE(alike.indexOfID(5 + (1 << 14), 5), -1);
    QCOMPARE(FindTaskIndexByID(alike, 5 + (1 << 15)), -1);
}

QTEST_GUILESS_MAIN(TestTaskModel)
#include "tst_taskmodel.moc"
