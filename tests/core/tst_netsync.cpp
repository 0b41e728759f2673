/*
 * Runs NetSaveToFTP and NetLoadFromFTP against local FTP servers and checks every visible trace of
 * an operation: its result, the hooks called, the list, the undo history, the task file, its
 * backups, the message boxes and the log. The servers are started once and shared, while init
 * gives each row a new storage folder, prompt, client and list. Tests place their remote file in a
 * directory of their own; the same plain server also serves directories such as "stall" and
 * "slow", where transfers go wrong or drag. Hooks append to m_calls, which a test must clear
 * between operations it wants to check apart.
 */
#include "core/app/filehelper.h"
#include "core/app/loghelper.h"
#include "core/lang/langhelper.h"
#include "core/model/taskfile.h"
#include "core/model/undoredohelper.h"
#include "core/net/networktimeouts.h"
#include "core/sync/ftpclient.h"
#include "core/sync/netsync.h"
#include "ftpserver.h"
#include "tasksupport.h"
#include "testsession.h"
#include "testsupport.h"

#include <QDir>
#include <QLocale>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>
#include <stdexcept>

using namespace kelvra;
using namespace kelvra::test;

namespace {

const QString kRemoteName = QStringLiteral("tasks.tsv");
// Distinct enough to be searched for in the log and in the boxes after each test.
const QString kWrongPassword = QStringLiteral("Wrong-Pass-41");

quint16 closedPort()
{
    QTcpServer probe;
    // Port 0 lets the system choose a free port, which serverPort then tells.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort(); // free again once the probe is gone
}

// Puts `bytes` on the server as tasks.tsv in `dir`.
bool putRemote(const FtpTestServer &server, const QString &dir, const QByteArray &bytes)
{
    // mkpath also succeeds when the folder exists, so a test can replace a file it put there
    // before.
    const QString folder = server.home() + u'/' + dir;
    return QDir().mkpath(folder) && WriteAll(folder + u'/' + kRemoteName, bytes);
}

QByteArray remoteBytes(const FtpTestServer &server, const QString &dir)
{
    return ReadAll(server.home() + u'/' + dir + u'/' + kRemoteName);
}

// A task file of `count` valid lines.
QByteArray taskLines(int count)
{
    // Each line is 47 bytes long, since the number is padded to six digits. The tests rely on this
    // for their sizes: 200 lines are 9400 bytes, 1000 are 47000.
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += "2\tTask " + QByteArray::number(i).rightJustified(6, '0') +
                 " of the remote list\t15/03/2025\t\t\r\n";
    return bytes;
}

// Finds the copies made before a load replaces the task file. The underscore in the pattern leaves
// out tasks.tsv itself.
QStringList backups()
{
    return QDir(StorageFolder())
        .entryList({QStringLiteral("tasks_*.tsv")}, QDir::Files, QDir::Name);
}

QString tempFilePath()
{
    return StorageFilePath(QString::fromLatin1(NetLoadTempFileName));
}

// A window whose message box cannot be shown.
class FailingPrompt : public Prompt
{
public:
    void showMessage(const QString &) override { throw std::runtime_error("no display"); }
};

// The calls of a load that replaced the list, in order. Compared with a failed one, it also resets
// the colour filter.
const QStringList kLoaded{QStringLiteral("showWait"), QStringLiteral("resetColorFilter"),
                          QStringLiteral("updateSortNotify"), QStringLiteral("hideWait")};
// A load that fails still updates the sort notice and takes the wait display down.
const QStringList kNotLoaded{QStringLiteral("showWait"), QStringLiteral("updateSortNotify"),
                             QStringLiteral("hideWait")};
// The same two calls are expected of a save whether it succeeds or fails.
const QStringList kSaved{QStringLiteral("showWait"), QStringLiteral("hideWait")};

} // namespace

