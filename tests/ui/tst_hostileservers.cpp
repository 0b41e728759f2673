// The window starts while both of its requests go to a server that answers
// without end, with 100 MB, or a byte at a time: the wizard file it fetches
// on the window's own thread and the version it asks for on a thread of its
// own. Each request ends with a clear failure in the log, the window keeps
// turning its events meanwhile, and the memory the answers could take stays
// bounded.
#include "core/app/filehelper.h"
#include "core/lang/langhelper.h"
#include "core/net/networktimeouts.h"
#include "core/update/updatehelper.h"
#include "core/wizard/nethelper.h"
#include "core/wizard/wizardtemplates.h"
#include "formsupport.h"
#include "localserver.h"
#include "testsession.h"
#include "testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTimer>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// The peak resident memory of this process so far, in KiB.
qint64 peakMemoryKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Beats on the window's thread through a short repeating timer and keeps the
// longest time between two beats: how long the event loop was held at most.
class Heartbeat
{
public:
    Heartbeat()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longestGapMs = qMax(m_longestGapMs, m_sinceLast.restart());
            ++m_beats;
        });
        m_sinceLast.start();
        m_timer.start();
    }
    int beats() const { return m_beats; }
    qint64 longestGapMs() const { return m_longestGapMs; }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceLast;
    qint64 m_longestGapMs = 0;
    int m_beats = 0;
};

// The wizard download and the version check give up a transfer silent for
// this long, and any answer that takes longer than the whole time (the
// trickle is given up by it).
constexpr THttpTimeouts kTimeouts{300, 2000};
// A frozen event loop would be held for the whole download, a responsive one
// for no more than the odd slow step of a sanitised start.
constexpr qint64 kLongestGapMs = 1000;
// Far below the 100 MB the servers offer, far above the bodies' caps.
constexpr qint64 kMemoryMarginKiB = 64 * 1024;

} // namespace

class TestHostileServers : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void initTestCase();
    void init();
    void startSurvivesHostileServers_data();
    void startSurvivesHostileServers();

private:
    // Short time-outs, and the version check at every start, not on one
    // in nine.
    static void checkQuicklyAtEveryStart();

    std::unique_ptr<LocalServer> m_server;
};

void TestHostileServers::initTestCase()
{
    LoadEnglishMessages();
    m_server = LocalServer::start(
        {FixturePath(QStringLiteral("http/hostile-server.py")), QStringLiteral("{port}")});
    QVERIFY(m_server);
    checkQuicklyAtEveryStart();
    // A first window in a home of its own, so that what any window takes
    // (fonts, styles, icons) is in the peak before the first measured one.
    TempHome home;
    QVERIFY(StartQuietForm());
}

void TestHostileServers::init()
{
    m_session.renew();
    checkQuicklyAtEveryStart();
}

void TestHostileServers::checkQuicklyAtEveryStart()
{
    SetHttpTimeouts(kTimeouts);
    SetRandomDrawForTests([](int n) { return n - 2; });
}

void TestHostileServers::startSurvivesHostileServers_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("wizardError");
    QTest::addColumn<QString>("versionError");

    QTest::newRow("endless body") << "endless"
                                  << "the answer is longer than 524288 bytes"
                                  << "the answer is longer than 1024 bytes";
    QTest::newRow("100 MB") << "huge"
                            << "the answer is longer than 524288 bytes"
                            << "the answer is longer than 1024 bytes";
    const QString tooLong = QStringLiteral("took longer than %1 ms").arg(kTimeouts.smallAnswerMs);
    QTest::newRow("a byte every 50 ms") << "trickle" << tooLong << tooLong;
}

void TestHostileServers::startSurvivesHostileServers()
{
    QFETCH(QString, path);
    QFETCH(QString, wizardError);
    QFETCH(QString, versionError);
    TempHome home;
    PromptRecorder prompt;
    QDir().mkpath(home.storage());
    QVERIFY(WriteAll(home.storage() + QStringLiteral("/kelvra.ini"),
                     "[Deployment]\r\nVersionUrl=" + m_server->url(path).toUtf8() + "/\r\n"));
    SetTutorialStore({[] { return true; }, [](bool) {}});
    SetUrlOpener([](const QUrl &) { return true; });
    const qint64 memoryBefore = peakMemoryKiB();

    {
        TForm1 form(nullptr, {true, m_server->url(path)});
        // Started once the window exists, so that the start sequence with the
        // download is what it measures.
        Heartbeat heartbeat;
        form.show();
        QVERIFY(QTest::qWaitFor([&form] { return form.IsStarted(); }, 20000));
        QVERIFY(WaitForUpdateChecks(10000));
        qInfo("beats %d, longest gap %lld ms", heartbeat.beats(), heartbeat.longestGapMs());
        QVERIFY2(heartbeat.longestGapMs() < kLongestGapMs,
                 qPrintable(QStringLiteral("%1 ms").arg(heartbeat.longestGapMs())));
    }
    const qint64 memoryGrowth = peakMemoryKiB() - memoryBefore;
    qInfo("peak memory grew by %lld KiB", memoryGrowth);
    QVERIFY2(memoryGrowth < kMemoryMarginKiB, qPrintable(QString::number(memoryGrowth)));

    // Both failures are told in a line of their own, the wizard's as a
    // warning since the built-in templates stand in for the download.
    const auto told = [](const QStringList &lines, const QString &prefix, const QString &reason) {
        return std::any_of(lines.begin(), lines.end(), [&](const QString &line) {
            return line.startsWith(prefix) && line.endsWith(reason);
        });
    };
    const QStringList warnings = LogMessages(QStringLiteral("WARNING"));
    QVERIFY2(told(warnings, QStringLiteral("HTTP download error: "), wizardError),
             qPrintable(warnings.join(u'\n')));
    const QStringList errors = LogMessages(QStringLiteral("ERROR"));
    QVERIFY2(told(errors, QStringLiteral("UpdateHelper: HTTP error: "), versionError),
             qPrintable(errors.join(u'\n')));
    QCOMPARE(ReadAll(WizardFilePath()), BuiltInWizardContent());
    QCOMPARE(prompt.questions, QStringList());
}

QTEST_MAIN(TestHostileServers)
#include "tst_hostileservers.moc"
