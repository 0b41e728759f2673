// A second launch while Kelvra runs: the running window comes to the front
// with the keyboard, the second process leaves at once with success, and
// only one copy is left running. On a real X display (xvfb-run), with
// another window holding the focus when the second launch comes.
#include "testsession.h"
#include "testsupport.h"
#include "xdotoolsupport.h"

#include <QProcess>
#include <QRasterWindow>
#include <QTest>

using namespace kelvra::test;

class TestSecondLaunch : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void init() { m_session.renew(); }
    void raisesTheRunningWindow();
};

void TestSecondLaunch::raisesTheRunningWindow()
{
    TempHome home;
    QVERIFY(QDir().mkpath(home.storage()));
    // A quiet start: a task file to read, no tutorial, nothing to download.
    QVERIFY(
        WriteAll(home.storage() + QStringLiteral("/tasks.tsv"), "1\tUdienza\t01/02/2030\t\t\r\n"));
    QVERIFY(WriteAll(home.storage() + QStringLiteral("/kelvra.ini"),
                     "[Settings]\r\nDontShowTutorial=1\r\n[Deployment]\r\nWizardUrl=" +
                         RefusedLocalUrl(QStringLiteral("wizard.csv")).toUtf8() +
                         "\r\nVersionUrl=" + RefusedLocalUrl(QStringLiteral("v/")).toUtf8() +
                         "\r\n"));

    QProcess first;
    const QString window = StartProgramWindow(first, QStringLiteral("^Kelvra\\.\\.\\. 1 tasks$"));
    QVERIFY(!window.isEmpty());

    // Another window takes the focus, as the user's editor would.
    QRasterWindow other;
    other.setTitle(QStringLiteral("Another program"));
    other.resize(300, 200);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    const QString otherId = QString::number(other.winId());
    Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), otherId});
    QCOMPARE(Xdotool({QStringLiteral("getwindowfocus")}), otherId);

    QProcess second;
    QVERIFY(StartProgram(second, QStringLiteral(KELVRA_BINARY)));
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);

    QTRY_COMPARE_WITH_TIMEOUT(Xdotool({QStringLiteral("getwindowfocus")}), window, 10000);
    QCOMPARE(first.state(), QProcess::Running);
    Screenshot(QStringLiteral(KELVRA_E2E_OUTPUT), QStringLiteral("e2e-second-launch.png"));

    QVERIFY(QuitProgram(first, window));
}

QTEST_MAIN(TestSecondLaunch)

#include "tst_secondlaunch.moc"