// The servers live from initTestCase to cleanupTestCase; the other members are renewed by init, so
// no row sees the list, history or calls of the one before.
class TestNetSync : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void roundTripBetweenDevices_data();
    void roundTripBetweenDevices();
    void missingCredentialsContactNothing_data();
    void missingCredentialsContactNothing();
    void failures_data();
    void failures();
    void failedLoadIntoEmptyListFallsBack_data();
    void failedLoadIntoEmptyListFallsBack();
    void emptyRemoteFileKeepsTheList();
    void cutShortRemoteFileIsRefused_data();
    void cutShortRemoteFileIsRefused();
    void fileReplacedBetweenItsSizeAndItsTransferIsFetchedAgain();
    void remoteFileWithoutValidLines();
    void largeRemoteFile();
    void secondOperationWhileOneRuns();
    void boxThatCannotBeShownIsLogged();

private:
    // Fields that are valid for the given server; tests of bad credentials or addresses build
    // their own.
    TFtpFields fieldsFor(const FtpTestServer &server, const QString &dir) const
    {
        return {server.serverField(), dir, FtpTestServer::user(), FtpTestServer::password()};
    }
    // Hooks that write their names to m_calls. They hold this, so they must not outlive the test
    // object.
    TNetSyncHooks hooks()
    {
        // The name is captured as a pointer, which is enough because the callers pass string
        // literals.
        const auto record = [this](const char *name) {
            return [this, name] { m_calls << QString::fromLatin1(name); };
        };
        // Filled in by position, in the order of the structure's members; the order in which they
        // are called is the one in kLoaded.
        return {record("showWait"), record("hideWait"), record("resetColorFilter"),
                record("updateSortNotify")};
    }
    // No password in the log or in a box of the current storage folder.
    void verifyNoPasswordShown() const;

    std::unique_ptr<FtpTestServer> m_plain;
    std::unique_ptr<FtpTestServer> m_tls;
    std::unique_ptr<FtpTestServer> m_slowRefusal;
    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<PromptRecorder> m_prompt;
    // One client for all the operations of a test, so a connection left open by one would show in
    // the next.
    TFtpClient m_client;
    TTaskList m_list;
    TTaskListHistory m_history;
    QStringList m_calls;
};

void TestNetSync::initTestCase()
{
    m_plain = std::make_unique<FtpTestServer>();
    QVERIFY(m_plain->start());
    m_tls = std::make_unique<FtpTestServer>(FtpTestServer::Tls::On);
    QVERIFY(m_tls->start());
    // Answers a wrong password only after a second, as PAM does.
    m_slowRefusal = std::make_unique<FtpTestServer>();
    QVERIFY(m_slowRefusal->start({QStringLiteral("--auth-delay"), QStringLiteral("1")}));
    // An existing folder without a file, so that a missing file can be told from a missing
    // directory.
    QVERIFY(QDir().mkpath(m_plain->home() + QStringLiteral("/nofile")));
    // The server stops sending this file after its first 64 KiB.
    QVERIFY(putRemote(*m_plain, QStringLiteral("stall"), taskLines(20000)));
}

void TestNetSync::init()
{
    // The order matters below: the temporary home comes before StartLogging, so that the first
    // line goes to its log.
    m_session.renew();
    m_home = std::make_unique<TempHome>();
    // The dates of these lists are written as an Italian desk shows them.
    QLocale::setDefault(QLocale(QStringLiteral("it_IT")));
    StartLogging();
    m_prompt = std::make_unique<PromptRecorder>();
    LoadEnglishMessages();
    // A new client also forgets the certificate file set for the TLS row.
    m_client = TFtpClient();
    m_list.clear();
    m_history.clear();
    m_calls.clear();
}

void TestNetSync::cleanup()
{
    // Whatever happened, the download's temporary file is gone.
    QVERIFY(!QFileInfo::exists(tempFilePath()));
    // Needs both the log and the recorded boxes, so it runs before the two are released.
    verifyNoPasswordShown();
    m_prompt.reset();
    m_home.reset();
}

void TestNetSync::cleanupTestCase()
{
    m_slowRefusal.reset();
    m_tls.reset();
    m_plain.reset();
}

// Sees the log of the current storage folder only, so a test that uses a second home must call it
// before that home goes away.
void TestNetSync::verifyNoPasswordShown() const
{
    const QString shown = LogLines().join(u'\n') + m_prompt->messages.join(u'\n');
    QVERIFY(!shown.contains(FtpTestServer::password()));
    QVERIFY(!shown.contains(kWrongPassword));
}

