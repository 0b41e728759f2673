// The term calculator as a script meets it: `kelvra --terms` fed on standard
// input, without a display, also while a window of the program holds the
// single-instance lock; it leaves nothing in the home folder.
#include "testsession.h"
#include "testsupport.h"

#include <QDirIterator>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

using namespace kelvra::test;

namespace {

struct TRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

TRun RunTerms(const QStringList &arguments, const QByteArray &input)
{
    QProcess kelvra;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    kelvra.setProcessEnvironment(env);
    kelvra.start(QStringLiteral(KELVRA_BINARY), arguments);
    if (!kelvra.waitForStarted())
        return {};
    kelvra.write(input);
    kelvra.closeWriteChannel();
    if (!kelvra.waitForFinished(30000))
        return {};
    return {kelvra.exitStatus() == QProcess::NormalExit ? kelvra.exitCode() : -1,
            kelvra.readAllStandardOutput(), kelvra.readAllStandardError()};
}

QStringList Files(const QString &root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

} // namespace

class TestTermsCli : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void init() { m_session.renew(); }
    void linesUnderEachRule_data();
    void linesUnderEachRule();
    void besideARunningWindow();
    void badOption();
};

void TestTermsCli::linesUnderEachRule_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<int>("exitCode");

    const QByteArray grid = "2026-09-20 -70\n"
                            "2026-08-10 30\n"
                            "2026-08-10 +30 exempt\r\n"
                            "2029-04-05 20\n"
                            "2026-07-19 0";
    QTest::newRow("legal by default")
        << QStringList{"--terms"} << grid
        << QByteArray("2026-06-11\n2026-09-30\n2026-09-09\n2029-04-26\n2026-07-19\n") << 0;
    QTest::newRow("simple") << QStringList{"--terms", "--term-rule=simple"} << grid
                            << QByteArray(
                                   "2026-07-10\n2026-09-09\n2026-09-09\n2029-04-25\n2026-07-19\n")
                            << 0;
    QTest::newRow("bad lines keep their place")
        << QStringList{"--term-rule=legal", "--terms"}
        << QByteArray("2026-07-20 20\n"
                      "20/07/2026 20\n"
                      "2026-02-30 1\n"
                      "2026-07-20 20 urgent\n"
                      "\n" +
                      QByteArray(5000, '7') +
                      "\n"
                      "2026-07-20 20")
        << QByteArray("2026-09-09\nerror: line 2: cannot read \"YYYY-MM-DD OFFSET [exempt]\"\n"
                      "error: line 3: cannot read \"YYYY-MM-DD OFFSET [exempt]\"\n"
                      "error: line 4: cannot read \"YYYY-MM-DD OFFSET [exempt]\"\n"
                      "error: line 5: cannot read \"YYYY-MM-DD OFFSET [exempt]\"\n"
                      "error: line 6: cannot read \"YYYY-MM-DD OFFSET [exempt]\"\n"
                      "2026-09-09\n")
        << 2;
    QTest::newRow("past the year 9999")
        << QStringList{"--terms"} << QByteArray("9999-12-20 30\n")
        << QByteArray("error: line 1: the result falls outside the years 1 to 9999\n") << 2;
    QTest::newRow("no input") << QStringList{"--terms"} << QByteArray() << QByteArray() << 0;
}

void TestTermsCli::linesUnderEachRule()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, output);
    QFETCH(int, exitCode);
    TempHome home;
    const TRun run = RunTerms(arguments, input);
    QCOMPARE(run.out, output);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.err, QByteArray());
    // No log, no settings, no storage folder.
    QCOMPARE(Files(home.path()), QStringList());
}

void TestTermsCli::besideARunningWindow()
{
    TempHome home;
    QProcess window;
    window.start(QStringLiteral(KELVRA_BINARY), {});
    QVERIFY(window.waitForStarted());
    // The window holds the single-instance lock once its lock file is there.
    QTRY_VERIFY_WITH_TIMEOUT(!Files(home.path() + QStringLiteral("/runtime")).isEmpty(), 20000);
    const TRun run = RunTerms({"--terms"}, "2026-09-20 -70\n");
    window.kill();
    window.waitForFinished();
    QCOMPARE(run.out, QByteArray("2026-06-11\n"));
    QCOMPARE(run.exitCode, 0);
}

void TestTermsCli::badOption()
{
    TempHome home;
    const TRun run = RunTerms({"--terms", "--term-rule=roman"}, "2026-07-20 20\n");
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    QVERIFY(run.err.contains("--term-rule=roman"));
    QCOMPARE(Files(home.path()), QStringList());
}

QTEST_GUILESS_MAIN(TestTermsCli)
#include "tst_termscli.moc"
