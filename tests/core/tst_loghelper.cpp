#include "core/app/clock.h"
#include "core/app/filehelper.h"
#include "core/app/loghelper.h"
#include "testsession.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTest>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace kelvra;
using namespace kelvra::test;

namespace {

const QDateTime FixedNow(QDate(2026, 3, 5), QTime(7, 8, 9, 45));

// Stands in for the window's log pane: collects what reaches it on the
// thread that owns it.
class Pane : public QObject
{
public:
    Pane()
    {
        AttachLogPane(this, [this](const QString &text) { lines << text; });
    }
    ~Pane() override { AttachLogPane(nullptr, {}); }
    QStringList lines;
};

// Captures what is written to file descriptor 2 while it lives.
class StderrCapture
{
public:
    StderrCapture()
    {
        m_file.open();
        std::fflush(stderr);
        m_saved = ::dup(2);
        ::dup2(m_file.handle(), 2);
    }
    ~StderrCapture() { restore(); }
    QString text()
    {
        restore();
        m_file.seek(0);
        return QString::fromLocal8Bit(m_file.readAll());
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
        m_saved = -1;
    }
    QTemporaryFile m_file;
    int m_saved = -1;
};

QString logPath(const TempHome &home, const QString &name = QStringLiteral("kelvra.log"))
{
    return home.storage() + u'/' + name;
}

// Writes `bytes` to a log file and dates its last write.
void writeDated(const QString &path, const QByteArray &bytes, const QDateTime &when)
{
    QVERIFY(WriteAll(path, bytes));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
}

} // namespace

class TestLogHelper : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void init() { m_session.renew(); }
    void lineFormat_data();
    void lineFormat();
    void startLoggingWritesTheFirstLine();
    void rotation_data();
    void rotation();
    void rotationShiftsThreeGenerations();
    void concurrentLinesStayWhole();
    void workerLinesReachPaneThroughTheQueue();
    void unwritableLogDoesNotBreakTheCaller_data();
    void unwritableLogDoesNotBreakTheCaller();
    void missingStorageFolderLogsToPaneOnly();
    void fullDiskKeepsLinesWhole();
    void paneDestroyedWhileWorkersLog();
};

void TestLogHelper::lineFormat_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");

    QTest::newRow("trace") << 0 << "a"
                           << "[TRACE] a";
    QTest::newRow("debug") << 1 << "b"
                           << "[DEBUG] b";
    QTest::newRow("info") << 2 << "c"
                          << "[INFO] c";
    QTest::newRow("warning") << 3 << "d"
                             << "[WARNING] d";
    QTest::newRow("error") << 4 << "e"
                           << "[ERROR] e";
    QTest::newRow("fatal") << 5 << "f"
                           << "[FATAL] f";
    QTest::newRow("unknown level 7 shows INFO") << 7 << "g"
                                                << "[INFO] g";
    QTest::newRow("unknown level 255 shows INFO") << 255 << "h"
                                                  << "[INFO] h";
    QTest::newRow("empty message") << 2 << ""
                                   << "[ERROR] ERROR no message to log";
    QTest::newRow("line breaks kept as they are") << 3 << "one\ntwo\r\nthree"
                                                  << "[WARNING] one\ntwo\r\nthree";
    QTest::newRow("accents in UTF-8") << 2 << "Attività già è"
                                      << "[INFO] Attività già è";
}

void TestLogHelper::lineFormat()
{
    QFETCH(int, level);
    QFETCH(QString, message);
    QFETCH(QString, shown);
    TempHome home;
    Pane pane;
    SetClockForTests([] { return FixedNow; });

    WriteLog(message, static_cast<TLogLevel>(level));

    // The whole file: no byte-order mark, one line, CRLF.
    const QByteArray expected =
        (QStringLiteral("2026-03-05 07:08:09.045 ") + shown).toUtf8() + "\r\n";
    QCOMPARE(ReadAll(logPath(home)), expected);
    const QString paneText = shown.mid(shown.indexOf(QStringLiteral("] ")) + 2);
    QCOMPARE(pane.lines, QStringList{paneText});
}

void TestLogHelper::startLoggingWritesTheFirstLine()
{
    TempHome home;
    QDir(home.documents()).removeRecursively();

    StartLogging();
    WriteLog(QStringLiteral("next"), TLogLevel::DEBUG);

    const QStringList lines = LogLines();
    QCOMPARE(lines.size(), 2);
    static const QRegularExpression first(
        QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[INFO\] Start logging$)"));
    QVERIFY2(first.match(lines.at(0)).hasMatch(), qPrintable(lines.at(0)));
}

