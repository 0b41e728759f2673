#include "core/app/loghelper.h"
#include "core/lang/langhelper.h"
#include "core/model/undoredohelper.h"
#include "tasksupport.h"
#include "testsession.h"
#include "testsupport.h"

#include <QTest>
#include <stdexcept>

using namespace kelvra;
using namespace kelvra::test;

class TestUndo : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void init();
    void cleanup();
    void undoWithEmptyHistoryDoesNothing();
    void changesUndoneInReverseOrder();
    void snapshotUnaffectedByLaterChanges();
    void emptyListGivesEmptySnapshot();
    void historyKeepsTheNewestHundred();
    void undoWithHundredLeftDropsTheOldest();
    void deleteSnapshotAtRejectsBadCalls_data();
    void deleteSnapshotAtRejectsBadCalls();
    void eachSnapshotIsLogged();

private:
    TempHome *m_home = nullptr;
};

void TestUndo::init()
{
    m_session.renew();
    m_home = new TempHome;
    LoadEnglishMessages();
}

void TestUndo::cleanup()
{
    delete m_home;
}

void TestUndo::undoWithEmptyHistoryDoesNothing()
{
    TTaskList list = MakeList({"a", "b"});
    const TTaskList before = list;
    UndoLast(list);
    QVERIFY(list == before);
    QVERIFY(UndoHistory().isEmpty());
}

void TestUndo::changesUndoneInReverseOrder()
{
    TTaskList list = MakeList({"a", "b"});
    const TTaskList original = list;

    TakeUndoSnapshot(list);
    list.append(MakeTask(QStringLiteral("added")));
    const TTaskList afterAdd = list;

    TakeUndoSnapshot(list);
    list.removeAt(0);
    TTaskItem edited = list.at(0);
    edited.ImageIndex = 4;
    list.replace(0, edited);

    UndoLast(list);
    QVERIFY(list == afterAdd);
    UndoLast(list);
    QVERIFY(list == original); // identities included
    QCOMPARE(list.ref(1).InternalID, original.ref(1).InternalID);
    QVERIFY(UndoHistory().isEmpty());
    UndoLast(list);
    QVERIFY(list == original);
}

void TestUndo::snapshotUnaffectedByLaterChanges()
{
    TTaskList list = MakeList({"a", "b", "c"});
    TakeUndoSnapshot(list);
    TTaskItem item = list.at(1);
    item.Title = QStringLiteral("changed");
    list.replace(1, item);
    list.sort([](const TTaskItem &x, const TTaskItem &y) { return x.Title > y.Title; });
    list.removeAt(2);
    QCOMPARE(Titles(UndoHistory().constLast()), QStringList({"a", "b", "c"}));
}

void TestUndo::emptyListGivesEmptySnapshot()
{
    TTaskList list;
    TakeUndoSnapshot(list);
    list.append(MakeTask(QStringLiteral("new")));
    QCOMPARE(UndoHistory().count(), 1);
    UndoLast(list);
    QVERIFY(list.isEmpty());
}

void TestUndo::historyKeepsTheNewestHundred()
{
    TTaskList list;
    for (int i = 0; i < MaxUndoSnapshots + 5; ++i) {
        list.append(MakeTask(QString::number(i)));
        TakeUndoSnapshot(list);
    }
    QCOMPARE(UndoHistory().count(), MaxUndoSnapshots);
    // The five oldest (holding 1 to 5 tasks) were dropped.
    QCOMPARE(UndoHistory().constFirst().count(), 6);
    QCOMPARE(UndoHistory().constLast().count(), MaxUndoSnapshots + 5);
}

void TestUndo::undoWithHundredLeftDropsTheOldest()
{
    // A history filled past the bound by hand: the undo itself keeps it in check.
    TTaskListHistory history;
    for (int i = 0; i < MaxUndoSnapshots + 1; ++i)
        history.append(MakeList({QString::number(i)}));
    TTaskList list;
    UndoLast(list, history);
    QCOMPARE(Titles(list), QStringList({QString::number(MaxUndoSnapshots)}));
    QCOMPARE(history.count(), MaxUndoSnapshots - 1);
    QCOMPARE(Titles(history.constFirst()), QStringList({"1"}));
}

void TestUndo::deleteSnapshotAtRejectsBadCalls_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("index");
    QTest::newRow("empty history") << 0 << 0;
    QTest::newRow("index at length") << 2 << 2;
    QTest::newRow("negative index") << 2 << -1;
}

void TestUndo::deleteSnapshotAtRejectsBadCalls()
{
    QFETCH(int, size);
    QFETCH(int, index);
    TTaskListHistory history;
    for (int i = 0; i < size; ++i)
        history.append(MakeList({QString::number(i)}));
    try {
        DeleteSnapshotAt(history, index);
        QFAIL("no exception");
    } catch (const std::logic_error &e) {
        QVERIFY(QString::fromUtf8(e.what()).contains(QStringLiteral("UndoRedoHelper")));
    }
    QCOMPARE(history.count(), size);
}

void TestUndo::eachSnapshotIsLogged()
{
    TTaskList list = MakeList({"a"});
    TakeUndoSnapshot(list);
    LoadItalianMessages();
    TakeUndoSnapshot(list);
    const QStringList lines = LogLines();
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines[0].endsWith(QStringLiteral("[INFO] Added an undo snapshot")));
    QVERIFY(lines[1].endsWith(QStringLiteral("[INFO] Aggiungo un undo snapshot")));
}

QTEST_GUILESS_MAIN(TestUndo)
#include "tst_undo.moc"
