// The background save: soon after a change, coalesced, off the UI thread,
// one writer at a time, and a failure told once.
#include "core/app/atomicfile.h"
#include "core/app/clock.h"
#include "core/app/filehelper.h"
#include "core/app/loghelper.h"
#include "core/lang/langhelper.h"
#include "core/model/backuphelper.h"
#include "core/model/taskfile.h"
#include "core/model/tasklistsaver.h"
#include "tasksupport.h"
#include "testsession.h"
#include "testsupport.h"

#include <QDir>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <atomic>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// Wraps the real writer: counts the writes, notes the thread of each and how
// many ran at once, and can be told to wait or to fail.
struct TWriterProbe
{
    std::atomic<int> writes = 0;
    std::atomic<int> running = 0;
    std::atomic<int> mostAtOnce = 0;
    std::atomic<bool> fail = false;
    std::atomic<bool> block = false;
    std::atomic<QThread *> thread = nullptr;
    QSemaphore resume;

    TTaskListSaver::TWriter writer()
    {
        return [this](const QString &path, const QByteArray &bytes, QString &error) {
            thread = QThread::currentThread();
            const int now = ++running;
            mostAtOnce = std::max(mostAtOnce.load(), now);
            if (block)
                resume.acquire();
            ++writes;
            const bool ok = !fail && ReplaceFileAtomically(path, bytes, &error);
            if (fail)
                error = path + QStringLiteral(": No space left on device");
            --running;
            return ok;
        };
    }
};

} // namespace

class TestTaskListSaver : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void init();
    void cleanup();
    void changesAreWrittenOnceSoonAfterAndOffTheUIThread();
    void nothingIsWrittenWhileTheListIsAsLoaded();
    void onlyTheFirstWriteOfARunMakesABackup();
    void aCommandNeverWaitsForTheDisk();
    void aHoldWaitsForTheWriteUnderWayAndDefersTheNext();
    void aFailureIsToldOncePerEpisode();
    void stopDropsWhatIsScheduled();
    void knowsWhetherTheFileHoldsTheList();

private:
    void waitForWrite(bool written = true);
    QStringList backups() const;

    TempHome *m_home = nullptr;
    PromptRecorder *m_prompt = nullptr;
    TTaskList m_list;
    TWriterProbe *m_probe = nullptr;
    TTaskListSaver *m_saver = nullptr;
    QSignalSpy *m_finished = nullptr;
    QString m_path;
};

void TestTaskListSaver::init()
{
    m_session.renew();
    m_home = new TempHome;
    m_prompt = new PromptRecorder;
    LoadEnglishMessages();
    m_path = TaskFilePath();
    m_list = MakeList({"Udienza Rossi", "Deposito memoria"});
    QVERIFY(WriteAll(m_path, TaskFileBytes(m_list)));
    m_probe = new TWriterProbe;
    m_saver = new TTaskListSaver(m_list, m_path, m_home->storage());
    m_saver->setWriter(m_probe->writer());
    m_finished = new QSignalSpy(m_saver, &TTaskListSaver::writeFinished);
    m_saver->start(m_list);
}

void TestTaskListSaver::cleanup()
{
    m_probe->block = false;
    m_probe->resume.release(100);
    delete m_finished;
    delete m_saver;
    delete m_probe;
    delete m_prompt;
    delete m_home;
}

void TestTaskListSaver::waitForWrite(bool written)
{
    if (m_finished->isEmpty())
        QVERIFY(m_finished->wait(10000));
    QCOMPARE(m_finished->takeFirst().at(0).toBool(), written);
}

QStringList TestTaskListSaver::backups() const
{
    return QDir(m_home->storage()).entryList({QStringLiteral("tasks_*")}, QDir::Files);
}