void TestLogHelper::rotation_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QDateTime>("lastWrite");
    QTest::addColumn<bool>("rotates");

    const QDateTime earlierToday(FixedNow.date(), QTime(0, 0, 1));
    QTest::newRow("small, written yesterday")
        << qint64(10) << FixedNow.addDays(-1).date().endOfDay() << true;
    QTest::newRow("exactly 1 MiB, written today") << qint64(1048576) << earlierToday << true;
    QTest::newRow("one byte under 1 MiB, written today")
        << qint64(1048575) << earlierToday << false;
    QTest::newRow("small, written today") << qint64(10) << earlierToday << false;
}

void TestLogHelper::rotation()
{
    QFETCH(qint64, size);
    QFETCH(QDateTime, lastWrite);
    QFETCH(bool, rotates);
    TempHome home;
    SetClockForTests([] { return FixedNow; });
    const QByteArray old(size, 'x');
    QDir().mkpath(home.storage());
    writeDated(logPath(home), old, lastWrite);

    WriteLog(QStringLiteral("next"), TLogLevel::INFO);

    const QByteArray line = "2026-03-05 07:08:09.045 [INFO] next\r\n";
    if (rotates) {
        QCOMPARE(ReadAll(logPath(home, QStringLiteral("kelvra.1.log"))), old);
        QCOMPARE(ReadAll(logPath(home)), line);
    } else {
        QVERIFY(!QFile::exists(logPath(home, QStringLiteral("kelvra.1.log"))));
        QCOMPARE(QFileInfo(logPath(home)).size(), size + line.size());
    }
}

void TestLogHelper::rotationShiftsThreeGenerations()
{
    TempHome home;
    SetClockForTests([] { return FixedNow; });
    QDir().mkpath(home.storage());
    const QDateTime yesterday = FixedNow.addDays(-1);
    writeDated(logPath(home), "current\r\n", yesterday);
    writeDated(logPath(home, QStringLiteral("kelvra.1.log")), "one", yesterday);
    writeDated(logPath(home, QStringLiteral("kelvra.2.log")), "two", yesterday);
    writeDated(logPath(home, QStringLiteral("kelvra.3.log")), "three", yesterday);

    WriteLog(QStringLiteral("fresh"), TLogLevel::INFO);

    QCOMPARE(ReadAll(logPath(home, QStringLiteral("kelvra.1.log"))), QByteArray("current\r\n"));
    QCOMPARE(ReadAll(logPath(home, QStringLiteral("kelvra.2.log"))), QByteArray("one"));
    QCOMPARE(ReadAll(logPath(home, QStringLiteral("kelvra.3.log"))), QByteArray("two"));
    QVERIFY(!QFile::exists(logPath(home, QStringLiteral("kelvra.4.log"))));
    QCOMPARE(ReadAll(logPath(home)), QByteArray("2026-03-05 07:08:09.045 [INFO] fresh\r\n"));
}

void TestLogHelper::concurrentLinesStayWhole()
{
    TempHome home;
    // Enough for the two writers together to cross 1 MiB once, so rotation
    // runs while the other thread appends.
    constexpr int PerThread = 400;
    const QString a(1500, u'a');
    const QString b(1500, u'b');
    auto writer = [](const QString &text) {
        for (int i = 0; i < PerThread; ++i)
            WriteLog(text + u' ' + QString::number(i), TLogLevel::WARNING);
    };

    std::thread first(writer, a);
    std::thread second(writer, b);
    first.join();
    second.join();

    const QString older = QString::fromUtf8(ReadAll(logPath(home, QStringLiteral("kelvra.1.log"))));
    QVERIFY(older.size() >= 1048576);
    QVERIFY(!QFile::exists(logPath(home, QStringLiteral("kelvra.2.log"))));
    QStringList lines = older.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    lines += LogLines();
    QCOMPARE(lines.size(), 2 * PerThread);
    static const QRegularExpression whole(
        QStringLiteral(R"(^\S+ \S+ \[WARNING\] (a{1500}|b{1500}) \d+$)"));
    int fromA = 0;
    for (const QString &line : std::as_const(lines)) {
        QVERIFY2(whole.match(line).hasMatch(), qPrintable(line.left(80)));
        fromA += line.contains(a) ? 1 : 0;
    }
    QCOMPARE(fromA, PerThread);
}

void TestLogHelper::workerLinesReachPaneThroughTheQueue()
{
    TempHome home;
    Pane pane;

    std::thread worker([] {
        WriteLog(QStringLiteral("w1"), TLogLevel::INFO);
        WriteLog(QStringLiteral("w2"), TLogLevel::INFO);
    });
    worker.join();

    // In the file at once; in the pane only once the UI thread runs its queue.
    QCOMPARE(LogLines().size(), 2);
    QVERIFY(pane.lines.isEmpty());
    QCoreApplication::processEvents();
    QCOMPARE(pane.lines, (QStringList{QStringLiteral("w1"), QStringLiteral("w2")}));

    // A line queued while the pane goes away is not shown anywhere else.
    std::thread late([] { WriteLog(QStringLiteral("late"), TLogLevel::INFO); });
    late.join();
    AttachLogPane(nullptr, {});
    QCoreApplication::processEvents();
    QCOMPARE(pane.lines.size(), 2);
}

