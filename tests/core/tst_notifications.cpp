/*
 * Exercises reminder notifications against a real dunst on a private D-Bus bus, so the assertions
 * look at what the server received and closed. Xvfb runs for the whole program, while the bus and
 * dunst are started by the tests that need them and stopped in cleanup(). A typical test starts
 * dunst, sends tasks, waits with FinishNotificationCalls(), and then asks dunst over a second
 * connection what it shows and what is in its history. Withdrawing comes before reading the
 * content, because the history holds closed notifications only. Pure functions such as
 * StatusEmoji() and ReminderHorizon() are checked from data tables without any server.
 */
#include "core/app/clock.h"
#include "core/app/loghelper.h"
#include "core/app/settingshelper.h"
#include "core/integration/notificationhelper.h"
#include "core/integration/reminderrun.h"
#include "core/lang/langhelper.h"
#include "tasksupport.h"
#include "testsession.h"
#include "testsupport.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocale>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <memory>
#include <sys/prctl.h>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// Upper bound in milliseconds for the notification calls to be answered before a test looks at
// dunst.
const int kFinishMs = 10000;
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
// Name of the second bus connection in this process. The tests ask dunst through it, apart from
// the connection that the notification code uses.
const QString kObserver = QStringLiteral("tst-notifications-observer");

// A bus with no service files: nothing is started on demand, so a test
// decides which notification service (if any) is there.
const char kBusConfig[] = "<busconfig>\n"
                          "  <type>session</type>\n"
                          "  <listen>unix:tmpdir=/tmp</listen>\n"
                          "  <auth>EXTERNAL</auth>\n"
                          "  <policy context=\"default\">\n"
                          "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                          "    <allow eavesdrop=\"true\"/>\n"
                          "    <allow own=\"*\"/>\n"
                          "  </policy>\n"
                          "</busconfig>\n";

// A 1x1 PNG, enough for dunst to take a file as an icon.
const char kPng[] =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5E"
    "rkJggg==";

// The date text of the day `offset` days from today.
QString day(int offset)
{
    return DateText(Today().addDays(offset));
}

TTaskList taskList(const QList<TTaskItem> &items)
{
    TTaskList list;
    for (const TTaskItem &item : items)
        list.append(item);
    return list;
}

// One open task due today, so it yields exactly one notification. The title then tells in the
// history which presentation was closed.
TTaskList dueToday(const QString &title)
{
    return taskList({MakeTask(title, TaskStatus::Blue, day(0))});
}

// Starts a helper process that dies with the test program, however it ends.
void startChild(QProcess &process, const QString &program, const QStringList &arguments,
                const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    // The modifier runs in the child between fork and exec, and the death signal stays set across
    // exec. Helpers are therefore killed even if the test program crashes and never reaches
    // cleanup().
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
}

// Asks politely first and kills only after five seconds. A process that was never started counts
// as not running, so cleanup() may call this for tests that used no bus or no dunst.
void stopChild(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

// The first line a process writes on its standard output.
QString firstLine(QProcess &process)
{
    // One deadline covers the whole wait, so output arriving in small pieces can't extend it. If
    // the process exits or stays silent, waitForReadyRead() fails, the loop ends and the result is
    // an empty string, which callers take as a failed start.
    QDeadlineTimer deadline(10000);
    while (!process.canReadLine() && !deadline.hasExpired() &&
           process.waitForReadyRead(int(deadline.remainingTime())))
        ;
    return QString::fromUtf8(process.readLine()).trimmed();
}

// The lines written to the log from line `from` on.
QStringList logSince(qsizetype from)
{
    // When nothing was logged since, `from` equals the number of lines and mid() gives an empty
    // list.
    return LogLines().mid(from);
}

} // namespace

// Lets the type travel in a QVariant, which the data tables need for addColumn() and QFETCH. The
// macro has to stand at global scope, hence the qualified name.
Q_DECLARE_METATYPE(kelvra::TTaskList)
Q_DECLARE_METATYPE(kelvra::TTermRuleKind)

class TestNotifications : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void initTestCase();
    // Qt Test runs init() before each data row and cleanup() after it, also when the row failed.
    // State set by one row, such as a replaced clock, is thus put back before the next.
    void init();
    void cleanupTestCase();
    void cleanup();

    void statusEmoji_data();
    void statusEmoji();
    void dueTodayLine_data();
    void dueTodayLine();

    void notification_data();
    void notification();
    void withdrawalNeverClosesTheNextOne_data();
    void withdrawalNeverClosesTheNextOne();
    void withdrawnAtExit();
    void icon_data();
    void icon();
    void serviceMissing_data();
    void serviceMissing();
    void reminderHorizon_data();
    void reminderHorizon();
    void remindWorkingDaysAhead_data();
    void remindWorkingDaysAhead();
    void remindWithTheWindowClosed();
    void announcesFromTheDayGiven();

