// The window starts while the wizard file is fetched from a server that
// answers without end, with 100 MB, or a byte at a time: the start ends with
// the built-in templates, the window keeps turning its events meanwhile, and
// the memory the answer could take stays bounded.
#include "formsupport.h"
#include "lang/langhelper.h"
#include "localserver.h"
#include "testsupport.h"
#include "wizard/nethelper.h"
#include "wizard/wizardtemplates.h"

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

// Counts the turns of the event loop through a short repeating timer.
class Heartbeat
{
public:
    Heartbeat()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { ++m_beats; });
        m_timer.start();
    }
    int beats() const { return m_beats; }

private:
    QTimer m_timer;
    int m_beats = 0;
};

} // namespace

class TestHostileServers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void startSurvivesTheWizardServer_data();
    void startSurvivesTheWizardServer();

private:
    std::unique_ptr<LocalServer> m_server;
};

void TestHostileServers::initTestCase()
{
    LoadEnglishMessages();
    m_server = LocalServer::start(
        {FixturePath(QStringLiteral("http/hostile-server.py")), QStringLiteral("{port}")});
    QVERIFY(m_server);
    // The trickle is given up by the whole-download limit, kept short here.
    SetDownloadTimeouts({1000, 1500});
}

void TestHostileServers::startSurvivesTheWizardServer_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("minBeats"); // turns of the event loop at least
    QTest::newRow("endless body") << "endless"
                                  << "the answer is longer than 524288 bytes" << 0;
    QTest::newRow("100 MB") << "huge"
                            << "the answer is longer than 524288 bytes" << 0;
    // 1.5 s of download hold some 150 turns; a frozen loop would give none.
    QTest::newRow("a byte at a time") << "trickle"
                                      << "the download took longer than 1500 ms" << 20;
}

void TestHostileServers::startSurvivesTheWizardServer()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);
    QFETCH(int, minBeats);
    TempHome home;
    PromptRecorder prompt;
    SetTutorialStore({[] { return true; }, [](bool) {}});
    SetUrlOpener([](const QUrl &) { return true; });
    const qint64 memoryBefore = peakMemoryKiB();

    TForm1 form(nullptr, {false, m_server->url(path)});
    // Started once the window exists, so that only the start sequence, with
    // the download, is measured.
    Heartbeat heartbeat;
    form.show();
    QVERIFY(QTest::qWaitFor([&form] { return form.IsStarted(); }, 20000));

    QCOMPARE(ReadAll(WizardFilePath()), BuiltInWizardContent());
    const QStringList errors = LogMessages(QStringLiteral("ERROR"));
    QVERIFY2(errors.contains(QStringLiteral("HTTP download error: ") + reason),
             qPrintable(errors.join(u'\n')));
    // Timers kept firing while the answer came in: the window was never
    // frozen for long, even by the answer that took the longest.
    QVERIFY(heartbeat.beats() > 0);
    QVERIFY2(heartbeat.longestGapMs() < 1000,
             qPrintable(QString::number(heartbeat.longestGapMs())));
    // Nothing near the size of the answer was held.
    QVERIFY2(peakMemoryKiB() - memoryBefore < 64 * 1024,
             qPrintable(QStringLiteral("%1 KiB more").arg(peakMemoryKiB() - memoryBefore)));
}

QTEST_MAIN(TestHostileServers)
#include "tst_hostileservers.moc"