void TestLogHelper::unwritableLogDoesNotBreakTheCaller_data()
{
    QTest::addColumn<QString>("blocked");
    QTest::addColumn<bool>("linesInFile");

    QTest::newRow("log file replaced by a directory") << "kelvra.log" << false;
    QTest::newRow("oldest generation cannot be deleted") << "kelvra.3.log" << true;
}

void TestLogHelper::unwritableLogDoesNotBreakTheCaller()
{
    QFETCH(QString, blocked);
    QFETCH(bool, linesInFile);
    TempHome home;
    Pane pane;
    QDir().mkpath(logPath(home, blocked) + QStringLiteral("/inside"));
    if (blocked != QStringLiteral("kelvra.log")) {
        // Written yesterday, so the next line asks for a rotation.
        writeDated(logPath(home), "old\r\n", QDateTime::currentDateTime().addDays(-1));
    }

    StderrCapture err;
    WriteLog(QStringLiteral("first"), TLogLevel::INFO);
    WriteLog(QStringLiteral("second"), TLogLevel::ERROR);
    const QString reported = err.text();

    QCOMPARE(pane.lines, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    QCOMPARE(reported.count(u'\n'), 1);
    QVERIFY2(reported.contains(blocked), qPrintable(reported));
    if (linesInFile) {
        const QStringList lines = LogLines();
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines.at(2).endsWith(QStringLiteral("[ERROR] second")));
    }

    // Once the obstacle is gone the log works again.
    QDir(logPath(home, blocked)).removeRecursively();
    WriteLog(QStringLiteral("third"), TLogLevel::INFO);
    QVERIFY(LogLines().constLast().endsWith(QStringLiteral("[INFO] third")));
}

void TestLogHelper::missingStorageFolderLogsToPaneOnly()
{
    TempHome home;
    Pane pane;
    QDir(home.documents()).removeRecursively();
    QVERIFY(WriteAll(home.documents(), "not a folder"));

    WriteLog(QStringLiteral("pane only"), TLogLevel::INFO);
    QVERIFY(LogFilePath().isEmpty());
    QCOMPARE(pane.lines, QStringList{QStringLiteral("pane only")});

    // The path is looked for again at the next line.
    QFile::remove(home.documents());
    WriteLog(QStringLiteral("back"), TLogLevel::INFO);
    QCOMPARE(LogFilePath(), logPath(home));
    QCOMPARE(LogLines().size(), 1);
}

// A disk that fills up in the middle of a line: the part written is taken
// back, the next line starts on a line of its own, and the reason reported is
// the system's. The file size limit stands in for the full disk.
void TestLogHelper::fullDiskKeepsLinesWhole()
{
    TempHome home;
    // Long enough that the limit leaves room for the message on stderr,
    // which is a file too while it is captured.
    WriteLog(QString(2000, u'b'), TLogLevel::INFO);
    const qint64 size = QFileInfo(logPath(home)).size();

    QString reported;
    WithFileSizeLimit(size + 10, [&reported] {
        StderrCapture err;
        WriteLog(QStringLiteral("a line much longer than the ten bytes left"), TLogLevel::INFO);
        reported = err.text();
    });

    QCOMPARE(QFileInfo(logPath(home)).size(), size);
    QVERIFY2(reported.contains(QString::fromLocal8Bit(std::strerror(EFBIG))),
             qPrintable(reported.right(120)));
    WriteLog(QStringLiteral("after"), TLogLevel::INFO);
    const QStringList lines = LogLines();
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.at(1).endsWith(QStringLiteral("[INFO] after")));
}

// The window goes away on its own thread while workers log: the lines they
// queue never reach a freed pane (AddressSanitizer would tell).
void TestLogHelper::paneDestroyedWhileWorkersLog()
{
    TempHome home;
    std::atomic_bool stop{false};
    std::vector<std::thread> workers;
    for (int i = 0; i < 2; ++i) {
        workers.emplace_back([&stop] {
            while (!stop)
                WriteLog(QStringLiteral("worker"), TLogLevel::DEBUG);
        });
    }
    for (int round = 0; round < 200; ++round) {
        auto *pane = new QObject;
        QStringList *lines = new QStringList;
        AttachLogPane(pane, [lines](const QString &text) { *lines << text; });
        QCoreApplication::processEvents();
        // Destroyed without detaching first, as a window torn down by the
        // application would be.
        delete pane;
        QCoreApplication::processEvents();
        delete lines;
    }
    stop = true;
    for (std::thread &worker : workers)
        worker.join();
    QCoreApplication::processEvents();
}

QTEST_GUILESS_MAIN(TestLogHelper)
#include "tst_loghelper.moc"