private:
    // A private bus, which the notifications then use.
    void startBus();
    // dunst on a new private bus, rendering markup or not.
    void startDunst(bool markup);
    // Looks the connection up by name, so it is usable only between startBus() and cleanup().
    QDBusConnection observer() const { return QDBusConnection(kObserver); }
    // How many notifications dunst shows or is about to show.
    int shownByDunst();
    // The notifications dunst has closed, newest first.
    QList<QVariantMap> history();
    QStringList historyBodies();
    // Presents the notification of `tasks`, checks that dunst shows it, withdraws
    // it and gives what dunst received. Run first: expects an empty history.
    void presentAndWithdraw(const TTaskList &tasks, QVariantMap &closed);
    // The same path serves to install the icon, to tell dunst where to search, and as the expected
    // result. It depends on the temporary home, so initTestCase() must have run.
    QString installedIcon() const
    {
        return m_home->path() + QStringLiteral("/.local/share/icons/hicolor/48x48/apps/kelvra.png");
    }

    // Today stays today for the whole run, also across midnight.
    const QDateTime m_now = QDateTime::currentDateTime();
    // Created in initTestCase() rather than with the object, and released in cleanupTestCase()
    // once the display has stopped.
    std::unique_ptr<TempHome> m_home;
    // Holds bus.conf, dunstrc and the fallback icon. The directory is deleted together with the
    // test object.
    QTemporaryDir m_files;
    QProcess m_display;
    // Display name with its colon, for example ":99". It is handed to dunst only; the test process
    // itself runs without DISPLAY.
    QString m_displayName;
    QProcess m_bus;
    // Address printed by the current dbus-daemon. It changes with each startBus(), so child
    // processes must be given the value of the running test.
    QString m_busAddress;
    QProcess m_dunst;
};

void TestNotifications::initTestCase()
{
    // The "no session bus" case must find none, and nothing may start one
    // on an X display.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    m_home = std::make_unique<TempHome>();
    StartLogging();
    LoadEnglishMessages();
    // Texts are English, which is why the tables expect "2 tasks", while the default locale is
    // Italian.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    // Qt D-Bus can't turn an array of maps into this type unless it is registered. Without this,
    // history() would get an invalid reply and return an empty list.
    qDBusRegisterMetaType<QList<QVariantMap>>();

    QVERIFY(m_files.isValid());
    QVERIFY(WriteAll(m_files.filePath(QStringLiteral("bus.conf")), kBusConfig));
    QDir().mkpath(m_files.filePath(QStringLiteral("fallback")));
    QVERIFY(WriteAll(m_files.filePath(QStringLiteral("fallback/appointment-soon.png")),
                     QByteArray::fromBase64(kPng)));

    // With -displayfd, Xvfb picks a free display number itself and writes it to the given
    // descriptor, here standard output, once it is ready. No number needs to be agreed on, and
    // reading the line doubles as waiting for the start.
    startChild(m_display, QStringLiteral("Xvfb"),
               {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                QStringLiteral("640x480x24")});
    // A printed "99" becomes ":99". If nothing was printed only the colon remains, so a length of
    // 1 means that Xvfb did not start.
    m_displayName = u':' + firstLine(m_display);
    QVERIFY2(m_displayName.size() > 1, m_display.readAllStandardError().constData());
}

void TestNotifications::init()
{
    m_session.renew();
    // The clock is set again for each row because some tests replace it. With a fixed time, the
    // dates built by day() and those computed by the tested code agree.
    SetClockForTests([this] { return m_now; });
}

void TestNotifications::cleanupTestCase()
{
    stopChild(m_display);
    m_home.reset();
}

// The daemon stays in the foreground, so that the QProcess is the daemon itself and stopChild()
// really ends it. The notification code is directed to the bus last, after the observer has proved
// that it accepts connections.
void TestNotifications::startBus()
{
    startChild(m_bus, QStringLiteral("dbus-daemon"),
               {QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                QStringLiteral("--config-file=") + m_files.filePath(QStringLiteral("bus.conf"))});
    m_busAddress = firstLine(m_bus);
    QVERIFY2(!m_busAddress.isEmpty(), m_bus.readAllStandardError().constData());
    // connectToBus() returns the existing connection if the name is already in use. cleanup() must
    // therefore have dropped the previous one, or the observer would keep talking to the old bus.
    QVERIFY(QDBusConnection::connectToBus(m_busAddress, kObserver).isConnected());
    UseNotificationBusForTests(m_busAddress);
}

