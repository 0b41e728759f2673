// A lawyer's morning at the keyboard, driven through the real program with
// real key presses and releases: a task added and postponed, its due date
// picked again and again, a mistyped postponement answered by a message
// box, a delete taken back, the editor closed with Escape, a wizard template
// with its title dialog and preview, a search followed by F2. Every dialog is confirmed with
// Return, whose release then lands on the list; no task but the one the user works on may change.
// The task file written at the end tells what happened.
//
// Runs under a display of its own (xvfb-run); xdotool plays the user.
#include "core/dates/datehelper.h"
#include "testsession.h"
#include "testsupport.h"
#include "xdotoolsupport.h"

#include <QDir>
#include <QGuiApplication>
#include <QLocale>
#include <QProcess>
#include <QTest>

using namespace kelvra::test;

namespace {

const QString Output = QStringLiteral(KELVRA_E2E_OUTPUT);

QString Day(int fromToday)
{
    return kelvra::DateText(QDate::currentDate().addDays(fromToday));
}

// Keys for whatever holds the keyboard now (a popup calendar grabs it).
void Keys(const QString &keys)
{
    Xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60"), keys});
}

} // namespace

class TestWorkingDay : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void init() { m_session.renew(); }
    void workingDay();
};

void TestWorkingDay::workingDay()
{
    TempHome home;
    const QString storage = home.storage();
    QVERIFY(QDir().mkpath(storage));
    // Tasks that start later are shown: a postponement moves the start too.
    QVERIFY(WriteAll(storage + QStringLiteral("/kelvra.ini"),
                     "[Settings]\r\nDontShowTutorial=1\r\nShowNotStarted=1\r\n"));
    QVERIFY(WriteAll(storage + QStringLiteral("/wizard.csv"),
                     ReadAll(FixturePath(QStringLiteral("wizard/builtin.csv")))));
    const QString started = Day(-1);
    QVERIFY(
        WriteAll(storage + QStringLiteral("/tasks.tsv"), QStringLiteral("1\tAlfa\t%1\t%4\t\r\n"
                                                                        "1\tBeta\t%2\t%4\t\r\n"
                                                                        "1\tGamma\t%3\t%4\t\r\n")
                                                             .arg(Day(1), Day(5), Day(10), started)
                                                             .toUtf8()));

    QProcess kelvra;
    // An Italian desktop: the dates the window shows and reads are dd/MM/yyyy.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LANG"), QStringLiteral("it_IT.UTF-8"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("it_IT.UTF-8"));
    kelvra.setProcessEnvironment(environment);
    const QString window = StartProgramWindow(kelvra, QStringLiteral("^Kelvra\\.\\.\\. 3 tasks$"));
    QVERIFY(!window.isEmpty());

    // A new task, due today: it sorts first and is the current one.
    Type(window, QStringLiteral("F3"));
    const QString editor = WaitForWindow(QStringLiteral("^Kelvra$"));
    QVERIFY(!editor.isEmpty());
    QTest::qWait(300);
    TypeText(editor, QStringLiteral("Delta"));
    Type(editor, QStringLiteral("Return"));
    QVERIFY(!WaitForWindow(QStringLiteral("^Kelvra\\.\\.\\. 4 tasks$")).isEmpty());
    QTest::qWait(400);

    // Postponed a week with Return in the dialog: Delta moves past Beta.
    Type(window, QStringLiteral("F8"));
    const QString postpone = WaitForWindow(QStringLiteral("^(Postpone|Popsponi)"));
    QVERIFY(!postpone.isEmpty());
    QTest::qWait(300);
    Type(postpone, QStringLiteral("Return"));
    QTest::qWait(600);

    // Its due date picked five times in a row, a day later each time.
    for (int pick = 0; pick < 5; ++pick) {
        Type(window, QStringLiteral("F9"));
        QTest::qWait(400);
        Keys(QStringLiteral("Right"));
        Keys(QStringLiteral("Return"));
        QTest::qWait(400);
    }
    Screenshot(Output, QStringLiteral("e2e-working-day-picked.png"));

    // A postponement that is no number: a message box, confirmed with Return.
    Type(window, QStringLiteral("F8"));
    const QString mistyped = WaitForWindow(QStringLiteral("^(Postpone|Popsponi)"));
    QVERIFY(!mistyped.isEmpty());
    QTest::qWait(300);
    TypeText(mistyped, QStringLiteral("xyz"));
    Type(mistyped, QStringLiteral("Return"));
    const QString box = WaitForWindow(QStringLiteral("^Kelvra$"));
    QVERIFY(!box.isEmpty());
    QTest::qWait(300);
    Screenshot(Output, QStringLiteral("e2e-working-day-box.png"));
    Type(box, QStringLiteral("Return"));
    QTest::qWait(500);

    // Return on the list moves the current task, Delta, to yellow; Delete
    // removes it and Ctrl+Z brings it back as the current task again.
    Type(window, QStringLiteral("Return"));
    QTest::qWait(300);
    Type(window, QStringLiteral("Delete"));
    QVERIFY(!WaitForWindow(QStringLiteral("^Kelvra\\.\\.\\. 3 tasks$")).isEmpty());
    Type(window, QStringLiteral("ctrl+z"));
    QVERIFY(!WaitForWindow(QStringLiteral("^Kelvra\\.\\.\\. 4 tasks$")).isEmpty());
    QTest::qWait(300);

    // The editor opened and left with Escape changes nothing.
    Type(window, QStringLiteral("F2"));
    QVERIFY(!WaitForWindow(QStringLiteral("^Kelvra$")).isEmpty());
    QTest::qWait(300);
    Keys(QStringLiteral("Escape"));
    QTest::qWait(500);
    // Still Delta: one more step, to orange.
    Type(window, QStringLiteral("Return"));
    QTest::qWait(300);

    // The wizard: its first template chosen with the mouse and the keyboard,
    // the title dialog and then the preview confirmed with Return.
    Xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("150"),
             QStringLiteral("24"), QStringLiteral("click"), QStringLiteral("1")});
    QTest::qWait(400);
    Screenshot(Output, QStringLiteral("e2e-working-day-wizard-list.png"));
    Keys(QStringLiteral("Down"));
    Keys(QStringLiteral("Return"));
    const QString title =
        WaitForWindow(QStringLiteral("^(Add task from wizard|Aggiungi scadenza)"));
    QVERIFY(!title.isEmpty());
    QTest::qWait(300);
    TypeText(title, QStringLiteral("Rossi"));
    Type(title, QStringLiteral("Return"));
    QTest::qWait(600);
    Screenshot(Output, QStringLiteral("e2e-working-day-wizard-preview.png"));
    Keys(QStringLiteral("Return"));
    QTest::qWait(600);
    Screenshot(Output, QStringLiteral("e2e-working-day-wizard-added.png"));

    // A search, then F2 on the task it found, renamed with Return.
    TypeText(window, QStringLiteral("bet"));
    QTest::qWait(300);
    Type(window, QStringLiteral("F2"));
    const QString found = WaitForWindow(QStringLiteral("^Kelvra$"));
    QVERIFY(!found.isEmpty());
    QTest::qWait(300);
    TypeText(found, QStringLiteral("Beta rinviata"));
    Type(found, QStringLiteral("Return"));
    QTest::qWait(500);
    Type(window, QStringLiteral("Escape"));
    QTest::qWait(300);
    Screenshot(Output, QStringLiteral("e2e-working-day-end.png"));
    QVERIFY(QuitProgram(kelvra, window));

    // The wizard's one step, twenty days before today (moved off a holiday
    // where one falls), sorts first.
    QString tasks = QString::fromUtf8(ReadAll(storage + QStringLiteral("/tasks.tsv")));
    const qsizetype wizardLine = tasks.indexOf(QStringLiteral("\r\n")) + 2;
    QDate wizardDue;
    QVERIFY2(kelvra::TryParseDate(tasks.mid(0, wizardLine).section(u'\t', 2, 2), wizardDue) &&
                 tasks.startsWith(QStringLiteral("1\tRossi Comparsa\t")) &&
                 wizardDue <= QDate::currentDate().addDays(-20) &&
                 wizardDue >= QDate::currentDate().addDays(-60),
             qPrintable(tasks));
    tasks.remove(0, wizardLine);
    // Delta: due today, a week later, then five picks of a day each; its
    // start moved with the week. Nobody else changed but Beta's title: no
    // Return of a dialog reached the list.
    QCOMPARE(tasks, QStringLiteral("1\tAlfa\t%1\t%4\t\r\n"
                                   "1\tBeta rinviata\t%2\t%4\t\r\n"
                                   "1\tGamma\t%3\t%4\t\r\n"
                                   "3\tDelta\t%5\t%6\t\r\n")
                        .arg(Day(1), Day(5), Day(10), started, Day(12), Day(7)));
}

int main(int argc, char *argv[])
{
    // The dates written and expected here as the Italian desktop of the
    // program under test writes them.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QGuiApplication app(argc, argv);
    TestWorkingDay test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_workingday.moc"