void TestTaskListSaver::changesAreWrittenOnceSoonAfterAndOffTheUIThread()
{
    // Three commands in a row: one write, of the list after the last.
    m_list.append(MakeTask(QStringLiteral("Ricorso TAR")));
    m_saver->listChanged();
    m_list.removeAt(0);
    m_saver->listChanged();
    m_list.replace(0, MakeTask(QStringLiteral("Deposito memoria"), 2));
    m_saver->listChanged();
    QVERIFY(m_saver->isBusy());
    QCOMPARE(ReadAll(m_path), TaskFileBytes(MakeList({"Udienza Rossi", "Deposito memoria"})));

    waitForWrite();
    QCOMPARE(m_probe->writes.load(), 1);
    QCOMPARE(ReadAll(m_path), TaskFileBytes(m_list));
    QVERIFY(m_probe->thread.load() != nullptr);
    QVERIFY(m_probe->thread.load() != QThread::currentThread());
    QVERIFY(!m_saver->isBusy());
    QVERIFY(m_prompt->messages.isEmpty());
    // No temporary file stays beside it.
    QCOMPARE(QDir(m_home->storage()).entryList({QStringLiteral("tasks.tsv*")}, QDir::Files),
             QStringList{QStringLiteral("tasks.tsv")});
}

void TestTaskListSaver::nothingIsWrittenWhileTheListIsAsLoaded()
{
    // A refresh with nothing changed (a sort back and forth, a re-show).
    m_saver->listChanged();
    waitForWrite(false);
    QCOMPARE(m_probe->writes.load(), 0);
    QVERIFY(backups().isEmpty());

    // A change undone before the save comes round is no change either.
    const TTaskList before = m_list;
    m_list.removeAt(1);
    m_saver->listChanged();
    m_list = before;
    waitForWrite(false);
    QCOMPARE(m_probe->writes.load(), 0);
}

void TestTaskListSaver::onlyTheFirstWriteOfARunMakesABackup()
{
    const QByteArray asFound = ReadAll(m_path);
    m_list.removeAt(0);
    m_saver->listChanged();
    waitForWrite();
    QCOMPARE(backups().size(), 1);
    QCOMPARE(ReadAll(m_home->storage() + u'/' + backups().first()), asFound);

    m_list.removeAt(0);
    m_saver->listChanged();
    waitForWrite();
    QCOMPARE(backups().size(), 1);
    QCOMPARE(ReadAll(m_path), QByteArray());
}

void TestTaskListSaver::aCommandNeverWaitsForTheDisk()
{
    // A disk that takes its time: the write is held until the test lets go.
    m_probe->block = true;
    m_list.removeAt(0);
    m_saver->listChanged();
    // The save's timer runs on this thread, so wait with events running.
    QTRY_COMPARE_WITH_TIMEOUT(m_probe->running.load(), 1, 10000);

    // Commands and events go on meanwhile: were the write on this thread,
    // nothing below would run until it ended.
    m_list.append(MakeTask(QStringLiteral("Ricorso TAR")));
    m_saver->listChanged();
    QTest::qWait(50);
    QVERIFY(m_saver->isBusy());
    QCOMPARE(m_probe->writes.load(), 0);

    m_probe->block = false;
    m_probe->resume.release();
    waitForWrite();
    waitForWrite(); // the change made during the first write
    QCOMPARE(ReadAll(m_path), TaskFileBytes(m_list));
    QCOMPARE(m_probe->mostAtOnce.load(), 1);
}

void TestTaskListSaver::aHoldWaitsForTheWriteUnderWayAndDefersTheNext()
{
    m_probe->block = true;
    m_list.removeAt(0);
    m_saver->listChanged();
    // The save's timer runs on this thread, so wait with events running.
    QTRY_COMPARE_WITH_TIMEOUT(m_probe->running.load(), 1, 10000);
    // The disk lets the write finish a little later, from elsewhere.
    std::thread disk([this] {
        QThread::msleep(100);
        m_probe->resume.release();
    });
    {
        const TTaskListSaver::THold hold(m_saver);
        // The hold began only once the write was over: another writer may go.
        disk.join();
        QCOMPARE(m_probe->running.load(), 0);
        QCOMPARE(m_probe->writes.load(), 1);
        m_probe->block = false;
        // A change during the hold is not written while it lasts.
        m_list.append(MakeTask(QStringLiteral("Ricorso TAR")));
        m_saver->listChanged();
        QTest::qWait(TTaskListSaver::DelayMs + 200);
        QCOMPARE(m_probe->writes.load(), 1);
    }
    waitForWrite(); // the first write's report
    waitForWrite();
    QCOMPARE(m_probe->writes.load(), 2);
    QCOMPARE(ReadAll(m_path), TaskFileBytes(m_list));
}