// Undoes what any test may have set up, in reverse order: the connections first, then dunst, then
// the bus it is connected to.
void TestNotifications::cleanup()
{
    UseNotificationBusForTests(QString());
    QDBusConnection::disconnectFromBus(kObserver);
    stopChild(m_dunst);
    stopChild(m_bus);
    // Needed between the two rows of icon(): a file left by the first would be found in the
    // second, which expects the fallback. Removing a file that isn't there does no harm.
    QFile::remove(m_home->path() +
                  QStringLiteral("/.local/share/icons/hicolor/48x48/apps/kelvra.png"));
}

void TestNotifications::startDunst(bool markup)
{
    startBus();
    // A failed QVERIFY inside startBus() returns from that function only, so the failure has to be
    // checked here before dunst is started without a bus.
    if (QTest::currentTestFailed())
        return;
    // Each urgency has its own time-out, so the time-out dunst reports tells
    // the urgency it received.
    const QString config = QStringLiteral("[global]\nmarkup = %1\nicon_path = %2:%3\n"
                                          "[urgency_low]\ntimeout = 11\n"
                                          "[urgency_normal]\ntimeout = 77\n"
                                          "[urgency_critical]\ntimeout = 99\n")
                               .arg(markup ? QStringLiteral("full") : QStringLiteral("no"),
                                    QFileInfo(installedIcon()).absolutePath(),
                                    m_files.filePath(QStringLiteral("fallback")));
    const QString path = m_files.filePath(QStringLiteral("dunstrc"));
    QVERIFY(WriteAll(path, config.toUtf8()));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // These variables go into dunst's environment only. initTestCase() removed them from the test
    // process, and the "no session bus" row relies on that.
    environment.insert(QStringLiteral("DISPLAY"), m_displayName);
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
    startChild(m_dunst, QStringLiteral("dunst"), {QStringLiteral("-config"), path}, environment);
    // Waits for either outcome: dunst owns the service name, or it has already ended. A dunst that
    // fails at once is so reported at once, with its error output, instead of after ten seconds.
    QTRY_VERIFY2_WITH_TIMEOUT(observer().interface()->isServiceRegistered(kService) ||
                                  m_dunst.state() == QProcess::NotRunning,
                              "dunst did not start", 10000);
    QVERIFY2(m_dunst.state() == QProcess::Running, m_dunst.readAllStandardError().constData());
}

// Adds displayed and waiting notifications, since one that dunst has accepted may not be on screen
// yet. A failed query gives -1, which matches no expected count and so can't pass for "nothing
// shown".
int TestNotifications::shownByDunst()
{
    int count = 0;
    for (const char *property : {"displayedLength", "waitingLength"}) {
        QDBusMessage get = QDBusMessage::createMethodCall(
            kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("Get"));
        get << QStringLiteral("org.dunstproject.cmd0") << QString::fromLatin1(property);
        const QDBusReply<QDBusVariant> reply = observer().call(get);
        if (!reply.isValid()) {
            qWarning() << reply.error();
            return -1;
        }
        // The Properties interface wraps its answer in a variant, hence the two steps to reach the
        // number.
        count += reply.value().variant().toInt();
    }
    return count;
}

QList<QVariantMap> TestNotifications::history()
{
    const QDBusReply<QList<QVariantMap>> reply = observer().call(
        QDBusMessage::createMethodCall(kService, kPath, QStringLiteral("org.dunstproject.cmd0"),
                                       QStringLiteral("NotificationListHistory")));
    // A failed call leaves a warning in the test output and gives an empty list.
    if (!reply.isValid())
        qWarning() << reply.error();
    return reply.value();
}

// Counting one shown, then none shown and one closed, proves that the same notification was both
// presented and withdrawn. A failed check returns from this helper only and leaves `closed`
// unfilled.
void TestNotifications::presentAndWithdraw(const TTaskList &tasks, QVariantMap &closed)
{
    NotifyDueTasks(tasks);
    FinishNotificationCalls(kFinishMs);
    QCOMPARE(shownByDunst(), 1);
    CancelAllNotifications();
    FinishNotificationCalls(kFinishMs);
    QCOMPARE(shownByDunst(), 0);
    const QList<QVariantMap> closedAll = history();
    QCOMPARE(closedAll.size(), 1);
    closed = closedAll[0];
}

