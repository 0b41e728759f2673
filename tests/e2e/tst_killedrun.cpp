// A run killed outright (kill -9) two seconds after an edit: the next start
// shows the edit, and says that the run before did not end normally.
//
// Runs under a display of its own (xvfb-run); xdotool plays the user.
#include "testsession.h"
#include "testsupport.h"
#include "xdotoolsupport.h"

#include <QDir>
#include <QProcess>
#include <QTest>

using namespace kelvra::test;

namespace {

const QString Output = QStringLiteral(KELVRA_E2E_OUTPUT);

} // namespace

class TestKilledRun : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void init() { m_session.renew(); }
    void editSurvivesAKill();
};

void TestKilledRun::editSurvivesAKill()
{
    TempHome home;
    const QString storage = home.storage();
    QVERIFY(PrepareReturningUser(storage, "1\tUdienza Rossi\t10/03/2025\t\t\r\n"));

    QProcess first;
    const QString window = StartProgramWindow(first, QStringLiteral("^Kelvra\\.\\.\\. 1 tasks$"));
    QVERIFY(!window.isEmpty());
    Type(window, QStringLiteral("F3"));
    const QString editor = WaitForWindow(QStringLiteral("^Kelvra$"));
    QVERIFY(!editor.isEmpty());
    QTest::qWait(300);
    TypeText(editor, QStringLiteral("Ricorso Bianchi"));
    Type(editor, QStringLiteral("Return"));
    QVERIFY(!WaitForWindow(QStringLiteral("^Kelvra\\.\\.\\. 2 tasks$")).isEmpty());

    // Two seconds later the program dies without a chance to save.
    QTest::qWait(2000);
    first.kill();
    QVERIFY(first.waitForFinished(XdotoolTimeoutMs));
    QCOMPARE(first.exitStatus(), QProcess::CrashExit);
    QVERIFY(ReadAll(storage + QStringLiteral("/tasks.tsv")).contains("\tRicorso Bianchi\t"));

    QProcess second;
    const QString again = StartProgramWindow(second, QStringLiteral("^Kelvra\\.\\.\\. 2 tasks$"));
    QVERIFY(!again.isEmpty());
    Screenshot(Output, QStringLiteral("e2e-killed-run-restarted.png"));
    const QString log = QString::fromUtf8(ReadAll(storage + QStringLiteral("/kelvra.log")));
    QCOMPARE(log.count(QStringLiteral("[WARNING] The previous run did not end normally")), 1);
    QVERIFY(QuitProgram(second, again));

    const QByteArray tasks = ReadAll(storage + QStringLiteral("/tasks.tsv"));
    QVERIFY(tasks.contains("1\tUdienza Rossi\t10/03/2025\t\t\r\n"));
    QVERIFY(tasks.contains("\tRicorso Bianchi\t"));
    // A normal end leaves no trace of a run under way.
    QVERIFY(!QFileInfo::exists(home.path() + QStringLiteral("/.local/share/kelvra/running")));
}

QTEST_MAIN(TestKilledRun)

#include "tst_killedrun.moc"