void TestNetSync::roundTripBetweenDevices_data()
{
    QTest::addColumn<bool>("tls");
    QTest::newRow("plain FTP") << false;
    QTest::newRow("explicit TLS") << true;
}

// Saves a list on one device and loads it on another that has its own list, then checks that the
// load can be undone. Each device is a storage folder; the server is all they share.
void TestNetSync::roundTripBetweenDevices()
{
    QFETCH(bool, tls);
    const FtpTestServer &server = tls ? *m_tls : *m_plain;
    if (tls)
        m_client.setCaFile(server.caFile());
    const QString dir = QStringLiteral("studio");
    QVERIFY(QDir().mkpath(server.home() + u'/' + dir));
    const TFtpFields fields = fieldsFor(server, dir);
    const int warnings = tls ? 0 : 1; // one per operation, on each device

    TTaskList office;
    office.append(MakeTask(QStringLiteral("Udienza Rossi"), 4, QStringLiteral("12/03/2025")));
    // The one task with a start date and a recurrence, so that the optional fields travel too.
    TTaskItem rent = MakeTask(QStringLiteral("Canone"), 5, QStringLiteral("01/04/2025"));
    rent.StartDate = QStringLiteral("01/03/2025");
    rent.Recurring = QStringLiteral("1m");
    office.append(rent);
    office.append(MakeTask(QStringLiteral("Atto è pronto"), 2, QStringLiteral("15/03/2025")));
    {
        // For this block the storage folder and the log are the office's; after it they are those
        // of m_home again.
        const TempHome officeHome;
        StartLogging();
        QVERIFY(NetSaveToFTP(m_client, fields, hooks(), office));
        QCOMPARE(m_calls, kSaved);
        // The upload must equal the local file byte for byte, so both are compared with the same
        // expected bytes.
        const QByteArray onDisk = ReadAll(TaskFilePath());
        QCOMPARE(onDisk, TaskFileBytes(office));
        QCOMPARE(remoteBytes(server, dir), onDisk);
        QVERIFY(LogMessages(QStringLiteral("INFO")).contains(msgNetSaved));
        QCOMPARE(LogMessages(QStringLiteral("WARNING")).size(), warnings);
        verifyNoPasswordShown();
    }

    // The laptop has a list and a task file of its own.
    m_list = MakeList({QStringLiteral("Vecchio")});
    // Without a task file on disk the load would have nothing to back up.
    QVERIFY(SaveTasks(m_list));
    const QByteArray localBefore = ReadAll(TaskFilePath());
    m_calls.clear();
    QVERIFY(NetLoadFromFTP(m_client, fields, hooks(), m_list, m_history));

    QCOMPARE(m_calls, kLoaded);
    // The accent in the third title does not survive the trip, so titles are compared with
    // literals and not with the office list.
    QCOMPARE(Titles(m_list), QStringList({QStringLiteral("Udienza Rossi"), QStringLiteral("Canone"),
                                          QStringLiteral("Atto e pronto")}));
    for (qsizetype i = 0; i < office.count(); ++i) {
        QCOMPARE(m_list.ref(i).ImageIndex, office.ref(i).ImageIndex);
        QCOMPARE(m_list.ref(i).DueDate, office.ref(i).DueDate);
        QCOMPARE(m_list.ref(i).StartDate, office.ref(i).StartDate);
        QCOMPARE(m_list.ref(i).Recurring, office.ref(i).Recurring);
    }
    // The local file takes the remote bytes as they are.
    QCOMPARE(ReadAll(TaskFilePath()), remoteBytes(server, dir));
    const QStringList saved = backups();
    QCOMPARE(saved.size(), 1);
    // The backup holds the file as it was before the load, not the new one.
    QCOMPARE(ReadAll(StorageFolder() + u'/' + saved.first()), localBefore);
    const QStringList info = LogMessages(QStringLiteral("INFO"));
    QVERIFY(info.contains(msgNetLoadingSize + QString::number(remoteBytes(server, dir).size())));
    QVERIFY(info.contains(msgNetLoaded));
    QCOMPARE(LogMessages(QStringLiteral("WARNING")).size(), warnings);
    QVERIFY(LogMessages(QStringLiteral("ERROR")).isEmpty());
    QVERIFY(m_prompt->messages.isEmpty());
    if (tls)
        QVERIFY(server.log().contains(QStringLiteral("<- AUTH TLS")));

    // The list the load replaced is one undo away.
    QCOMPARE(m_history.size(), 1);
    UndoLast(m_list, m_history);
    QCOMPARE(Titles(m_list), QStringList{QStringLiteral("Vecchio")});
}