// Keeps the order of history(), so index 0 is the notification closed last. Callers read it with
// value(0), which gives an empty string when the history is empty.
QStringList TestNotifications::historyBodies()
{
    QStringList bodies;
    for (const QVariantMap &entry : history())
        bodies << entry.value(QStringLiteral("body")).toString();
    return bodies;
}

void TestNotifications::statusEmoji_data()
{
    QTest::addColumn<qint32>("status");
    QTest::addColumn<QString>("emoji");
    QTest::newRow("completed") << 0 << QString();
    // The expected text includes a trailing space, so it can be put directly before the date.
    // Without a square there is no space either, and the line starts with the date.
    QTest::newRow("blue") << 1 << QStringLiteral("\U0001F7E6 ");
    QTest::newRow("yellow") << 2 << QStringLiteral("\U0001F7E8 ");
    QTest::newRow("orange") << 3 << QStringLiteral("\U0001F7E7 ");
    QTest::newRow("red") << 4 << QStringLiteral("\U0001F7E5 ");
    QTest::newRow("green") << 5 << QStringLiteral("\U0001F7E9 ");
    // 5 is the last status with a square, so 6 and -1 probe just past the end and before the
    // start. Both must give an empty string rather than read out of range.
    QTest::newRow("beyond the table") << 6 << QString();
    QTest::newRow("negative") << -1 << QString();
}

void TestNotifications::statusEmoji()
{
    QFETCH(qint32, status);
    QFETCH(QString, emoji);
    QCOMPARE(StatusEmoji(status), emoji);
}

// An empty expected line means that the task is not announced. That holds for completed tasks, for
// other days and for dates that can't be parsed.
void TestNotifications::dueTodayLine_data()
{
    QTest::addColumn<qint32>("status");
    QTest::addColumn<QString>("due");
    QTest::addColumn<QString>("line");
    const QString title = QStringLiteral("Udienza Rossi");
    QTest::newRow("blue today") << 1 << day(0)
                                << QStringLiteral("\U0001F7E6 %1 - Udienza Rossi\r\n").arg(day(0));
    QTest::newRow("green today") << 5 << day(0)
                                 << QStringLiteral("\U0001F7E9 %1 - Udienza Rossi\r\n").arg(day(0));
    QTest::newRow("completed today") << 0 << day(0) << QString();
    QTest::newRow("overdue") << 4 << day(-1) << QString();
    QTest::newRow("tomorrow") << 2 << day(1) << QString();
    // Day and month match and only the year differs, so a comparison that ignores the year would
    // fail here.
    QTest::newRow("same day another year") << 1 << DateText(Today().addYears(-1)) << QString();
    QTest::newRow("impossible date") << 1 << QStringLiteral("31/02/2026") << QString();
    QTest::newRow("not a date") << 1 << QStringLiteral("oggi") << QString();
    QTest::newRow("empty date") << 1 << QString() << QString();
    // An unknown status loses only the square. The task is still open and due today, so it must be
    // listed.
    QTest::newRow("status without square")
        << 7 << day(0) << QStringLiteral("%1 - Udienza Rossi\r\n").arg(day(0));
}

void TestNotifications::dueTodayLine()
{
    QFETCH(qint32, status);
    QFETCH(QString, due);
    QFETCH(QString, line);
    QCOMPARE(DueTodayLine(MakeTask(QStringLiteral("Udienza Rossi"), status, due)), line);
}