void TestTaskListSaver::aFailureIsToldOncePerEpisode()
{
    m_probe->fail = true;
    for (int i = 0; i < 3; ++i) {
        m_list.append(MakeTask(QStringLiteral("Task %1").arg(i)));
        m_saver->listChanged();
        waitForWrite(false);
    }
    const QString text = QStringLiteral("Error saving file ") + m_path;
    QCOMPARE(m_prompt->messages, QStringList{text});
    QCOMPARE(LogMessages(QStringLiteral("ERROR")), QStringList{text});

    // The disk has room again: the next change is saved, and a new failure
    // is news again.
    m_probe->fail = false;
    m_list.removeAt(0);
    m_saver->listChanged();
    waitForWrite();
    QCOMPARE(ReadAll(m_path), TaskFileBytes(m_list));
    QVERIFY(LogMessages(QStringLiteral("INFO"))
                .contains(QStringLiteral("Saved ") + m_path + QStringLiteral(" again")));
    m_probe->fail = true;
    m_list.removeAt(0);
    m_saver->listChanged();
    waitForWrite(false);
    QCOMPARE(m_prompt->messages, QStringList({text, text}));
}

void TestTaskListSaver::stopDropsWhatIsScheduled()
{
    // The exit stops the saver before its own last save.
    m_list.removeAt(0);
    m_saver->listChanged();
    m_saver->stop();
    QVERIFY(!m_saver->isBusy());
    m_saver->listChanged();
    QTest::qWait(TTaskListSaver::DelayMs + 200);
    QCOMPARE(m_probe->writes.load(), 0);
    QCOMPARE(m_finished->count(), 0);
}

void TestTaskListSaver::knowsWhetherTheFileHoldsTheList()
{
    QVERIFY(m_saver->isOnDisk(m_list));
    // The same tasks in records of their own are not known to be the file's:
    // the saver keeps no copy to compare them with, and writing them again
    // loses nothing.
    TTaskList copied;
    for (const TTaskItem &task : m_list)
        copied.append(task);
    QVERIFY(!m_saver->isOnDisk(copied));
    // Sorted since: the same tasks, as the next load sorts them anyway.
    TTaskList sorted = m_list;
    sorted.sort([](const TTaskItem &a, const TTaskItem &b) { return a.Title < b.Title; });
    QVERIFY(!(sorted == m_list));
    QVERIFY(m_saver->isOnDisk(sorted));
    // One task other than the file's, wherever it is, is a change.
    sorted.replace(1, MakeTask(sorted.ref(1).Title));
    QVERIFY(!m_saver->isOnDisk(sorted));

    m_list.removeAt(0);
    m_saver->listChanged();
    QVERIFY(!m_saver->isOnDisk(m_list));
    waitForWrite();
    QVERIFY(m_saver->isOnDisk(m_list));

    // A write that failed leaves the file as it was.
    m_probe->fail = true;
    m_list.append(MakeTask(QStringLiteral("Ricorso TAR")));
    m_saver->listChanged();
    waitForWrite(false);
    QVERIFY(!m_saver->isOnDisk(m_list));

    TTaskListSaver notStarted(m_list, m_path, m_home->storage());
    QVERIFY(!notStarted.isOnDisk(m_list));
}

QTEST_GUILESS_MAIN(TestTaskListSaver)

#include "tst_tasklistsaver.moc"
