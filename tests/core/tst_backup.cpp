#include "core/app/clock.h"
#include "core/app/loghelper.h"
#include "core/lang/langhelper.h"
#include "core/model/backuphelper.h"
#include "testsession.h"
#include "testsupport.h"

#include <QDir>
#include <QTest>
#include <stdexcept>

using namespace kelvra;
using namespace kelvra::test;

// Today's date, so that the log is not rotated between two lines.
static QDateTime testStart()
{
    return QDateTime(QDate::currentDate(), QTime(14, 5, 9));
}

class TestBackup : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void init();
    void cleanup();
    void name();
    void pruning_data();
    void pruning();
    void sameSecondKeepsTheLaterCopy();
    void cutCopyNeverReplacesAWholeBackup();
    void missingFileIsLoggedAndLeftAlone();
    void backupAndRemove();
    void unlistableFolderThrows();

private:
    QStringList backups() const;
    void setClock(const QDateTime &when);

    TempHome *m_home = nullptr;
    QString m_folder;
    QString m_file;
    QDateTime m_now;
};

void TestBackup::init()
{
    m_session.renew();
    m_home = new TempHome;
    LoadEnglishMessages();
    m_folder = m_home->storage();
    QDir().mkpath(m_folder);
    m_file = m_folder + QStringLiteral("/tasks.tsv");
    setClock(testStart());
}

void TestBackup::cleanup()
{
    delete m_home;
}

void TestBackup::setClock(const QDateTime &when)
{
    m_now = when;
    SetClockForTests([this] { return m_now; });
}

QStringList TestBackup::backups() const
{
    return QDir(m_folder).entryList({QStringLiteral("tasks_*.tsv")}, QDir::Files, QDir::Name);
}

void TestBackup::name()
{
    QCOMPARE(BackupFileName(QDateTime(QDate(2025, 3, 3), QTime(14, 5, 9))),
             QStringLiteral("tasks_2025-03-03_14-05-09.tsv"));
    QVERIFY(WriteAll(m_file, "1\tT\tD\r\n"));
    QVERIFY(CreateBackup(m_file, m_folder));
    QCOMPARE(backups(), QStringList({BackupFileName(m_now)}));
    QCOMPARE(ReadAll(m_folder + u'/' + BackupFileName(m_now)), QByteArray("1\tT\tD\r\n"));
}

void TestBackup::pruning_data()
{
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<int>("backupsMade");
    QTest::addColumn<int>("remaining");
    QTest::addColumn<QStringList>("gone");

    QStringList firstFour;
    for (int second = 0; second < 4; ++second)
        firstFour << BackupFileName(testStart().addSecs(second));
    QTest::newRow("20 saves leave the newest 16") << QStringList() << 20 << 16 << firstFour;

    QStringList sixteen;
    for (int day = 1; day <= 16; ++day)
        sixteen << QStringLiteral("tasks_2024-12-%1_08-00-00.tsv").arg(day, 2, 10, QChar(u'0'));
    QTest::newRow("16 present stay 16")
        << sixteen << 1 << 16 << QStringList({"tasks_2024-12-01_08-00-00.tsv"});

    // More than the limit copied in by hand: one old backup goes per new one.
    QStringList twentyFive;
    for (int day = 1; day <= 25; ++day)
        twentyFive << QStringLiteral("tasks_2024-12-%1_08-00-00.tsv").arg(day, 2, 10, QChar(u'0'));
    std::reverse(twentyFive.begin(), twentyFive.end()); // listing order must not matter
    QTest::newRow("25 present stay 25")
        << twentyFive << 1 << 25 << QStringList({"tasks_2024-12-01_08-00-00.tsv"});

    QStringList withNotes = sixteen.mid(1);
    withNotes << QStringLiteral("tasks_notes.tsv");
    QTest::newRow("a name without a time stamp goes first")
        << withNotes << 1 << 16 << QStringList({"tasks_notes.tsv"});

    QStringList badStamps = sixteen.mid(2);
    badStamps << QStringLiteral("tasks_2024-13-01_08-00-00.tsv")
              << QStringLiteral("tasks_2024-12-01_08-00-0x.tsv");
    QTest::newRow("unreadable stamps are the oldest")
        << badStamps << 2 << 16
        << QStringList({"tasks_2024-13-01_08-00-00.tsv", "tasks_2024-12-01_08-00-0x.tsv"});
}