void TestNotifications::notification_data()
{
    QTest::addColumn<bool>("markup");
    QTest::addColumn<TTaskList>("tasks");
    QTest::addColumn<QString>("summary"); // empty: nothing presented
    QTest::addColumn<QString>("body");

    const QString today = day(0);
    const TTaskItem blue = MakeTask(QStringLiteral("Udienza Rossi"), 1, today);
    const TTaskItem red = MakeTask(QStringLiteral("Deposito memoria"), 4, today);
    // In a notification the lines are joined by a bare line feed with none at the end, unlike the
    // CR LF that closes each DueTodayLine().
    const QString blueAndRed = QStringLiteral("\U0001F7E6 %1 - Udienza Rossi\n"
                                              "\U0001F7E5 %1 - Deposito memoria")
                                   .arg(today);
    QTest::newRow("blue and red") << true << taskList({blue, red}) << QStringLiteral("2 tasks")
                                  << blueAndRed;
    // Of six tasks, four drop out: completed, overdue, impossible date and due tomorrow. The
    // summary counts the two that remain, and they keep their order from the list.
    QTest::newRow("only open tasks due today")
        << true
        << taskList({MakeTask(QStringLiteral("Fatto"), 0, today), blue,
                     MakeTask(QStringLiteral("Scaduto"), 4, day(-1)),
                     MakeTask(QStringLiteral("Data errata"), 1, QStringLiteral("31/02/2026")), red,
                     MakeTask(QStringLiteral("Futuro"), 2, day(1))})
        << QStringLiteral("2 tasks") << blueAndRed;
    QTest::newRow("green") << true << taskList({MakeTask(QStringLiteral("IVA mensile"), 5, today)})
                           << QStringLiteral("1 tasks")
                           << QStringLiteral("\U0001F7E9 %1 - IVA mensile").arg(day(0));
    QTest::newRow("none due today") << true
                                    << taskList({MakeTask(QStringLiteral("Fatto"), 0, today),
                                                 MakeTask(QStringLiteral("Scaduto"), 4, day(-1))})
                                    << QString() << QString();
    const TTaskItem marked = MakeTask(QStringLiteral("Rossi <Bianchi> & C. &amp;"), 1, today);
    // The title already contains "&amp;" as typed text. Its ampersand is escaped like any other,
    // giving "&amp;amp;", so that a server that interprets markup shows the title as typed.
    QTest::newRow("markup server gets entities")
        << true << taskList({marked}) << QStringLiteral("1 tasks")
        << QStringLiteral("\U0001F7E6 %1 - Rossi &lt;Bianchi&gt; &amp; C. &amp;amp;").arg(day(0));
    QTest::newRow("plain server gets the title as typed")
        << false << taskList({marked}) << QStringLiteral("1 tasks")
        << QStringLiteral("\U0001F7E6 %1 - Rossi <Bianchi> & C. &amp;").arg(day(0));
}

void TestNotifications::notification()
{
    QFETCH(bool, markup);
    QFETCH(TTaskList, tasks);
    QFETCH(QString, summary);
    QFETCH(QString, body);
    startDunst(markup);

    // Checking the history as well as the screen rules out a notification that was presented and
    // closed again before the test looked.
    if (summary.isEmpty()) {
        NotifyDueTasks(tasks);
        FinishNotificationCalls(kFinishMs);
        QCOMPARE(shownByDunst(), 0);
        QCOMPARE(history().size(), 0);
        return;
    }
    QVariantMap closed;
    presentAndWithdraw(tasks, closed);
    QCOMPARE(closed.value(QStringLiteral("appname")).toString(), QStringLiteral("Kelvra"));
    QCOMPARE(closed.value(QStringLiteral("summary")).toString(), summary);
    QCOMPARE(closed.value(QStringLiteral("body")).toString(), body);
    // 77 s is the time-out configured for the normal urgency, in microseconds.
    QCOMPARE(closed.value(QStringLiteral("timeout")).toLongLong(), 77000000LL);
}

void TestNotifications::withdrawalNeverClosesTheNextOne_data()
{
    QTest::addColumn<bool>("warmUp");
    QTest::newRow("first presentation of the run") << false;
    QTest::newRow("service already known") << true;
}

// The server assigns a notification's id in its answer to the Notify call, and closing needs that
// id. Here a withdrawal is asked for before the id of "Seconda" is known, and "Terza" follows at
// once. The late withdrawal must hit "Seconda" and never "Terza".
void TestNotifications::withdrawalNeverClosesTheNextOne()
{
    QFETCH(bool, warmUp);
    startDunst(true);
    // The warm-up leaves "Prima" on screen, so the first withdrawal below has something to close.
    // Without it that call finds nothing presented yet.
    if (warmUp) {
        NotifyDueTasks(dueToday(QStringLiteral("Prima")));
        FinishNotificationCalls(kFinishMs);
        QCOMPARE(shownByDunst(), 1);
    }

    // One refresh right after another, before any answer has come back.
    CancelAllNotifications();
    NotifyDueTasks(dueToday(QStringLiteral("Seconda")));
    CancelAllNotifications();
    NotifyDueTasks(dueToday(QStringLiteral("Terza")));
    FinishNotificationCalls(kFinishMs);

    // Only the newest may remain. What became of "Seconda" is left open apart from its not being
    // shown; the history is searched for "Terza" alone.
    QCOMPARE(shownByDunst(), 1);
    const QString last = QStringLiteral("\U0001F7E6 %1 - Terza").arg(day(0));
    QVERIFY2(!historyBodies().contains(last), "the newest notification was withdrawn");

    // Shows that "Terza" can still be withdrawn after the overlap, and is then the one closed
    // last.
    CancelAllNotifications();
    FinishNotificationCalls(kFinishMs);
    QCOMPARE(shownByDunst(), 0);
    QCOMPARE(historyBodies().value(0), last);
}

