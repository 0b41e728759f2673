// A day's first task, typed from the keyboard alone: F3 adds a task and
// opens the editor, the title is typed over the selected "task", Return
// saves, Ctrl+Q quits. The task file then holds the new task.
//
// Runs under a display of its own (xvfb-run); xdotool plays the user.
#include "core/dates/datehelper.h"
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

class TestAddTask : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void init() { m_session.renew(); }
    void typeATaskAndQuit();
};

void TestAddTask::typeATaskAndQuit()
{
    TempHome home;
    const QString storage = home.storage();
    // A user who has been here before, with an empty task list.
    QVERIFY(PrepareReturningUser(storage, QByteArray()));

    QProcess kelvra;
    const QString window = StartProgramWindow(kelvra, QStringLiteral("^Kelvra\\.\\.\\. 0 tasks$"));
    QVERIFY(!window.isEmpty());
    Type(window, QStringLiteral("F3"));

    // The editor is a window of its own, named after the program.
    const QString editor = WaitForWindow(QStringLiteral("^Kelvra$"));
    QVERIFY(!editor.isEmpty());
    QTest::qWait(300);
    TypeText(editor, QStringLiteral("Udienza Bianchi"));
    QTest::qWait(200);
    Screenshot(Output, QStringLiteral("e2e-add-task-editor.png"));
    Type(editor, QStringLiteral("Return"));

    QVERIFY(!WaitForWindow(QStringLiteral("^Kelvra\\.\\.\\. 1 tasks$")).isEmpty());
    QTest::qWait(300);
    Screenshot(Output, QStringLiteral("e2e-add-task-list.png"));
    QVERIFY(QuitProgram(kelvra, window));

    // Due on the top date field's day, today, and started today.
    // The task file holds dates in one form whatever the desktop's locale.
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    QCOMPARE(QString::fromUtf8(ReadAll(storage + QStringLiteral("/tasks.tsv"))),
             QStringLiteral("1\tUdienza Bianchi\t%1\t%1\t\r\n").arg(today));
}

QTEST_MAIN(TestAddTask)

#include "tst_addtask.moc"