void TestBackup::pruning()
{
    QFETCH(QStringList, present);
    QFETCH(int, backupsMade);
    QFETCH(int, remaining);
    QFETCH(QStringList, gone);

    for (const QString &name : present)
        QVERIFY(WriteAll(m_folder + u'/' + name, name.toUtf8()));
    // Neither a subfolder nor another file counts as a backup.
    QDir().mkpath(m_folder + QStringLiteral("/tasks_2000-01-01_00-00-00.tsv"));
    QVERIFY(WriteAll(m_folder + QStringLiteral("/kelvra.ini"), "x"));
    QVERIFY(WriteAll(m_file, "1\tT\tD\r\n"));

    for (int i = 0; i < backupsMade; ++i) {
        QVERIFY(CreateBackup(m_file, m_folder));
        setClock(m_now.addSecs(1));
    }
    const QStringList left = backups();
    QCOMPARE(left.size(), remaining);
    for (const QString &name : gone)
        QVERIFY2(!left.contains(name), qPrintable(name));
    QVERIFY(left.contains(BackupFileName(m_now.addSecs(-1))));
    QVERIFY(QFileInfo(m_folder + QStringLiteral("/tasks_2000-01-01_00-00-00.tsv")).isDir());
}

void TestBackup::sameSecondKeepsTheLaterCopy()
{
    QVERIFY(WriteAll(m_file, "first"));
    QVERIFY(CreateBackup(m_file, m_folder));
    QVERIFY(WriteAll(m_file, "second"));
    QVERIFY(CreateBackup(m_file, m_folder));
    QCOMPARE(backups(), QStringList({BackupFileName(m_now)}));
    QCOMPARE(ReadAll(m_folder + u'/' + backups().constFirst()), QByteArray("second"));
}

void TestBackup::cutCopyNeverReplacesAWholeBackup()
{
    // This second's backup is whole; the next copy is cut short by a full
    // disk (a file size limit fails the writes with EFBIG in the same way).
    QVERIFY(WriteAll(m_file, "whole"));
    QVERIFY(CreateBackup(m_file, m_folder));
    QVERIFY(WriteAll(m_file, QByteArray(64 * 1024, 'x')));
    bool copied = true;
    WithFileSizeLimit(16 * 1024, [&] { copied = CreateBackup(m_file, m_folder); });

    QVERIFY(!copied);
    QCOMPARE(ReadAll(m_folder + u'/' + BackupFileName(m_now)), QByteArray("whole"));
    QVERIFY(LogLines().last().contains(QStringLiteral("[INFO] ERROR backuping file ")));
    // Nothing of the cut copy stays behind.
    QCOMPARE(QDir(m_folder).entryList(QDir::Files),
             QStringList({"kelvra.log", "tasks.tsv", BackupFileName(m_now)}));
}

void TestBackup::missingFileIsLoggedAndLeftAlone()
{
    QVERIFY(!CreateBackup(m_file, m_folder));
    QVERIFY(backups().isEmpty());
    const QStringList lines = LogLines();
    QCOMPARE(lines.size(), 1);
    QVERIFY(lines[0].contains(QStringLiteral("[INFO] ERROR backuping file ") + m_file));
}

void TestBackup::backupAndRemove()
{
    BackupAndRemove(m_file, m_folder); // nothing there: nothing happens
    QVERIFY(backups().isEmpty());
    QVERIFY(LogLines().isEmpty());

    // The copy cannot be made when a folder holds the backup's name: keep the file.
    QVERIFY(WriteAll(m_file, "content"));
    const QString blocked = m_folder + u'/' + BackupFileName(m_now);
    QDir().mkpath(blocked);
    BackupAndRemove(m_file, m_folder);
    QCOMPARE(ReadAll(m_file), QByteArray("content"));
    QVERIFY(LogLines().value(0).contains(QStringLiteral("[INFO] ERROR backuping file ")));

    QDir().rmdir(blocked);
    BackupAndRemove(m_file, m_folder);
    QVERIFY(!QFile::exists(m_file));
    QCOMPARE(ReadAll(m_folder + u'/' + backups().value(0)), QByteArray("content"));
}

void TestBackup::unlistableFolderThrows()
{
    QVERIFY(WriteAll(m_file, "content"));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, CreateBackup(m_file, QString()));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             CreateBackup(m_file, m_folder + QStringLiteral("/missing")));
    QVERIFY(QFile::exists(m_file));
}

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