void TestNotifications::withdrawnAtExit()
{
    startDunst(true);
    QVariantMap first;
    presentAndWithdraw(dueToday(QStringLiteral("Prima")), first);

    // The exit sequence withdraws while a presentation is still on its way,
    // then the application ends.
    NotifyDueTasks(dueToday(QStringLiteral("Ultima")));
    CancelAllNotifications();
    // quit() has no effect before the event loop runs, so it is queued for the loop's first turn.
    // FinishNotificationCalls() is deliberately absent: the withdrawal has to be completed by the
    // ending application itself.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();

    QCOMPARE(shownByDunst(), 0);
    QCOMPARE(historyBodies().value(0), QStringLiteral("\U0001F7E6 %1 - Ultima").arg(day(0)));
}

void TestNotifications::icon_data()
{
    QTest::addColumn<bool>("installed");
    QTest::newRow("program icon installed") << true;
    QTest::newRow("standard icon otherwise") << false;
}

void TestNotifications::icon()
{
    QFETCH(bool, installed);
    QString expected = m_files.filePath(QStringLiteral("fallback/appointment-soon.png"));
    // The file has to be in place before the notification is presented, because dunst looks the
    // icon up then. icon_path in the history is the file that it found.
    if (installed) {
        expected = installedIcon();
        QDir().mkpath(QFileInfo(expected).absolutePath());
        QVERIFY(WriteAll(expected, QByteArray::fromBase64(kPng)));
    }
    startDunst(true);

    QVariantMap closed;
    presentAndWithdraw(dueToday(QStringLiteral("Udienza")), closed);
    QCOMPARE(closed.value(QStringLiteral("icon_path")).toString(), expected);
}

void TestNotifications::serviceMissing_data()
{
    QTest::addColumn<bool>("sessionBus");
    QTest::addColumn<bool>("loggedAtOnce");
    QTest::newRow("no session bus") << false << true;
    QTest::newRow("bus without the service") << true << false;
}

// A failure must be logged exactly once and must not hold up the caller. Without a bus it is known
// at once; with a bus but no service it is known only when the answer comes, so the log is still
// empty right after the call.
void TestNotifications::serviceMissing()
{
    QFETCH(bool, sessionBus);
    QFETCH(bool, loggedAtOnce);
    if (sessionBus)
        startBus();
    const qsizetype before = LogLines().size();

    NotifyDueTasks(dueToday(QStringLiteral("Udienza")));
    // The call returned without waiting for an answer.
    QCOMPARE(logSince(before).isEmpty(), !loggedAtOnce);
    FinishNotificationCalls(kFinishMs);
    // Withdrawing after a failed presentation must stay silent. A second entry would break the
    // count of two lines below.
    CancelAllNotifications();
    FinishNotificationCalls(kFinishMs);

    // One INFO entry: the message, then the reason on its own line.
    const QStringList log = logSince(before);
    QCOMPARE(log.size(), 2);
    QVERIFY2(log[0].endsWith(QStringLiteral(" [INFO] ") + msgNotificationError),
             qPrintable(log[0]));
    QVERIFY2(!log[1].trimmed().isEmpty(), "the reason is missing");
}