void TestNetSync::missingCredentialsContactNothing_data()
{
    QTest::addColumn<QString>("server"); // "%1": the plain server's port
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");

    const QString server = QStringLiteral("127.0.0.1:%1");
    // Too short to count as a server, so it is treated like an empty field and not like an address
    // that fails.
    QTest::newRow("server of 5 characters")
        << "127.0" << FtpTestServer::user() << FtpTestServer::password();
    QTest::newRow("no user") << server << "" << FtpTestServer::password();
    QTest::newRow("no password") << server << FtpTestServer::user() << "";
}

void TestNetSync::missingCredentialsContactNothing()
{
    QFETCH(QString, server);
    QFETCH(QString, user);
    QFETCH(QString, password);
    // Only "%1" is replaced, so the five-character server stays as the row gives it.
    const TFtpFields fields{server.replace(QStringLiteral("%1"), QString::number(m_plain->port())),
                            QString(), user, password};
    // The server's own count of sessions: the same number at the end proves that nobody connected.
    const int sessions = m_plain->sessions();
    m_list = MakeList({QStringLiteral("A"), QStringLiteral("B")});

    // False although the local file is written: the result speaks for the upload.
    QVERIFY(!NetSaveToFTP(m_client, fields, hooks(), m_list));
    QCOMPARE(m_calls, kSaved);
    // The local file is written all the same.
    QCOMPARE(ReadAll(TaskFilePath()), TaskFileBytes(m_list));

    m_calls.clear();
    QVERIFY(!NetLoadFromFTP(m_client, fields, hooks(), m_list, m_history));
    QCOMPARE(m_calls, kNotLoaded);
    QCOMPARE(Titles(m_list), QStringList({QStringLiteral("A"), QStringLiteral("B")}));
    QVERIFY(m_history.isEmpty());

    // Once for the save and once for the load, as information: missing credentials are no error
    // and open no box.
    QCOMPARE(LogMessages(QStringLiteral("INFO")).count(msgMissingFtpCredentials), 2);
    QVERIFY(LogMessages(QStringLiteral("ERROR")).isEmpty());
    QVERIFY(m_prompt->messages.isEmpty());
    QCOMPARE(m_plain->sessions(), sessions);
}

// Each row gives one cause of failure and the words by which the log must name it. saveFails tells
// whether the save is tried as well; where it is false, failures() skips that part.
void TestNetSync::failures_data()
{
    QTest::addColumn<QString>("server"); // empty: the plain server
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("dir");
    QTest::addColumn<int>("timeoutMs"); // 0: the program's own
    QTest::addColumn<bool>("saveFails");
    QTest::addColumn<QString>("words");

    const QString password = FtpTestServer::password();
    // An empty server stands for the plain one, and a time-out of 0 for the program's own.
    QTest::newRow("wrong password")
        << "" << kWrongPassword << "" << 0 << true << "wrong user name or password";
    // The refusal comes after more than the time-out: still a refusal.
    QTest::newRow("wrong password, refused slowly")
        << QStringLiteral("127.0.0.1:%1").arg(m_slowRefusal->port()) << kWrongPassword << "" << 500
        << true << "wrong user name or password";
    // The field may hold a password: none of it is repeated.
    QTest::newRow("password in the server field")
        << QStringLiteral("kelvra:%1@127.0.0.1:%2").arg(kWrongPassword).arg(m_plain->port())
        << password << "" << 0 << true << "holds a user name or password";
    QTest::newRow("refused port") << QStringLiteral("127.0.0.1:%1").arg(closedPort()) << password
                                  << "" << 0 << true << "not reachable";
    // Only a load needs the file to be there: roundTripBetweenDevices saves into a folder that has
    // none.
    QTest::newRow("missing remote file")
        << "" << password << "nofile" << 0 << false << "\"tasks.tsv\" was not found";
    QTest::newRow("missing directory")
        << "" << password << "no/such" << 0 << true << "\"no/such\" was not found";
    // Sent as it stands, the break would end one FTP command and begin another, here a delete.
    QTest::newRow("line break in directory")
        << "" << password << "x\r\nDELE tasks.tsv" << 0 << true << "line break";
    // The file is 940000 bytes long, far more than the 64 KiB that arrive, so the transfer is
    // still waiting for data when the 500 ms run out.
    QTest::newRow("server stops sending")
        << "" << password << "stall" << 500 << false << "did not answer for 500 ms";
}

