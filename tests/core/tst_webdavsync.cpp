#include "core/app/filehelper.h"
#include "core/app/loghelper.h"
#include "core/app/settingshelper.h"
#include "core/lang/langhelper.h"
#include "core/model/taskfile.h"
#include "core/model/undoredohelper.h"
#include "core/net/networktimeouts.h"
#include "core/sync/ftpclient.h"
#include "core/sync/netsync.h"
#include "core/sync/trustedcertificates.h"
#include "core/sync/webdavtaskfile.h"
#include "devicesupport.h"
#include "ftpserver.h"
#include "localserver.h"
#include "tasksupport.h"
#include "testsession.h"
#include "testsupport.h"
#include "webdavserver.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLocale>
#include <QTest>
#include <functional>
#include <memory>

using namespace kelvra;
using namespace kelvra::test;

namespace {

const QString kRemoteName = QStringLiteral("tasks.tsv");

using Device = TestDevice;

TTaskItem task(const QString &title, qint32 status, const QString &due)
{
    return MakeTask(title, status, due);
}

// The tasks as "status|title|due", sorted, read as an Italian device does.
QStringList records(const QByteArray &bytes)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QStringLiteral("it_IT")));
    QStringList lines;
    for (const TTaskItem &item : TaskListFromBytes(bytes))
        lines
            << QStringLiteral("%1|%2|%3").arg(item.ImageIndex).arg(item.Title, item.DueDate.text());
    QLocale::setDefault(previous);
    lines.sort();
    return lines;
}

// Writes the remote file as another device would have, long enough ago that
// the server gives it a strong entity tag (Apache's tag for a file changed
// within the last second is a weak one).
void putRemote(const QString &path, const QByteArray &bytes)
{
    QVERIFY(WriteAll(path, bytes));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                             QFileDevice::FileModificationTime));
}

// A remote file that runs `meanwhile` once, between the fetch of a save and
// its replace: another device storing at that moment.
class InterruptedRemote : public TRemoteTaskFile
{
public:
    InterruptedRemote(TRemoteTaskFile &inner, std::function<void()> meanwhile)
        : m_inner(inner), m_meanwhile(std::move(meanwhile))
    {}
    bool credentialsMissing() const override { return m_inner.credentialsMissing(); }
    QString location() const override { return m_inner.location(); }
    TRemoteResult fetch() override { return m_inner.fetch(); }
    TRemoteResult replace(const QByteArray &bytes, const TRemoteVersion &expected) override
    {
        if (m_meanwhile)
            std::exchange(m_meanwhile, nullptr)();
        return m_inner.replace(bytes, expected);
    }

private:
    TRemoteTaskFile &m_inner;
    std::function<void()> m_meanwhile;
};

} // namespace

class TestWebDavSync : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void twoDevicesMergeTheirChanges();
    void changeBetweenFetchAndStoreIsMerged();
    void cutShortFileIsRefused_data();
    void cutShortFileIsRefused();
    void wrongPasswordIsReportedAsSuch();
    void slowUploadEndsWithATimeOut();
    void untrustedCertificateCanBeTrustedByFingerprint();
    void hostNameMismatchCanBeTrusted_data();
    void hostNameMismatchCanBeTrusted();

private:
    TWebDavFields fields(const QString &folder) const
    {
        return {
            m_dav->folderUrl(folder), WebDavTestServer::user(), WebDavTestServer::password(), {}};
    }

    std::unique_ptr<WebDavTestServer> m_dav;
    std::unique_ptr<TempHome> m_outer; // restores the variables at the end
    std::unique_ptr<PromptRecorder> m_prompt;
};

void TestWebDavSync::initTestCase()
{
    m_outer = std::make_unique<TempHome>();
    m_dav = std::make_unique<WebDavTestServer>();
    QVERIFY2(m_dav->start(), "Apache with mod_dav (Debian package apache2-bin) did not start");
}

void TestWebDavSync::init()
{
    m_session.renew();
    m_prompt = std::make_unique<PromptRecorder>();
    LoadEnglishMessages();
}

void TestWebDavSync::cleanup()
{
    m_prompt.reset();
    m_outer->activate();
    QLocale::setDefault(QLocale::c());
}

void TestWebDavSync::cleanupTestCase()
{
    m_dav.reset();
    m_outer.reset();
}