void TestNotifications::reminderHorizon_data()
{
    QTest::addColumn<TTermRuleKind>("rule");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("days");
    QTest::addColumn<QDate>("horizon");
    // One row per rule; `legal` and `simple` are the reach under each.
    const auto rules = [](const char *name, QDate today, int days, QDate legal, QDate simple) {
        QTest::addRow("%s, legal", name) << TTermRuleKind::Legal << today << days << legal;
        QTest::addRow("%s, simple", name) << TTermRuleKind::Simple << today << days << simple;
    };
    const auto both = [&rules](const char *name, QDate today, int days, QDate horizon) {
        rules(name, today, days, horizon, horizon);
    };
    // Today itself is not counted, so zero days ahead reaches today only, and a negative number is
    // treated the same way.
    both("none ahead", QDate(2026, 12, 23), 0, QDate(2026, 12, 23));
    both("negative as none", QDate(2026, 12, 23), -2, QDate(2026, 12, 23));
    both("plain week", QDate(2026, 12, 14), 3, QDate(2026, 12, 17));
    both("over a weekend", QDate(2026, 12, 11), 1, QDate(2026, 12, 14));
    both("from a Sunday", QDate(2026, 12, 13), 1, QDate(2026, 12, 14));
    // From Wednesday 23 December: the 24th is day one, Christmas and the weekend are skipped,
    // Monday the 28th is day two and Tuesday the 29th is day three.
    both("over Christmas and a weekend", QDate(2026, 12, 23), 3, QDate(2026, 12, 29));
    // Good Friday counts as day one. Easter Monday, 29 March, does not, so day two is Tuesday the
    // 30th.
    both("over Easter Monday", QDate(2027, 3, 25), 2, QDate(2027, 3, 30));
    // Liberation Day is a holiday only under the legal rule.
    rules("Friday 25 April", QDate(2025, 4, 24), 1, QDate(2025, 4, 28), QDate(2025, 4, 25));
    // No day of the summer break counts: the warning reaches past it.
    both("across the summer break", QDate(2026, 7, 30), 2, QDate(2026, 9, 1));
    // Starting inside the break, the count begins after it, and 1 September is the first day that
    // counts.
    both("from inside the summer break", QDate(2026, 8, 10), 1, QDate(2026, 9, 1));
    // Before 2015 the legal break ran to 15 September.
    rules("old summer break", QDate(2014, 7, 31), 1, QDate(2014, 9, 16), QDate(2014, 9, 1));
}

void TestNotifications::reminderHorizon()
{
    QFETCH(TTermRuleKind, rule);
    QFETCH(QDate, today);
    QFETCH(int, days);
    QFETCH(QDate, horizon);
    QCOMPARE(ReminderHorizon(today, days, TermRuleFor(rule)), horizon);
}

// Both rows use the same task list, and only the rule moves the horizon: to Monday the 28th under
// the legal one, to Friday the 25th under the simple one. "Memoria", due on the 28th, is therefore
// the only difference. It comes first because the body follows the list, not the dates.
void TestNotifications::remindWorkingDaysAhead_data()
{
    QTest::addColumn<TTermRuleKind>("rule");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("body");
    // Thursday 24 April 2025, one working day ahead.
    QTest::newRow("legal: Friday is Liberation Day, Monday is reached")
        << TTermRuleKind::Legal << QStringLiteral("3 tasks")
        << QStringLiteral("\U0001F7E5 28/04/2025 - Memoria\n"
                          "\U0001F7E6 24/04/2025 - Oggi\n"
                          "\U0001F7E9 25/04/2025 - Festa");
    QTest::newRow("simple: Friday is a working day")
        << TTermRuleKind::Simple << QStringLiteral("2 tasks")
        << QStringLiteral("\U0001F7E6 24/04/2025 - Oggi\n"
                          "\U0001F7E9 25/04/2025 - Festa");
}

void TestNotifications::remindWorkingDaysAhead()
{
    // What both the window and the morning service send, with the settings
    // read from kelvra.ini.
    QFETCH(TTermRuleKind, rule);
    QFETCH(QString, summary);
    QFETCH(QString, body);
    SetClockForTests([] { return QDateTime(QDate(2025, 4, 24), QTime(9, 0)); });
    // "Scaduta" is past, "Fatta" is completed and "Oltre" lies one day beyond the farther horizon,
    // so none of the three may appear. "Festa" falls on the holiday itself and is still announced:
    // the rule decides how far to look, not which days are listed.
    const TTaskList tasks = taskList({
        MakeTask(QStringLiteral("Memoria"), TaskStatus::Red, QStringLiteral("28/04/2025")),
        MakeTask(QStringLiteral("Scaduta"), TaskStatus::Red, QStringLiteral("23/04/2025")),
        MakeTask(QStringLiteral("Oggi"), TaskStatus::Blue, QStringLiteral("24/04/2025")),
        MakeTask(QStringLiteral("Fatta"), TaskStatus::Completed, QStringLiteral("25/04/2025")),
        MakeTask(QStringLiteral("Oltre"), TaskStatus::Yellow, QStringLiteral("29/04/2025")),
        MakeTask(QStringLiteral("Festa"), TaskStatus::Recurring, QStringLiteral("25/04/2025")),
    });
    TSettings settings;
    settings.RemindDays = 1;
    settings.TermRule = rule;
    startDunst(false);
    SendReminders(tasks, settings);
    FinishNotificationCalls(kFinishMs);
    QCOMPARE(shownByDunst(), 1);
    CancelAllNotifications();
    FinishNotificationCalls(kFinishMs);
    const QList<QVariantMap> closed = history();
    QCOMPARE(closed.size(), 1);
    QCOMPARE(closed[0].value(QStringLiteral("summary")).toString(), summary);
    QCOMPARE(closed[0].value(QStringLiteral("body")).toString(), body);
}

