// The program's options, run as a user would type them: on a machine with no
// display at all and while another copy holds the single-instance lock,
// which must stop neither the help nor the version.
#include "core/app/singleinstancehelper.h"
#include "testsession.h"
#include "testsupport.h"

#include <QProcess>
#include <QTest>
#include <memory>

using namespace kelvra;
using namespace kelvra::test;

class TestCommandLine : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void init() { m_session.renew(); }
    void initTestCase();
    void cleanupTestCase();
    void options_data();
    void options();

private:
    std::unique_ptr<TempHome> m_home;
};

void TestCommandLine::initTestCase()
{
    m_home = std::make_unique<TempHome>();
    // As if a window were open: this process holds the lock a copy takes.
    QVERIFY(AcquireSingleInstance());
    QVERIFY(QFileInfo::exists(SingleInstanceLockPath()));
}

void TestCommandLine::cleanupTestCase()
{
    m_home.reset();
}

void TestCommandLine::options_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out"); // a piece of standard output
    QTest::addColumn<QString>("err"); // a piece of standard error

    const QString version = QStringLiteral("kelvra " KELVRA_VERSION "\n");
    QTest::newRow("--version") << QStringList{"--version"} << 0 << version << QString();
    QTest::newRow("-v") << QStringList{"-v"} << 0 << version << QString();
    QTest::newRow("--help") << QStringList{"--help"} << 0 << QStringLiteral("--remind")
                            << QString();
    QTest::newRow("-h") << QStringList{"-h"} << 0 << QStringLiteral("--version") << QString();
    QTest::newRow("help wins over remind")
        << QStringList{"--remind", "--help"} << 0 << QStringLiteral("Usage:") << QString();
    QTest::newRow("unknown option")
        << QStringList{"--frobnicate"} << 2 << QString()
        << QStringLiteral("kelvra: Unknown option 'frobnicate'.\nTry 'kelvra --help'");
    QTest::newRow("unknown option after a good one")
        << QStringList{"--version", "-x"} << 2 << QString() << QStringLiteral("Unknown option 'x'");
    QTest::newRow("stray argument") << QStringList{"tasks.tsv"} << 2 << QString()
                                    << QStringLiteral("unexpected argument 'tasks.tsv'");
}

void TestCommandLine::options()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    QProcess kelvra;
    kelvra.setProcessEnvironment(environment);
    kelvra.start(QStringLiteral(KELVRA_BINARY), arguments);
    QVERIFY(kelvra.waitForFinished(30000));
    const QString stdOut = QString::fromLocal8Bit(kelvra.readAllStandardOutput());
    const QString stdErr = QString::fromLocal8Bit(kelvra.readAllStandardError());
    QCOMPARE(kelvra.exitStatus(), QProcess::NormalExit);
    QVERIFY2(kelvra.exitCode() == exitCode, qPrintable(stdErr));
    QVERIFY2(stdOut.contains(out), qPrintable(stdOut));
    QVERIFY2(stdErr.contains(err), qPrintable(stdErr));
    if (exitCode != 0)
        QVERIFY(stdOut.isEmpty());
    // Nothing of the program's files is made by an option that only prints.
    QVERIFY(!QFileInfo::exists(m_home->storage()));
}

QTEST_GUILESS_MAIN(TestCommandLine)

#include "tst_commandline.moc"