void TestNetSync::failures()
{
    QFETCH(QString, server);
    QFETCH(QString, password);
    QFETCH(QString, dir);
    QFETCH(int, timeoutMs);
    QFETCH(bool, saveFails);
    QFETCH(QString, words);
    const TFtpFields fields{server.isEmpty() ? m_plain->serverField() : server, dir,
                            FtpTestServer::user(), password};
    SetFtpTimeouts({timeoutMs});
    // The list is not empty, so a failed load has to leave it alone;
    // failedLoadIntoEmptyListFallsBack covers the empty one.
    m_list = MakeList({QStringLiteral("A"), QStringLiteral("B")});
    QVERIFY(SaveTasks(m_list));
    const QByteArray local = ReadAll(TaskFilePath());

    QVERIFY(!NetLoadFromFTP(m_client, fields, hooks(), m_list, m_history));
    QCOMPARE(m_calls, kNotLoaded);
    QCOMPARE(Titles(m_list), QStringList({QStringLiteral("A"), QStringLiteral("B")}));
    QVERIFY(m_history.isEmpty());
    QCOMPARE(ReadAll(TaskFilePath()), local);
    // No backup either: one is expected only when the task file is replaced.
    QVERIFY(backups().isEmpty());
    // The box carries the general message alone; the cause is looked for in the log.
    QCOMPARE(m_prompt->messages, QStringList{msgErrorNetLoad});
    QStringList errors = LogMessages(QStringLiteral("ERROR"));
    QCOMPARE(errors.size(), 1);
    QVERIFY(errors.first().startsWith(msgErrorNetLoad));
    QVERIFY2(errors.first().contains(words), qPrintable(errors.first()));

    if (saveFails) {
        m_prompt->messages.clear();
        m_calls.clear();
        // One task more than in the file on disk, so the comparison below shows that the save
        // wrote the local file although the upload failed.
        m_list.append(MakeTask(QStringLiteral("C")));
        QVERIFY(!NetSaveToFTP(m_client, fields, hooks(), m_list));
        QCOMPARE(m_calls, kSaved);
        QCOMPARE(ReadAll(TaskFilePath()), TaskFileBytes(m_list));
        QCOMPARE(m_prompt->messages, QStringList{msgErrorNetSave});
        errors = LogMessages(QStringLiteral("ERROR"));
        // The log is not cleared between the two operations: the first error is the load's, the
        // last one the save's.
        QCOMPARE(errors.size(), 2);
        QVERIFY(errors.last().startsWith(msgErrorNetSave));
        QVERIFY2(errors.last().contains(words), qPrintable(errors.last()));
    }

    // Nothing stays open: the next load connects afresh.
    SetFtpTimeouts({});
    QVERIFY(putRemote(*m_plain, QStringLiteral("fresh"), taskLines(1)));
    // A client that is still connected would answer "Already connected.", as in
    // secondOperationWhileOneRuns.
    QVERIFY(NetLoadFromFTP(m_client, fieldsFor(*m_plain, QStringLiteral("fresh")), hooks(), m_list,
                           m_history));
    // One task and not three or four: the loaded list replaces the old one.
    QCOMPARE(m_list.count(), 1);
}

void TestNetSync::failedLoadIntoEmptyListFallsBack_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("unreachable server")
        << QStringLiteral("127.0.0.1:%1").arg(closedPort()) << QStringList{msgErrorNetLoad};
    // No box is expected, but the list must still be filled from the local file.
    QTest::newRow("missing credentials") << "127.0" << QStringList();
}