void TestWebDavSync::twoDevicesMergeTheirChanges()
{
    const TWebDavFields shared = fields(QStringLiteral("studio"));
    const QString remote = m_dav->folderPath(QStringLiteral("studio")) + u'/' + kRemoteName;
    Device office(QStringLiteral("it_IT"));
    Device laptop(QStringLiteral("en_US"));

    office.use();
    StartLogging();
    office.list.append(task(QStringLiteral("Udienza Rossi"), 4, QStringLiteral("02/12/2026")));
    office.list.append(task(QStringLiteral("Deposito memoria"), 1, QStringLiteral("15/12/2026")));
    office.list.append(task(QStringLiteral("Notifica atto"), 2, QStringLiteral("10/01/2027")));
    QVERIFY(NetSaveToWebDav(shared, {}, office.list, office.history));
    QCOMPARE(ReadAll(remote), TaskFileBytes(office.list));
    // The options go to kelvra.ini with the password protected.
    TSettings settings;
    settings.NetTransport = TNetTransport::WebDav;
    settings.WebDavURL = shared.url;
    settings.WebDavUser = shared.user;
    settings.WebDavPassword = shared.password;
    QVERIFY(WriteSettingsFile(settings));
    QCOMPARE(ReadSettingsFile().WebDavPassword, shared.password);

    laptop.use();
    StartLogging();
    QVERIFY(NetLoadFromWebDav(shared, {}, laptop.list, laptop.history));
    QCOMPARE(laptop.list.count(), 3);
    const qsizetype hearing = IndexOfTitle(laptop.list, QStringLiteral("Udienza Rossi"));
    QCOMPARE(laptop.list.ref(hearing).DueDate, QStringLiteral("12/2/2026"));

    // The office deletes and adds; the laptop adds and edits another task.
    office.use();
    office.list.removeAt(IndexOfTitle(office.list, QStringLiteral("Deposito memoria")));
    office.list.append(task(QStringLiteral("Ricorso"), 1, QStringLiteral("20/12/2026")));
    QVERIFY(NetSaveToWebDav(shared, {}, office.list, office.history));

    laptop.use();
    laptop.list.append(task(QStringLiteral("Appeal brief"), 1, QStringLiteral("1/15/2027")));
    TTaskItem notice = laptop.list.at(IndexOfTitle(laptop.list, QStringLiteral("Notifica atto")));
    notice.ImageIndex = 3;
    laptop.list.replace(IndexOfTitle(laptop.list, QStringLiteral("Notifica atto")), notice);
    QVERIFY(NetSaveToWebDav(shared, {}, laptop.list, laptop.history));

    const QStringList expected{
        QStringLiteral("1|Appeal brief|15/01/2027"),
        QStringLiteral("1|Ricorso|20/12/2026"),
        QStringLiteral("3|Notifica atto|10/01/2027"),
        QStringLiteral("4|Udienza Rossi|02/12/2026"),
    };
    QCOMPARE(records(ReadAll(remote)), expected);
    QCOMPARE(laptop.list.count(), 4);

    office.use();
    QVERIFY(NetLoadFromWebDav(shared, {}, office.list, office.history));
    QCOMPARE(records(TaskFileBytes(office.list)), expected);

    // No file of either device or of the server holds the password.
    const QByteArray password = shared.password.toUtf8();
    QCOMPARE(FilesHolding(office.home.path(), password), QStringList());
    QCOMPARE(FilesHolding(laptop.home.path(), password), QStringList());
    QCOMPARE(FilesHolding(m_dav->folderPath(QStringLiteral("studio")), password), QStringList());
    QCOMPARE(QDir(m_dav->folderPath(QStringLiteral("studio")))
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{kRemoteName});
}

void TestWebDavSync::changeBetweenFetchAndStoreIsMerged()
{
    const TWebDavFields shared = fields(QStringLiteral("concurrent"));
    const QString remote = m_dav->folderPath(QStringLiteral("concurrent")) + u'/' + kRemoteName;
    Device device(QStringLiteral("it_IT"));
    device.use();
    StartLogging();
    QVERIFY(NetSaveToWebDav(shared, {}, device.list, device.history)); // the base: no task
    putRemote(remote, "1\tComune\t01/03/2027\t\t\r\n");
    QVERIFY(NetLoadFromWebDav(shared, {}, device.list, device.history));

    device.list.append(task(QStringLiteral("Mia"), 1, QStringLiteral("02/03/2027")));
    TWebDavTaskFile file(shared.url, shared.user, shared.password, HttpTimeouts());
    InterruptedRemote interrupted(file, [&] {
        putRemote(remote, "1\tComune\t01/03/2027\t\t\r\n1\tAltrui\t03/03/2027\t\t\r\n");
    });
    TNetSyncTrust trust;
    QVERIFY(NetSave(interrupted, trust, {}, device.list, device.history));

    QVERIFY(LogMessages(QStringLiteral("INFO"))
                .contains(QStringLiteral("The task file on the server changed while saving; "
                                         "merging again.")));
    const QStringList expected{QStringLiteral("1|Altrui|03/03/2027"),
                               QStringLiteral("1|Comune|01/03/2027"),
                               QStringLiteral("1|Mia|02/03/2027")};
    QCOMPARE(records(ReadAll(remote)), expected);
    QCOMPARE(records(TaskFileBytes(device.list)), expected);
}