void TestNotifications::announcesFromTheDayGiven()
{
    // A caller that read the clock for the horizon gives the day it read;
    // the clock, a moment later, may be in the next day already.
    SetClockForTests([] { return QDateTime(QDate(2025, 4, 25), QTime(0, 0, 1)); });
    const TTaskList tasks = taskList({
        MakeTask(QStringLiteral("Ieri"), TaskStatus::Red, QStringLiteral("23/04/2025")),
        MakeTask(QStringLiteral("Oggi"), TaskStatus::Blue, QStringLiteral("24/04/2025")),
        MakeTask(QStringLiteral("Domani"), TaskStatus::Yellow, QStringLiteral("25/04/2025")),
    });
    startDunst(false);
    // First day and horizon are both the 24th while the clock says the 25th. Only "Oggi" fits;
    // code that read the clock again would take it for overdue and drop it.
    NotifyDueTasksUntil(tasks, QDate(2025, 4, 24), QDate(2025, 4, 24));
    FinishNotificationCalls(kFinishMs);
    QCOMPARE(shownByDunst(), 1);
    CancelAllNotifications();
    FinishNotificationCalls(kFinishMs);
    const QList<QVariantMap> closed = history();
    QCOMPARE(closed.size(), 1);
    QCOMPARE(closed[0].value(QStringLiteral("body")).toString(),
             QStringLiteral("\U0001F7E6 24/04/2025 - Oggi"));
}

void TestNotifications::remindWithTheWindowClosed()
{
    // What the morning service runs, beside a window that holds its lock.
    QVERIFY(QDir().mkpath(m_home->storage()));
    const QString taskFile = m_home->storage() + QStringLiteral("/tasks.tsv");
    // The real date is used here, since the program runs as a separate process that the test clock
    // can't reach. Each line is status, title, date and two empty columns, separated by tabs and
    // ended by CR LF.
    const QByteArray tasks = "4\tUdienza Bianchi\t" + DateText(QDate::currentDate()).toUtf8() +
                             "\t\t\r\n1\tLontana\t01/01/2099\t\t\r\n";
    QVERIFY(WriteAll(taskFile, tasks));
    // Kept because a rewrite with identical bytes would pass the content check; the modification
    // time gives it away.
    const QDateTime written = QFileInfo(taskFile).lastModified();
    const QString lock = m_home->path() + QStringLiteral("/runtime/KELVRA_21092024.lock");
    // Checked beforehand, so that finding no settings file at the end proves the run made none.
    QVERIFY(!QFileInfo::exists(m_home->storage() + QStringLiteral("/kelvra.ini")));
    startDunst(false);

    QProcess remind;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child gets the private bus address explicitly, as the test's own environment has none.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
    environment.insert(QStringLiteral("LANG"), QStringLiteral("it_IT.UTF-8"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("it_IT.UTF-8"));
    remind.setProcessEnvironment(environment);
    remind.start(QStringLiteral(KELVRA_BINARY), {QStringLiteral("--remind")});
    QVERIFY(remind.waitForFinished(30000));
    QVERIFY2(remind.exitCode() == 0, remind.readAllStandardError().constData());

    // The program has already ended, but dunst may not have counted the notification yet, so the
    // query is repeated for up to ten seconds. It counts notifications, not tasks.
    QTRY_COMPARE_WITH_TIMEOUT(shownByDunst(), 1, 10000);
    // Only read: the task file as it was, no settings file made, no lock.
    QCOMPARE(ReadAll(taskFile), tasks);
    QCOMPARE(QFileInfo(taskFile).lastModified(), written);
    QVERIFY(!QFileInfo::exists(m_home->storage() + QStringLiteral("/kelvra.ini")));
    QVERIFY(!QFileInfo::exists(lock));
}

// Creates a QCoreApplication, so the test needs no display of its own. withdrawnAtExit() uses that
// object's event loop.
QTEST_GUILESS_MAIN(TestNotifications)
#include "tst_notifications.moc"