void TestNetSync::failedLoadIntoEmptyListFallsBack()
{
    QFETCH(QString, server);
    QFETCH(QStringList, boxes);
    // Goes to disk only; m_list stays empty as init left it, which is what calls for the fallback.
    QVERIFY(SaveTasks(MakeList({QStringLiteral("A"), QStringLiteral("B")})));
    const TFtpFields fields{server, QString(), FtpTestServer::user(), FtpTestServer::password()};

    // Reading the local file does not turn the failure into a success.
    QVERIFY(!NetLoadFromFTP(m_client, fields, hooks(), m_list, m_history));
    QCOMPARE(Titles(m_list), QStringList({QStringLiteral("A"), QStringLiteral("B")}));
    // Filling an empty list from the local file is not an undo step.
    QVERIFY(m_history.isEmpty());
    QCOMPARE(m_prompt->messages, boxes);
    QCOMPARE(m_calls, kNotLoaded);
}

void TestNetSync::emptyRemoteFileKeepsTheList()
{
    QVERIFY(putRemote(*m_plain, QStringLiteral("empty"), QByteArray()));
    m_list = MakeList({QStringLiteral("A")});
    QVERIFY(SaveTasks(m_list));
    const QByteArray local = ReadAll(TaskFilePath());
    // Left by a load that never finished: it must not pass for the download.
    QVERIFY(WriteAll(tempFilePath(), "1\tStale\t01/01/2026\t\t\r\n"));

    QVERIFY(!NetLoadFromFTP(m_client, fieldsFor(*m_plain, QStringLiteral("empty")), hooks(), m_list,
                            m_history));
    QCOMPARE(Titles(m_list), QStringList{QStringLiteral("A")});
    QVERIFY(m_history.isEmpty());
    QCOMPARE(ReadAll(TaskFilePath()), local);
    QVERIFY(backups().isEmpty());
    QCOMPARE(m_calls, kNotLoaded);
    const QStringList info = LogMessages(QStringLiteral("INFO"));
    // The size is logged before the load gives up, even when it is 0.
    QVERIFY(info.contains(msgNetLoadingSize + u'0'));
    QVERIFY(info.contains(msgMissingMemoryStream));
    // The task file reader reports the absent download in its own words.
    QCOMPARE(m_prompt->messages,
             QStringList{QStringLiteral("Error loading from ") + tempFilePath()});
    // The box comes from the task file reader, so the log must not hold a failed network load as
    // well.
    QVERIFY(LogMessages(QStringLiteral("ERROR")).filter(msgErrorNetLoad).isEmpty());
}

// Two checks are needed to notice a short file. The first row ends in the middle of a date,
// without a line break. In the second, half of 9400 bytes is 4700, exactly 100 whole lines of 47,
// so the line ends look right and only the announced size gives it away.
void TestNetSync::cutShortRemoteFileIsRefused_data()
{
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QByteArray>("remote");
    QTest::newRow("no line end after the last line")
        << "truncated" << QByteArray("1\tUdienza\t20/12/2026\t\t\r\n2\tDeposito\t2026-12-2");
    // The server sends half of it and reports the transfer complete.
    QTest::newRow("fewer bytes than the server announced") << "cut" << taskLines(200);
}

void TestNetSync::cutShortRemoteFileIsRefused()
{
    QFETCH(QString, dir);
    QFETCH(QByteArray, remote);
    QVERIFY(putRemote(*m_plain, dir, remote));
    m_list = MakeList({QStringLiteral("A"), QStringLiteral("B")});
    QVERIFY(SaveTasks(m_list));
    const QByteArray local = ReadAll(TaskFilePath());

    QVERIFY(!NetLoadFromFTP(m_client, fieldsFor(*m_plain, dir), hooks(), m_list, m_history));
    QCOMPARE(Titles(m_list), QStringList({QStringLiteral("A"), QStringLiteral("B")}));
    QVERIFY(m_history.isEmpty());
    QCOMPARE(ReadAll(TaskFilePath()), local);
    QVERIFY(backups().isEmpty());
    // Unlike the failures above, the box names the cause too.
    QCOMPARE(m_prompt->messages, QStringList{msgErrorNetLoad + msgRemoteFileIncomplete});
    const QStringList errors = LogMessages(QStringLiteral("ERROR"));
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(QStringLiteral("incomplete")), qPrintable(errors.first()));

    // A save does not merge onto it either: the server keeps its file.
    QVERIFY(!NetSaveToFTP(m_client, fieldsFor(*m_plain, dir), hooks(), m_list, m_history));
    // Compared byte for byte, so a partial merge or a repaired last line would show.
    QCOMPARE(remoteBytes(*m_plain, dir), remote);
}

