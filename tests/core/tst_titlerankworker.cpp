#include "core/dates/sorthelper.h"
#include "core/dates/titlerankworker.h"
#include "tasksupport.h"
#include "testsession.h"

#include <QTest>
#include <functional>
#include <random>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// Enough tasks for the ranking to go to a thread: titles that tie often
// and share long beginnings.
TTaskList longList()
{
    std::mt19937 random(20270102);
    const QStringList titles = {"Udienza", "Udienza Rossi", "Ud", "alpha", "Zeta", "Udienze", ""};
    TTaskList list;
    for (int i = 0; i < 70000; ++i) {
        QString title = titles[qsizetype(random() % titles.size())];
        if (random() % 3 == 0)
            title += QString::number(random() % 500);
        list.append(MakeTask(title, 1, DateText(QDate(2026, 3, 1).addDays(int(random() % 28)))));
    }
    return list;
}

} // namespace

class TestTitleRankWorker : public QObject
{
    Q_OBJECT
    TestSession m_session;

private Q_SLOTS:
    void init() { m_session.renew(); }
    void ranksReachTheListTheyWereMadeFor();
    void ranksOfAListChangedMeanwhileAreLetGo();
    void aRankingUnderWayStopsWithTheWorker();
};

void TestTitleRankWorker::ranksReachTheListTheyWereMadeFor()
{
    TTaskList list = longList();
    SortTaskList(list, SortByDueDate, true);
    TTitleRankWorker worker(list);
    // Once the list rests.
    worker.rankWhenIdle();
    QVERIFY(!worker.busy());
    QTRY_VERIFY_WITH_TIMEOUT(list.titleRanking() != 0, 60000);
    // The sorts that use them give the order of the comparers, equal
    // titles as the sort before left them.
    for (const bool ascending : {false, true}) {
        const QList<qint64> expected = StablySortedIds(list, SortByTitle, ascending);
        SortTaskList(list, SortByTitle, ascending);
        QCOMPARE(Ids(list), expected);
        SortTaskList(list, SortByDueDate, ascending);
    }
}

void TestTitleRankWorker::ranksOfAListChangedMeanwhileAreLetGo()
{
    // Changed before the ranks can come back, which is only once events
    // run: the ranks belong to a list that is no more. The list as it is
    // now is ranked once it rests.
    // A command about to run stops the ranking as well.
    const auto changes = std::vector<std::function<void(TTaskList &, TTitleRankWorker &)>>{
        [](TTaskList &list, TTitleRankWorker &) {
            list.replace(10, MakeTask(QStringLiteral("Zeta")));
        },
        [](TTaskList &list, TTitleRankWorker &) { SortTaskList(list, SortByDueDate, false); },
        [](TTaskList &, TTitleRankWorker &worker) { worker.makeWay(); },
    };
    for (const auto &change : changes) {
        TTaskList list = longList();
        TTitleRankWorker worker(list);
        worker.rankNow();
        QVERIFY(worker.busy());
        change(list, worker);
        QTRY_VERIFY_WITH_TIMEOUT(!worker.busy(), 60000);
        QCOMPARE(list.titleRanking(), 0u);
        QTRY_VERIFY_WITH_TIMEOUT(list.titleRanking() != 0, 60000);
        const QList<qint64> expected = StablySortedIds(list, SortByTitle, true);
        SortTaskList(list, SortByTitle, true);
        QCOMPARE(Ids(list), expected);
    }
}

void TestTitleRankWorker::aRankingUnderWayStopsWithTheWorker()
{
    TTaskList list = longList();
    {
        TTitleRankWorker worker(list);
        worker.rankNow();
    }
    // Nothing came back, and the list is whole.
    QCoreApplication::processEvents();
    QCOMPARE(list.titleRanking(), 0u);
    QCOMPARE(list.count(), 70000);
}

QTEST_GUILESS_MAIN(TestTitleRankWorker)
#include "tst_titlerankworker.moc"
