// What a killed run leaves behind and how the next start deals with it: a
// child process saves in a loop and is killed at random moments; every file
// it was writing is then whole, old or new, and the next start removes the
// temporaries of the cut save, and nothing else; it also tells that the
// previous run did not end normally.
#include "core/app/filehelper.h"
#include "core/app/loghelper.h"
#include "core/app/runmarker.h"
#include "core/app/settingshelper.h"
#include "core/lang/langhelper.h"
#include "core/model/backuphelper.h"
#include "core/model/staletemporaries.h"
#include "core/model/taskfile.h"
#include "tasksupport.h"
#include "testsession.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>
#include <cstdio>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// Set in the environment of the child that saves in a loop.
constexpr char SaveLoopVariable[] = "KELVRA_TEST_SAVE_LOOP";

// Two lists of different lengths, so that a cut file matches neither.
TTaskList SampleList(const QString &prefix, int count)
{
    TTaskList list;
    for (int i = 0; i < count; ++i)
        list.append(MakeTask(QStringLiteral("%1 %2 udienza di trattazione").arg(prefix).arg(i)));
    return list;
}

TTaskList OldList()
{
    return SampleList(QStringLiteral("old"), 1500);
}

TTaskList NewList()
{
    return SampleList(QStringLiteral("new"), 1000);
}

TSettings SampleSettings(bool newer)
{
    TSettings settings;
    settings.FTPServer = newer ? QStringLiteral("ftp.new.example") : QStringLiteral("ftp.example");
    settings.FTPDir = newer ? QStringLiteral("/studio/nuovo") : QStringLiteral("/studio");
    settings.Timeout = 1000;
    return settings;
}

// The child: saves the task file (backing up the old one, as every save
// does) and the settings, old and new in turn, until it is killed.
int SaveLoop()
{
    LoadEnglishMessages();
    const TTaskList lists[2] = {OldList(), NewList()};
    for (quint64 round = 0;; ++round) {
        const int which = int(round % 2);
        SaveTasks(lists[which]);
        WriteSettingsFile(SampleSettings(which == 1));
        if (round == 0) {
            std::puts("saving");
            std::fflush(stdout);
        }
    }
}

} // namespace

class TestCrashRecovery : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void init() { m_session.renew(); }
    void killedSavesLeaveWholeFiles();
    void staleTemporariesAreOursOnly_data();
    void staleTemporariesAreOursOnly();
    void aRunThatDidNotEndIsNoticed();
};

void TestCrashRecovery::killedSavesLeaveWholeFiles()
{
    TempHome home;
    LoadEnglishMessages();
    const QString storage = StorageFolder();
    const QByteArray oldTasks = TaskFileBytes(OldList());
    const QByteArray newTasks = TaskFileBytes(NewList());
    QVERIFY(WriteSettingsFile(SampleSettings(true)));
    const QByteArray newSettings = ReadAll(SettingsFilePath());
    QVERIFY(WriteSettingsFile(SampleSettings(false)));
    const QByteArray oldSettings = ReadAll(SettingsFilePath());
    QVERIFY(SaveTasks(OldList()));

    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    qInfo("kill moments from seed %u", seed);
    constexpr int Kills = 30;
    int leftTemporaries = 0;
    int leftOld = 0;
    int backupsChecked = 0;
    for (int kill = 0; kill < Kills; ++kill) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(SaveLoopVariable), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.setProgram(QCoreApplication::applicationFilePath());
        child.start();
        QVERIFY(child.waitForStarted());
        QVERIFY(child.waitForReadyRead(30000));
        // Somewhere in the next few rounds, each a few dozen milliseconds.
        QThread::usleep(random.bounded(150000u));
        child.kill();
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        const QByteArray tasks = ReadAll(TaskFilePath());
        QVERIFY2(tasks == oldTasks || tasks == newTasks,
                 qPrintable(QStringLiteral("kill %1: tasks.tsv of %2 bytes is neither list")
                                .arg(kill)
                                .arg(tasks.size())));
        leftOld += tasks == oldTasks;
        const QByteArray settings = ReadAll(SettingsFilePath());
        QVERIFY2(settings == oldSettings || settings == newSettings, qPrintable(settings));
        const QStringList backups =
            QDir(storage).entryList({QStringLiteral("tasks_*.tsv")}, QDir::Files);
        QVERIFY(!backups.isEmpty());
        QVERIFY(backups.size() <= MaxBackups);
        for (const QString &backup : backups) {
            const QByteArray bytes = ReadAll(storage + u'/' + backup);
            QVERIFY2(bytes == oldTasks || bytes == newTasks,
                     qPrintable(QStringLiteral("kill %1: backup %2 of %3 bytes is not whole")
                                    .arg(kill)
                                    .arg(backup)
                                    .arg(bytes.size())));
            ++backupsChecked;
        }

        // The next start clears what the cut save left, and only that.
        const QStringList before = QDir(storage).entryList(QDir::Files);
        const QStringList removed = RemoveStaleTemporaries(storage);
        leftTemporaries += removed.size();
        QStringList expected = before;
        for (const QString &name : removed)
            expected.removeOne(name);
        QCOMPARE(QDir(storage).entryList(QDir::Files), expected);
        for (const QString &name : expected)
            QVERIFY2(!name.contains(QStringLiteral(".tmp-")), qPrintable(name));
    }
    qInfo("%d kills: tasks.tsv old %d times, new %d times; %d backups checked, all whole; "
          "%d temporaries left by cut saves, all removed",
          Kills, leftOld, Kills - leftOld, backupsChecked, leftTemporaries);
}