void TestWebDavSync::cutShortFileIsRefused_data()
{
    QTest::addColumn<bool>("lengthAnnounced");
    QTest::newRow("no line end after the last line") << false;
    QTest::newRow("fewer bytes than announced") << true;
}

void TestWebDavSync::cutShortFileIsRefused()
{
    QFETCH(bool, lengthAnnounced);
    std::unique_ptr<LocalServer> faults;
    TWebDavFields shared = fields(QStringLiteral("cut"));
    if (lengthAnnounced) {
        faults = LocalServer::start(
            {FixturePath(QStringLiteral("http/webdav-faults.py")), QStringLiteral("{port}")});
        QVERIFY(faults);
        shared.url = faults->url(QStringLiteral("cut/"));
    } else {
        QVERIFY(WriteAll(m_dav->folderPath(QStringLiteral("cut")) + u'/' + kRemoteName,
                         "1\tUdienza\t20/12/2026\t\t\r\n1\tRicorso\t2026-12-2"));
    }
    Device device(QStringLiteral("it_IT"));
    device.use();
    StartLogging();
    device.list = MakeList({QStringLiteral("Mia")});
    QVERIFY(SaveTasks(device.list));
    const QByteArray before = ReadAll(TaskFilePath());

    QVERIFY(!NetLoadFromWebDav(shared, {}, device.list, device.history));
    QCOMPARE(m_prompt->messages, QStringList{msgErrorNetLoad + msgRemoteFileIncomplete});
    QCOMPARE(device.list.count(), 1);
    QCOMPARE(ReadAll(TaskFilePath()), before);
}

void TestWebDavSync::wrongPasswordIsReportedAsSuch()
{
    TWebDavFields shared = fields(QStringLiteral("login"));
    shared.password = QStringLiteral("Sbagliata-123");
    Device device(QStringLiteral("it_IT"));
    device.use();
    StartLogging();
    QVERIFY(!NetSaveToWebDav(shared, {}, device.list, device.history));
    const QStringList errors = LogMessages(QStringLiteral("ERROR"));
    QVERIFY(!errors.isEmpty());
    QVERIFY2(errors.last().contains(QStringLiteral("wrong user name or password")),
             qPrintable(errors.last()));
    QCOMPARE(m_prompt->messages, QStringList{msgErrorNetSave});
    QVERIFY(!QFileInfo::exists(m_dav->folderPath(QStringLiteral("login")) + u'/' + kRemoteName));
    QCOMPARE(FilesHolding(device.home.path(), shared.password.toUtf8()), QStringList());
}

void TestWebDavSync::slowUploadEndsWithATimeOut()
{
    const auto faults = LocalServer::start(
        {FixturePath(QStringLiteral("http/webdav-faults.py")), QStringLiteral("{port}")});
    QVERIFY(faults);
    SetHttpTimeouts({300});
    const TWebDavFields slow{faults->url(QStringLiteral("slow/")),
                             WebDavTestServer::user(),
                             WebDavTestServer::password(),
                             {}};
    Device device(QStringLiteral("it_IT"));
    device.use();
    StartLogging();
    device.list = MakeList({QStringLiteral("Prima"), QStringLiteral("Seconda")});
    QVERIFY(!NetSaveToWebDav(slow, {}, device.list, device.history));
    const QStringList errors = LogMessages(QStringLiteral("ERROR"));
    QVERIFY(!errors.isEmpty());
    QVERIFY2(errors.last().contains(QStringLiteral("ms")), qPrintable(errors.last()));
    QCOMPARE(m_prompt->messages, QStringList{msgErrorNetSave});
}