void TestNetSync::fileReplacedBetweenItsSizeAndItsTransferIsFetchedAgain()
{
    // Another device's save renamed its upload over the file after the
    // server had told its size: the first transfer does not match the size,
    // the next one is the file.
    const QByteArray remote = taskLines(200);
    QVERIFY(putRemote(*m_plain, QStringLiteral("cutonce"), remote));
    QVERIFY(NetLoadFromFTP(m_client, fieldsFor(*m_plain, QStringLiteral("cutonce")), hooks(),
                           m_list, m_history));
    // All 200 lines, so the list comes from the second transfer and not from the short first one.
    QCOMPARE(m_list.count(), 200);
    // The retry is silent: the first mismatch leaves no box and no error.
    QVERIFY(m_prompt->messages.isEmpty());
    QVERIFY(LogMessages(QStringLiteral("ERROR")).isEmpty());
}

void TestNetSync::remoteFileWithoutValidLines()
{
    // Each line fails in its own way: blank, all fields empty, no title, only two fields. The last
    // one ends in a line break, so the file does not count as cut short.
    const QByteArray remote = "\r\n\t\t\r\n3\t\t01/01/2026\r\nonly\ttwo fields\r\n";
    QVERIFY(putRemote(*m_plain, QStringLiteral("novalid"), remote));
    m_list = MakeList({QStringLiteral("A"), QStringLiteral("B")});
    QVERIFY(SaveTasks(m_list));
    const QByteArray local = ReadAll(TaskFilePath());

    // A file that has bytes but no tasks loads as an empty list, unlike the file of 0 bytes in
    // emptyRemoteFileKeepsTheList.
    QVERIFY(NetLoadFromFTP(m_client, fieldsFor(*m_plain, QStringLiteral("novalid")), hooks(),
                           m_list, m_history));
    QVERIFY(m_list.isEmpty());
    QCOMPARE(m_calls, kLoaded);
    // The invalid lines are kept on disk as they came.
    QCOMPARE(ReadAll(TaskFilePath()), remote);
    const QStringList saved = backups();
    QCOMPARE(saved.size(), 1);
    QCOMPARE(ReadAll(StorageFolder() + u'/' + saved.first()), local);
    // Emptying the list is a normal load, so one undo brings both tasks back.
    QCOMPARE(m_history.size(), 1);
    UndoLast(m_list, m_history);
    QCOMPARE(Titles(m_list), QStringList({QStringLiteral("A"), QStringLiteral("B")}));
}

void TestNetSync::largeRemoteFile()
{
    // 10485760 / 48 gives 218453 lines; at 47 bytes each they make 10267291 bytes, just above the
    // minimum checked below.
    QByteArray remote = taskLines(10 * 1024 * 1024 / 48);
    QVERIFY(remote.size() >= 10 * 1000 * 1000);
    QVERIFY(putRemote(*m_plain, QStringLiteral("large"), remote));
    const int lines = int(remote.count('\n'));

    QVERIFY(NetLoadFromFTP(m_client, fieldsFor(*m_plain, QStringLiteral("large")), hooks(), m_list,
                           m_history));
    QCOMPARE(m_list.count(), lines);
    // The last title shows that the end of the file arrived and that the order was kept.
    QCOMPARE(m_list.ref(lines - 1).Title,
             QStringLiteral("Task %1 of the remote list").arg(lines - 1, 6, 10, QChar(u'0')));
    QVERIFY(ReadAll(TaskFilePath()) == remote);
    QVERIFY(LogMessages(QStringLiteral("INFO"))
                .contains(msgNetLoadingSize + QString::number(remote.size())));
}