void TestCrashRecovery::staleTemporariesAreOursOnly_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("removed");
    QTest::newRow("task file's") << "tasks.tsv.tmp-1kz3f0" << true;
    QTest::newRow("settings'") << "kelvra.ini.tmp-a" << true;
    QTest::newRow("calendar's") << "kelvra.ics.tmp-zzzzzz1" << true;
    QTest::newRow("wizard file's") << "wizard.csv.tmp-9" << true;
    QTest::newRow("manual's") << "kelvra.pdf.tmp-0x" << true;
    QTest::newRow("a backup's") << "tasks_2025-03-03_14-05-09.tsv.tmp-q1" << true;
    QTest::newRow("an earlier version's") << "tasks.tsv.AbXqRt" << true;
    QTest::newRow("an earlier version's settings") << "kelvra.ini.hTqWZa" << true;
    QTest::newRow("the task file itself") << "tasks.tsv" << false;
    QTest::newRow("a backup") << "tasks_2025-03-03_14-05-09.tsv" << false;
    QTest::newRow("the user's old copy") << "tasks.tsv.backup" << false;
    QTest::newRow("the user's copy in capitals") << "tasks.tsv.BACKUP" << false;
    QTest::newRow("the user's numbered copy") << "tasks.tsv.old123" << false;
    QTest::newRow("the user's file of another name") << "notes.txt.tmp-1a" << false;
    QTest::newRow("a backup-like name without a time") << "tasks_notes.tsv.tmp-1a" << false;
    QTest::newRow("more than a 32-bit number") << "tasks.tsv.tmp-zzzzzzzz" << false;
    QTest::newRow("not base 36") << "tasks.tsv.tmp-A1" << false;
}

void TestCrashRecovery::staleTemporariesAreOursOnly()
{
    QFETCH(QString, name);
    QFETCH(bool, removed);
    TempHome home;
    const QString folder = StorageFolder();
    QVERIFY(WriteAll(folder + u'/' + name, "partial"));
    QCOMPARE(RemoveStaleTemporaries(folder), removed ? QStringList{name} : QStringList());
    QCOMPARE(QFileInfo::exists(folder + u'/' + name), !removed);
    QCOMPARE(LogMessages(QStringLiteral("INFO")).filter(name).size(), removed ? 1 : 0);
}

void TestCrashRecovery::aRunThatDidNotEndIsNoticed()
{
    TempHome home;
    const QString unclean = QStringLiteral("The previous run did not end normally");
    {
        TRunMarker run;
        QVERIFY(run.path().startsWith(home.path()));
        QVERIFY(!run.path().startsWith(home.documents()));
        QVERIFY(!run.begin()); // nothing before it
        run.end();
    }
    QVERIFY(!TRunMarker().begin());
    // The run above never ended: killed.
    TRunMarker next;
    QVERIFY(next.begin());
    const QStringList warnings = LogMessages(QStringLiteral("WARNING"));
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().startsWith(unclean), qPrintable(warnings.first()));
    QVERIFY(warnings.first().contains(QStringLiteral("process ")));
    next.end();
    QVERIFY(!QFileInfo::exists(next.path()));
    QVERIFY(!TRunMarker().begin());
}

int main(int argc, char *argv[])
{
    // The session of what runs before the test object and after it.
    kelvra::test::TestSession programSession;
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(SaveLoopVariable))
        return SaveLoop();
    TestCrashRecovery test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crashrecovery.moc"
