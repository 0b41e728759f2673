// The reminder options of the options page: the number of working days is a
// setting kept in kelvra.ini, and the morning box writes and removes the
// user service's units (only the files: no service manager is told here).
#include "core/app/clock.h"
#include "core/dates/termrule.h"
#include "core/integration/reminderservice.h"
#include "formsupport.h"
#include "testsession.h"
#include "ui/desktop/reminderoptions.h"
#include "ui/window/application.h"
#include "windowsupport.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTest>

using namespace kelvra;
using namespace kelvra::test;

// The days and the morning box are tested on an options page made alone, without a window,
// wherever the settings file is not involved. The tests that touch files first make a TempHome, so
// that the paths they check lie below a temporary folder.
class TestReminderOptions : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void init() { m_session.renew(); }
    void daysComeFromAndGoToTheSettings_data();
    void daysComeFromAndGoToTheSettings();
    void reachFollowsTheRuleTheDaysAndTheDay();
    void morningBoxWritesAndRemovesTheUnits();
    void unitRunsExactlyTheProgram_data();
    void unitRunsExactlyTheProgram();
    void failedInstallLeavesTheBoxClear();
};

void TestReminderOptions::daysComeFromAndGoToTheSettings_data()
{
    // The shown column is what the page must offer after reading the file, and chosen is the value
    // then set by hand. The stored 400 comes up as 30, the top of the range.
    QTest::addColumn<QByteArray>("stored"); // RemindDays line, or empty
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("chosen");
    QTest::newRow("default") << QByteArray() << 3 << 5;
    QTest::newRow("today only") << QByteArray("RemindDays=0\r\n") << 0 << 1;
    QTest::newRow("beyond the range") << QByteArray("RemindDays=400\r\n") << 30 << 10;
}

void TestReminderOptions::daysComeFromAndGoToTheSettings()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, shown);
    QFETCH(int, chosen);
    TempHome home;
    // The folder has to exist before the settings file can be written into it, as the window has
    // not run yet.
    QVERIFY(QDir().mkpath(home.storage()));
    QVERIFY(WriteAll(home.storage() + QStringLiteral("/kelvra.ini"),
                     "[Settings]\r\nDontShowTutorial=1\r\n" + stored));
    {
        // The inner block closes and destroys the window before the file is read back, so the
        // check sees what really reached the disk.
        std::unique_ptr<TForm1> form = StartTaskWindow(home);
        QVERIFY(form);
        QCOMPARE(Control<TReminderOptions>(*form, "ReminderOptions")->remindDays(), shown);
        Control<TReminderOptions>(*form, "ReminderOptions")->edtRemindDays->setValue(chosen);
        form->close();
    }
    const QByteArray ini = ReadAll(home.storage() + QStringLiteral("/kelvra.ini"));
    // The line breaks on both sides tie the match to a whole line: without the last one, a chosen
    // 1 would also be found in "RemindDays=10".
    QVERIFY2(ini.contains("\r\nRemindDays=" + QByteArray::number(chosen) + "\r\n"), ini);
}

void TestReminderOptions::reachFollowsTheRuleTheDaysAndTheDay()
{
    // The reach is kept for the day; a change of rule, of days or of day
    // must not leave the old one in force.
    TempHome home;
    // The clock reads this variable by reference, so assigning a new date later moves the day for
    // the page as well.
    QDate today(2025, 4, 24); // Thursday before Liberation Day
    SetClockForTests([&today] { return QDateTime(today, QTime(9, 0)); });
    // The guard is declared after the date and so runs before the date is gone; otherwise the
    // clock would go on reading a dead variable.
    const auto restoreClock = qScopeGuard([] { SetClockForTests({}); });
    TReminderOptions options(nullptr, QString());
    options.setRemindDays(1);
    // One working day after Thursday 24 April: the legal rule skips the holiday on Friday 25 and
    // the weekend and lands on Monday 28. The simple rule counts that Friday.
    QCOMPARE(options.horizon(LegalTermRule()), QDate(2025, 4, 28));
    QCOMPARE(options.horizon(SimpleTermRule()), QDate(2025, 4, 25));
    options.setRemindDays(2);
    QCOMPARE(options.horizon(SimpleTermRule()), QDate(2025, 4, 28));
    // From Friday 25 two days reach Monday 28 and Tuesday 29. An answer kept from the day before
    // would still say 28.
    today = QDate(2025, 4, 25);
    QCOMPARE(options.horizon(SimpleTermRule()), QDate(2025, 4, 29));
}

