// The program on a small screen at 200%: a 1280x900 display (xvfb-run gives
// this test that size) with Qt's scale factor at 2 leaves 640x450 units,
// less than the window's design height. The window must open whole on the
// screen, and close with its place remembered.
#include "testsession.h"
#include "testsupport.h"
#include "xdotoolsupport.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

using namespace kelvra::test;

namespace {

const QString Output = QStringLiteral(KELVRA_E2E_OUTPUT);

} // namespace

class TestScaledScreen : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void init() { m_session.renew(); }
    void windowFitsTheScreenAtDoubleScale();
};

void TestScaledScreen::windowFitsTheScreenAtDoubleScale()
{
    const QSize screen = QGuiApplication::primaryScreen()->size();
    QCOMPARE(screen, QSize(1280, 900));

    TempHome home;
    // A user past the first start: no tutorial, an empty task file.
    QVERIFY(QDir().mkpath(home.storage()));
    QFile ini(home.storage() + QStringLiteral("/kelvra.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Settings]\r\nDontShowTutorial=1\r\n");
    ini.close();
    QFile tasks(home.storage() + QStringLiteral("/tasks.tsv"));
    QVERIFY(tasks.open(QIODevice::WriteOnly));
    tasks.close();

    QProcess kelvra;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    kelvra.setProcessEnvironment(env);
    const QString window = StartProgramWindow(kelvra, QStringLiteral("^Kelvra\\.\\.\\. 0 tasks$"));
    QVERIFY(!window.isEmpty());
    QTest::qWait(200); // the doubled window takes a little longer to settle
    Screenshot(Output, QStringLiteral("e2e-scaled-screen.png"));

    const QRect placed = WindowGeometry(window);
    QVERIFY(placed.width() > 0);
    QVERIFY2(QRect(QPoint(0, 0), screen).contains(placed),
             qPrintable(QStringLiteral("%1x%2 at %3,%4")
                            .arg(placed.width())
                            .arg(placed.height())
                            .arg(placed.x())
                            .arg(placed.y())));

    QVERIFY(QuitProgram(kelvra, window));

    // Its place is kept in units, after the settings.
    const QByteArray saved = ReadAll(home.storage() + QStringLiteral("/kelvra.ini"));
    QVERIFY(saved.indexOf("[Window]\r\n") > saved.indexOf("DontShowTutorial=1"));
    QVERIFY(saved.contains("Height=" + QByteArray::number(placed.height() / 2) + "\r\n"));
}

QTEST_MAIN(TestScaledScreen)

#include "tst_scaledscreen.moc"