void TestNetSync::secondOperationWhileOneRuns()
{
    // Sent in pieces of 8 KiB, 200 ms apart: a second or so in all.
    const QByteArray remote = taskLines(1000);
    // 47000 bytes are six pieces of at most 8192, so five pauses of 200 ms keep the load busy for
    // about a second.
    QVERIFY(putRemote(*m_plain, QStringLiteral("slow"), remote));
    const TFtpFields fields = fieldsFor(*m_plain, QStringLiteral("slow"));
    m_list = MakeList({QStringLiteral("A")});

    // A key pressed while the load runs starts a save and another load,
    // through the window's one client.
    std::optional<bool> secondSave;
    // Optional, so that an operation that never ran is told apart from one that returned false.
    std::optional<bool> secondLoad;
    // Fires from the event loop that runs inside the load below. The 100 ms must fall within that
    // load, both to find the client busy and because the lambda refers to local variables.
    QTimer::singleShot(100, this, [&] {
        secondSave = NetSaveToFTP(m_client, fields, hooks(), m_list);
        QCOMPARE(m_prompt->messages, QStringList()); // the save only logs
        secondLoad = NetLoadFromFTP(m_client, fields, hooks(), m_list, m_history);
    });
    QVERIFY(NetLoadFromFTP(m_client, fields, hooks(), m_list, m_history));

    QVERIFY(secondSave.has_value() && !*secondSave);
    QVERIFY(secondLoad.has_value() && !*secondLoad);
    // The refused operations did not disturb the load that was running.
    QCOMPARE(m_list.count(), 1000);
    // The list held one task when the save was refused; had it gone through, the remote file would
    // differ.
    QCOMPARE(remoteBytes(*m_plain, QStringLiteral("slow")), remote);
    // This box belongs to the second load, as the first one succeeds.
    QCOMPARE(m_prompt->messages, QStringList{msgErrorNetLoad});
    const QString already = QStringLiteral("Already connected.");
    QCOMPARE(LogMessages(QStringLiteral("ERROR")),
             QStringList({msgErrorNetSave + already, msgErrorNetLoad + already}));
    // Refused operations show and hide the wait display too, so the calls stay paired: three
    // operations, three of each.
    QCOMPARE(m_calls.count(QStringLiteral("showWait")), 3);
    QCOMPARE(m_calls.count(QStringLiteral("hideWait")), 3);
    // The running load finishes last, and the display must end up hidden.
    QCOMPARE(m_calls.constLast(), QStringLiteral("hideWait"));
}

void TestNetSync::boxThatCannotBeShownIsLogged()
{
    FailingPrompt failing;
    SetPrompt(&failing);
    const TFtpFields fields{QStringLiteral("127.0.0.1:%1").arg(closedPort()), QString(),
                            FtpTestServer::user(), FtpTestServer::password()};
    // A list that is not empty keeps the fallback to the local file out of this test.
    m_list = MakeList({QStringLiteral("A")});

    QVERIFY(!NetLoadFromFTP(m_client, fields, hooks(), m_list, m_history));
    QVERIFY(!NetSaveToFTP(m_client, fields, hooks(), m_list));
    // The recorder goes back before failing is destroyed at the end of the test, so the prompt in
    // use never points to a dead object.
    SetPrompt(m_prompt.get());

    const QStringList errors = LogMessages(QStringLiteral("ERROR"));
    // Two for each operation: its own failure, then the exception from the box. Hence the
    // suppressed ones are at 1 and 3.
    QCOMPARE(errors.size(), 4);
    QCOMPARE(errors.at(1),
             QStringLiteral("Main: suppressed exception while showing UI message (NetLoad): "
                            "no display"));
    QCOMPARE(errors.at(3),
             QStringLiteral("Main: suppressed exception while showing UI message (NetSave): "
                            "no display"));
    // The list of calls was not cleared in between, so it holds the load's followed by the save's:
    // the exception did not keep hideWait from being called.
    QCOMPARE(m_calls, kNotLoaded + kSaved);
}

// The network code needs an event loop but no display, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestNetSync)
#include "tst_netsync.moc"