void TestWebDavSync::untrustedCertificateCanBeTrustedByFingerprint()
{
    WebDavTestServer server(WebDavTestServer::Tls::SelfSigned);
    QVERIFY(server.start());
    const TWebDavFields shared{server.folderUrl(QStringLiteral("nas")),
                               WebDavTestServer::user(),
                               WebDavTestServer::password(),
                               {}};
    const QString remote = server.folderPath(QStringLiteral("nas")) + u'/' + kRemoteName;
    Device device(QStringLiteral("it_IT"));
    device.use();
    StartLogging();
    device.list = MakeList({QStringLiteral("Prima")});

    // Refused: nothing is sent, and the user was asked with the fingerprint.
    m_prompt->answer = TPromptAnswer::No;
    QVERIFY(!NetSaveToWebDav(shared, {}, device.list, device.history));
    QCOMPARE(m_prompt->questions.size(), 1);
    QVERIFY(m_prompt->questions.first().contains(QStringLiteral("SHA-256")));
    QVERIFY(!QFileInfo::exists(remote));
    QVERIFY(LogMessages(QStringLiteral("ERROR")).last().contains(QStringLiteral("not trusted")));

    m_prompt->answer = TPromptAnswer::Yes;
    QVERIFY(NetSaveToWebDav(shared, {}, device.list, device.history));
    QCOMPARE(m_prompt->questions.size(), 2);
    QCOMPARE(ReadAll(remote), TaskFileBytes(device.list));
    // Trusted from now on, without a question.
    QVERIFY(NetLoadFromWebDav(shared, {}, device.list, device.history));
    QCOMPARE(m_prompt->questions.size(), 2);

    // Another certificate on the same server fails clearly, without a
    // question, and the file stays as it was.
    QVERIFY(server.restart());
    const QByteArray before = ReadAll(remote);
    device.list.append(MakeTask(QStringLiteral("Seconda")));
    QVERIFY(!NetSaveToWebDav(shared, {}, device.list, device.history));
    QCOMPARE(m_prompt->questions.size(), 2);
    QVERIFY(LogMessages(QStringLiteral("ERROR")).last().contains(QStringLiteral("has changed")));
    QCOMPARE(ReadAll(remote), before);
}

void TestWebDavSync::hostNameMismatchCanBeTrusted_data()
{
    QTest::addColumn<bool>("ftp");
    QTest::newRow("FTP") << true;
    QTest::newRow("WebDAV") << false;
}

// A certificate from an authority the device trusts, but issued for the name
// the NAS has inside its network while the device reaches it by address.
void TestWebDavSync::hostNameMismatchCanBeTrusted()
{
    QFETCH(bool, ftp);
    Device device(QStringLiteral("it_IT"));
    device.use();
    StartLogging();
    device.list = MakeList({QStringLiteral("Prima")});
    m_prompt->answer = TPromptAnswer::Yes;

    std::function<bool()> save;
    QString key;
    FtpTestServer ftpServer(FtpTestServer::Tls::OtherName);
    WebDavTestServer davServer(WebDavTestServer::Tls::OtherName);
    TFtpClient client;
    TWebDavFields davFields;
    if (ftp) {
        QVERIFY(ftpServer.start());
        client.setCaFile(ftpServer.caFile());
        key = QStringLiteral("ftp://127.0.0.1:%1").arg(ftpServer.port());
        save = [&] {
            const TFtpFields current{ftpServer.serverField(), QString(), FtpTestServer::user(),
                                     FtpTestServer::password()};
            return NetSaveToFTP(client, current, {}, device.list, device.history);
        };
    } else {
        QVERIFY(davServer.start());
        davFields = {davServer.folderUrl(QStringLiteral("nas")), WebDavTestServer::user(),
                     WebDavTestServer::password(), davServer.authorities()};
        key = QStringLiteral("https://127.0.0.1:%1").arg(QUrl(davFields.url).port());
        save = [&] { return NetSaveToWebDav(davFields, {}, device.list, device.history); };
    }

    QVERIFY(save());
    QCOMPARE(m_prompt->questions.size(), 1);
    QVERIFY(m_prompt->questions.first().contains(QStringLiteral("SHA-256")));
    QCOMPARE(TrustedCertificate(key).size(), 32);
    // Pinned: the next save asks nothing.
    device.list.append(MakeTask(QStringLiteral("Seconda")));
    QVERIFY(save());
    QCOMPARE(m_prompt->questions.size(), 1);
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    TestWebDavSync test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_webdavsync.moc"
