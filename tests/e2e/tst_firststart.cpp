// The program as a user meets it the very first time: started on a real X
// display with an empty home folder, the tutorial (and no error box: nothing
// is wrong) answered from the keyboard, then closed with Ctrl+Q. Afterwards the
// storage folder holds what the first run leaves behind.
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

QStringList Lines(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
}

} // namespace

class TestFirstStart : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void init() { m_session.renew(); }
    void firstStartAndQuit();
};

void TestFirstStart::firstStartAndQuit()
{
    TempHome home;
    QVERIFY(!QFileInfo::exists(home.storage()));

    QProcess kelvra;
    QVERIFY(StartProgram(kelvra, QStringLiteral(KELVRA_BINARY)));

    const QString tutorial = WaitForWindow(QStringLiteral("^Tutorial$"));
    QVERIFY(!tutorial.isEmpty());
    QTest::qWait(300);
    Screenshot(Output, QStringLiteral("e2e-first-start-tutorial.png"));
    Type(tutorial, QStringLiteral("Escape"));

    const QString window = WaitForWindow(QStringLiteral("^Kelvra\\.\\.\\. 0 tasks$"));
    QVERIFY(!window.isEmpty());
    QTest::qWait(300);
    Screenshot(Output, QStringLiteral("e2e-first-start.png"));
    QVERIFY(QuitProgram(kelvra, window));

    const QString storage = home.storage();
    const QString log = QString::fromUtf8(ReadAll(storage + QStringLiteral("/kelvra.log")));
    QVERIFY(log.contains(QStringLiteral("[INFO] No task file yet")));
    // Nothing is wrong, so nothing is logged as an error; the wizard's
    // download of its .example address fails with a warning, the built-in
    // templates standing in. The one exception is the version check, which
    // runs on about one start in nine and reports a failed request as an
    // error: its .example address never answers here.
    for (const QString &line : log.split(QStringLiteral("\r\n")))
        QVERIFY2(!line.contains(QStringLiteral("[ERROR]")) ||
                     line.contains(QStringLiteral("[ERROR] UpdateHelper: HTTP error: ")),
                 qPrintable(line));
    QVERIFY(log.contains(QStringLiteral("[INFO] No settings file yet")));
    // The settings first, then where the window was.
    const QStringList ini = Lines(ReadAll(storage + QStringLiteral("/kelvra.ini")));
    const QStringList settings = {
        "[Settings]",       "ShowNotStarted=0",  "ShowNotCompleted=0", "FTPServer=",
        "FTPDir=",          "FTPUser=",          "FTPPassword=",       "Timeout=1000",
        "FTPAutoLoad=0",    "CalendarSync=0",    "DontShowTutorial=0", "CalendarURL=",
        "CalendarUser=",    "CalendarPassword=", "RemindDays=3",       "TermRule=legal",
        "NetTransport=ftp", "WebDavURL=",        "WebDavUser=",        "WebDavPassword="};
    QCOMPARE(ini.mid(0, settings.size()), settings);
    QCOMPARE(
        ini.mid(settings.size()).join(u'|'),
        QStringLiteral("[Window]|Left=%1|Top=%2|Width=392|Height=512|Maximized=0|")
            .arg(ini.value(settings.size() + 1).mid(5), ini.value(settings.size() + 2).mid(4)));
    const QFileInfo tasks(storage + QStringLiteral("/tasks.tsv"));
    QVERIFY(tasks.isFile());
    QCOMPARE(tasks.size(), 0);
    QVERIFY(ReadAll(storage + QStringLiteral("/kelvra.pdf")).startsWith("%PDF-"));
    // The download cannot reach its .example address: the built-in templates.
    const QByteArray wizard = ReadAll(storage + QStringLiteral("/wizard.csv"));
    QCOMPARE(Lines(wizard).size(), 7);
    QCOMPARE(wizard, ReadAll(FixturePath(QStringLiteral("wizard/builtin.csv"))));
}

QTEST_MAIN(TestFirstStart)

#include "tst_firststart.moc"
