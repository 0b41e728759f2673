// The one boundary every command runs through, on a list long enough for
// its titles to be ranked in the background between commands.
#include "tasksupport.h"
#include "testsession.h"
#include "ui/commands/commandlayer.h"

#include <QTest>

using namespace kelvra;
using namespace kelvra::test;

class TestCommandLayer : public QObject
{
    Q_OBJECT
    TestSession m_session;

private Q_SLOTS:
    void init() { m_session.renew(); }
    void aLongListIsRankedOnceCommandsRest();
};

void TestCommandLayer::aLongListIsRankedOnceCommandsRest()
{
    TTaskList list;
    for (int i = 0; i < 70000; ++i)
        list.append(MakeTask(QStringLiteral("Udienza %1").arg(i % 997)));
    TTaskListHistory history;
    TCommandLayer commands(list, history, {});
    // Commands in quick succession: no ranking runs beside them, and what
    // one started would be worthless after the next.
    for (int i = 0; i < 3; ++i)
        QVERIFY(commands.Run(QStringLiteral("Change"),
                             [&list, i] { list.replace(i, MakeTask(QStringLiteral("Zeta"))); }));
    QCOMPARE(list.titleRanking(), 0u);
    // Left alone, the list is ranked, and a sort by title then agrees with
    // the comparers.
    QTRY_VERIFY_WITH_TIMEOUT(list.titleRanking() != 0, 60000);
    const QList<qint64> expected = StablySortedIds(list, SortByTitle, false);
    QVERIFY(
        commands.Run(QStringLiteral("Sort"), [&list] { SortTaskList(list, SortByTitle, false); }));
    QCOMPARE(Ids(list), expected);
}

QTEST_MAIN(TestCommandLayer)
#include "tst_commandlayer.moc"