void TestReminderOptions::morningBoxWritesAndRemovesTheUnits()
{
    TempHome home;
    TReminderOptions options(nullptr, QString());
    const QString folder = home.path() + QStringLiteral("/.config/systemd/user");
    QCOMPARE(TReminderService::unitFolder(), folder);
    QVERIFY(!options.chkMorningReminders->isChecked());

    options.chkMorningReminders->click();
    QVERIFY(options.chkMorningReminders->isChecked());
    QVERIFY(TReminderService::isInstalled());
    const QString timer = folder + QStringLiteral("/kelvra-reminders.timer");
    QCOMPARE(QString::fromUtf8(ReadAll(timer)), TReminderService::timerText());
    QVERIFY(ReadAll(folder + QStringLiteral("/kelvra-reminders.service")).contains(" --remind\n"));
    // A link in timers.target.wants is how systemd marks a timer as enabled; the unit file alone
    // would not start it at login.
    const QFileInfo link(folder + QStringLiteral("/timers.target.wants/kelvra-reminders.timer"));
    QVERIFY(link.isSymLink());
    QCOMPARE(link.symLinkTarget(), timer);

    // A new page finds the service there.
    QVERIFY(TReminderOptions(nullptr, QString()).chkMorningReminders->isChecked());

    options.chkMorningReminders->click();
    QVERIFY(!TReminderService::isInstalled());
    QVERIFY(!QFileInfo::exists(timer));
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/kelvra-reminders.service")));
    // A fresh QFileInfo is needed because the earlier one may hold cached answers. isSymLink() is
    // asked rather than exists(), which is false for a link whose target is gone and would miss a
    // link left behind.
    QVERIFY(!QFileInfo(link.filePath()).isSymLink());
}

void TestReminderOptions::unitRunsExactlyTheProgram_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("exec");
    QTest::newRow("plain") << QStringLiteral("/usr/bin/kelvra")
                           << QStringLiteral("ExecStart=\"/usr/bin/kelvra\" --remind\n");
    // In a unit file % and $ are doubled and quotes and backslashes get a backslash, so that
    // systemd runs the literal path: %h would otherwise become the home folder and $HOME its
    // value. The blank needs no escape inside the quotes.
    QTest::newRow("blanks, specifiers, variables, quotes")
        << QStringLiteral("/home/a b/%h/$HOME/\"k\\elvra")
        << QStringLiteral("ExecStart=\"/home/a b/%%h/$$HOME/\\\"k\\\\elvra\" --remind\n");
}

void TestReminderOptions::unitRunsExactlyTheProgram()
{
    QFETCH(QString, program);
    QFETCH(QString, exec);
    QVERIFY(TReminderService(program, QString()).serviceText().endsWith(exec));
}

void TestReminderOptions::failedInstallLeavesTheBoxClear()
{
    TempHome home;
    PromptRecorder prompt;
    // A file where the folder must go.
    QVERIFY(QDir().mkpath(home.path() + QStringLiteral("/.config")));
    // With a plain file named systemd, the folder systemd/user cannot be created and the
    // installation must fail.
    QVERIFY(WriteAll(home.path() + QStringLiteral("/.config/systemd"), "not a folder"));
    TReminderOptions options(nullptr, QString());
    options.chkMorningReminders->click();
    // The click itself ticks the box, so the page has to clear it again after the failure.
    QVERIFY(!options.chkMorningReminders->isChecked());
    QCOMPARE(prompt.messages.size(), 1);
    QVERIFY(prompt.messages[0].startsWith(QStringLiteral("Avvisi del mattino non modificati: ")));
}

// Written out instead of QTEST_MAIN because the test needs a TKelvraApplication. The locals are
// destroyed in reverse order: the test object, the application, and the session last.
int main(int argc, char *argv[])
{
    // The session of what runs before the test object and after it.
    kelvra::test::TestSession programSession;
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    TKelvraApplication app(argc, argv);
    TestReminderOptions test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_reminderoptions.moc"
