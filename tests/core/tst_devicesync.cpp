#include "core/app/filehelper.h"
#include "core/app/loghelper.h"
#include "core/lang/langhelper.h"
#include "core/model/taskfile.h"
#include "core/model/undoredohelper.h"
#include "core/sync/ftpclient.h"
#include "core/sync/ftptaskfile.h"
#include "core/sync/netsync.h"
#include "core/sync/trustedcertificates.h"
#include "devicesupport.h"
#include "ftpserver.h"
#include "tasksupport.h"
#include "testsession.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLocale>
#include <QTest>
#include <algorithm>
#include <memory>

using namespace kelvra;
using namespace kelvra::test;

namespace {

const QString kRemoteName = QStringLiteral("tasks.tsv");

// One device with its FTP client.
struct Device : TestDevice
{
    using TestDevice::TestDevice;
    TFtpClient client;
};

// The remote file's tasks as an Italian device reads them: status, title,
// due date, start date and recurrence, sorted, so two lists compare by
// content whatever their order.
QStringList records(const TTaskList &list)
{
    QStringList lines;
    for (const TTaskItem &item : list)
        lines << QStringLiteral("%1|%2|%3|%4|%5")
                     .arg(item.ImageIndex)
                     .arg(item.Title, item.DueDate.text(), item.StartDate.text(),
                          item.Recurring.text());
    lines.sort();
    return lines;
}

QStringList recordsOfBytes(const QByteArray &bytes)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QStringLiteral("it_IT")));
    const QStringList result = records(TaskListFromBytes(bytes));
    QLocale::setDefault(previous);
    return result;
}

TTaskItem task(const QString &title, qint32 status, const QString &due,
               const QString &start = QString(), const QString &recurring = QString())
{
    TTaskItem item = MakeTask(title, status, due);
    item.StartDate = start;
    item.Recurring = recurring;
    return item;
}

// The test program run again as a device that saves its task file to the
// server and ends: a process of its own, so it can be killed mid-way or run
// at the same time as others. The fields come in the environment.
int saveAsChildDevice()
{
    QLocale::setDefault(QLocale(qEnvironmentVariable("KELVRA_CHILD_LOCALE")));
    LoadEnglishMessages();
    StartLogging();
    TTaskList list;
    TTaskListHistory history;
    if (!LoadTasks(list, history))
        return 2;
    TFtpClient client;
    const TFtpFields fields{qEnvironmentVariable("KELVRA_CHILD_SERVER"),
                            qEnvironmentVariable("KELVRA_CHILD_DIR"), FtpTestServer::user(),
                            FtpTestServer::password()};
    return NetSaveToFTP(client, fields, {}, list, history) ? 0 : 1;
}

} // namespace

class TestDeviceSync : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void twoDevicesMergeTheirChanges_data();
    void twoDevicesMergeTheirChanges();
    void threeDevicesSaveAtOnce();
    void uploadKilledMidwayLeavesTheRemoteWhole();
    void serverThatWillNotRenameOverAFile();
    void changedCertificateIsRefused();

private:
    // Starts this program as a device saving from the current home.
    std::unique_ptr<QProcess> startChildSave(const Device &device, const QString &server,
                                             const QString &dir);

    std::unique_ptr<FtpTestServer> m_pyftpd;
    std::unique_ptr<FtpTestServer> m_noRenameOver;
    std::unique_ptr<VsftpdTestServer> m_vsftpd;
    std::unique_ptr<VsftpdTestServer> m_vsftpdTls;
    std::unique_ptr<TempHome> m_outer; // restores the variables at the end
    std::unique_ptr<PromptRecorder> m_prompt;
    int m_folders = 0;
};

void TestDeviceSync::initTestCase()
{
    m_outer = std::make_unique<TempHome>();
    m_pyftpd = std::make_unique<FtpTestServer>();
    QVERIFY(m_pyftpd->start());
    m_noRenameOver = std::make_unique<FtpTestServer>();
    QVERIFY(m_noRenameOver->start({QStringLiteral("--no-rename-over")}));
    m_vsftpd = std::make_unique<VsftpdTestServer>();
    QVERIFY2(m_vsftpd->start(), "vsftpd (Debian package vsftpd) did not start");
    m_vsftpdTls = std::make_unique<VsftpdTestServer>(VsftpdTestServer::Tls::On);
    QVERIFY2(m_vsftpdTls->start(), "vsftpd with TLS did not start");
}

void TestDeviceSync::init()
{
    m_session.renew();
    m_prompt = std::make_unique<PromptRecorder>();
    LoadEnglishMessages();
}

void TestDeviceSync::cleanup()
{
    m_prompt.reset();
    m_outer->activate();
    QLocale::setDefault(QLocale::c());
}

void TestDeviceSync::cleanupTestCase()
{
    m_vsftpdTls.reset();
    m_vsftpd.reset();
    m_noRenameOver.reset();
    m_pyftpd.reset();
    m_outer.reset();
}

std::unique_ptr<QProcess> TestDeviceSync::startChildSave(const Device &device,
                                                         const QString &server, const QString &dir)
{
    device.use();
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KELVRA_SYNC_CHILD"), QStringLiteral("1"));
    environment.insert(QStringLiteral("KELVRA_CHILD_LOCALE"), device.locale);
    environment.insert(QStringLiteral("KELVRA_CHILD_SERVER"), server);
    environment.insert(QStringLiteral("KELVRA_CHILD_DIR"), dir);
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(QCoreApplication::applicationFilePath(), {});
    return process;
}

void TestDeviceSync::twoDevicesMergeTheirChanges_data()
{
    QTest::addColumn<QString>("server");
    QTest::newRow("pyftpdlib") << "pyftpdlib";
    QTest::newRow("vsftpd") << "vsftpd";
    QTest::newRow("vsftpd, TLS with a self-signed certificate") << "vsftpd TLS";
}

void TestDeviceSync::twoDevicesMergeTheirChanges()
{
    QFETCH(QString, server);
    const bool tls = server == QStringLiteral("vsftpd TLS");
    const QString dir = QStringLiteral("studio%1").arg(++m_folders);
    QString home;
    TFtpFields fields;
    if (server == QStringLiteral("pyftpdlib")) {
        home = m_pyftpd->home();
        fields = {m_pyftpd->serverField(), dir, FtpTestServer::user(), FtpTestServer::password()};
    } else {
        const VsftpdTestServer &vsftpd = tls ? *m_vsftpdTls : *m_vsftpd;
        home = vsftpd.home();
        fields = {vsftpd.serverField(), dir, VsftpdTestServer::user(),
                  VsftpdTestServer::password()};
    }
    QVERIFY(QDir().mkpath(home + u'/' + dir));
    // The certificate no authority vouches for is offered once per device.
    m_prompt->answer = TPromptAnswer::Yes;

    Device office(QStringLiteral("it_IT"));
    Device laptop(QStringLiteral("en_US"));

    office.use();
    StartLogging();
    office.list.append(task(QStringLiteral("Udienza Rossi"), 4, QStringLiteral("02/12/2026")));
    office.list.append(task(QStringLiteral("Deposito memoria"), 1, QStringLiteral("15/12/2026")));
    office.list.append(task(QStringLiteral("Notifica atto"), 2, QStringLiteral("10/01/2027"),
                            QStringLiteral("05/01/2027")));
    office.list.append(task(QStringLiteral("Canone"), 5, QStringLiteral("01/02/2027"),
                            QStringLiteral("01/01/2027"), QStringLiteral("1m")));
    QVERIFY(NetSaveToFTP(office.client, fields, {}, office.list, office.history));
    QCOMPARE(m_prompt->questions.size(), tls ? 1 : 0);

    laptop.use();
    StartLogging();
    QVERIFY(NetLoadFromFTP(laptop.client, fields, {}, laptop.list, laptop.history));
    QCOMPARE(m_prompt->questions.size(), tls ? 2 : 0);
    QCOMPARE(laptop.list.count(), 4);
    // The laptop shows the same days in its own form.
    const qsizetype hearing = IndexOfTitle(laptop.list, QStringLiteral("Udienza Rossi"));
    QCOMPARE(laptop.list.ref(hearing).DueDate, QStringLiteral("12/2/2026"));

    // Both devices change the list; both edit "Notifica atto", differently.
    office.use();
    office.list.append(task(QStringLiteral("Ricorso"), 1, QStringLiteral("20/12/2026")));
    office.list.removeAt(IndexOfTitle(office.list, QStringLiteral("Deposito memoria")));
    TTaskItem notice = office.list.at(IndexOfTitle(office.list, QStringLiteral("Notifica atto")));
    notice.ImageIndex = 3;
    office.list.replace(IndexOfTitle(office.list, QStringLiteral("Notifica atto")), notice);
    QVERIFY(NetSaveToFTP(office.client, fields, {}, office.list, office.history));
    QVERIFY(m_prompt->messages.isEmpty()); // nothing of another device to merge

    laptop.use();
    laptop.list.append(task(QStringLiteral("Appeal brief"), 1, QStringLiteral("1/15/2027")));
    laptop.list.removeAt(IndexOfTitle(laptop.list, QStringLiteral("Canone")));
    TTaskItem renamed = laptop.list.at(IndexOfTitle(laptop.list, QStringLiteral("Udienza Rossi")));
    renamed.Title = QStringLiteral("Udienza Rossi rinviata");
    laptop.list.replace(IndexOfTitle(laptop.list, QStringLiteral("Udienza Rossi")), renamed);
    notice = laptop.list.at(IndexOfTitle(laptop.list, QStringLiteral("Notifica atto")));
    notice.ImageIndex = 4;
    laptop.list.replace(IndexOfTitle(laptop.list, QStringLiteral("Notifica atto")), notice);
    QVERIFY(NetSaveToFTP(laptop.client, fields, {}, laptop.list, laptop.history));

    const QStringList expected{
        QStringLiteral("1|Appeal brief|15/01/2027||"),
        QStringLiteral("1|Ricorso|20/12/2026||"),
        QStringLiteral("3|Notifica atto|10/01/2027|05/01/2027|"),
        QStringLiteral("4|Notifica atto|10/01/2027|05/01/2027|"),
        QStringLiteral("4|Udienza Rossi rinviata|02/12/2026||"),
    };
    const QByteArray remote = ReadAll(home + u'/' + dir + u'/' + kRemoteName);
    QCOMPARE(recordsOfBytes(remote), expected);
    QCOMPARE(m_prompt->messages,
             QStringList{msgNetMerged.arg(4) + u'\n' +
                         msgNetMergeConflicts.arg(1).arg(QStringLiteral("Notifica atto"))});
    // The merged list is the laptop's list now, and one undo away from its own.
    QCOMPARE(laptop.list.count(), 5);
    QCOMPARE(ReadAll(TaskFilePath()), TaskFileBytes(laptop.list));
    QCOMPARE(laptop.history.size(), 1);

    // The office takes everything in, every date on its own day.
    m_prompt->messages.clear();
    office.use();
    QVERIFY(NetLoadFromFTP(office.client, fields, {}, office.list, office.history));
    QCOMPARE(records(office.list), expected);
    QVERIFY(m_prompt->messages.isEmpty());

    // No file any device or the server holds has the password in it.
    const QByteArray password = fields.password.toUtf8();
    QCOMPARE(FilesHolding(office.home.path(), password), QStringList());
    QCOMPARE(FilesHolding(laptop.home.path(), password), QStringList());
    QCOMPARE(FilesHolding(home, password), QStringList());
    // Nothing of the sync is left on the server besides the task file.
    QCOMPARE(QDir(home + u'/' + dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{kRemoteName});
    if (tls) {
        office.use();
        QCOMPARE(TrustedCertificate(QStringLiteral("ftp://") + fields.server).size(), 32);
    }
}

void TestDeviceSync::threeDevicesSaveAtOnce()
{
    const QString dir = QStringLiteral("together");
    QVERIFY(QDir().mkpath(m_pyftpd->home() + u'/' + dir));
    const TFtpFields fields{m_pyftpd->serverField(), dir, FtpTestServer::user(),
                            FtpTestServer::password()};
    Device first(QStringLiteral("it_IT"));
    Device second(QStringLiteral("en_US"));
    Device third(QStringLiteral("it_IT"));

    first.use();
    StartLogging();
    first.list = MakeList({QStringLiteral("Comune")});
    QVERIFY(NetSaveToFTP(first.client, fields, {}, first.list, first.history));
    for (Device *device : {&second, &third}) {
        device->use();
        StartLogging();
        QVERIFY(NetLoadFromFTP(device->client, fields, {}, device->list, device->history));
    }
    // Each adds a task of its own and keeps it in its task file.
    int n = 0;
    for (Device *device : {&first, &second, &third}) {
        device->use();
        ++n;
        // The US device writes the same day in its own form.
        const QString due = n == 2 ? QStringLiteral("3/4/2027") : QStringLiteral("04/03/2027");
        device->list.append(task(QStringLiteral("Device %1").arg(n), 1, due));
        QVERIFY(SaveTasks(device->list));
    }

    std::vector<std::unique_ptr<QProcess>> saves;
    for (Device *device : {&first, &second, &third})
        saves.push_back(startChildSave(*device, fields.server, dir));
    for (const auto &save : saves) {
        QVERIFY(save->waitForFinished(60000));
        QCOMPARE(save->exitStatus(), QProcess::NormalExit);
        QCOMPARE(save->exitCode(), 0);
    }
    QCOMPARE(recordsOfBytes(ReadAll(m_pyftpd->home() + u'/' + dir + u'/' + kRemoteName)),
             QStringList({QStringLiteral("1|Comune|01/01/2026||"),
                          QStringLiteral("1|Device 1|04/03/2027||"),
                          QStringLiteral("1|Device 2|04/03/2027||"),
                          QStringLiteral("1|Device 3|04/03/2027||")}));
}

void TestDeviceSync::uploadKilledMidwayLeavesTheRemoteWhole()
{
    // Uploads into this folder are read slowly: 8 KiB each 200 ms.
    const QString dir = QStringLiteral("slowupload");
    const QString folder = m_pyftpd->home() + u'/' + dir;
    QVERIFY(QDir().mkpath(folder));
    const TFtpFields fields{m_pyftpd->serverField(), dir, FtpTestServer::user(),
                            FtpTestServer::password()};
    Device device(QStringLiteral("it_IT"));
    device.use();
    StartLogging();
    device.list = MakeList({QStringLiteral("Prima"), QStringLiteral("Seconda")});
    QVERIFY(NetSaveToFTP(device.client, fields, {}, device.list, device.history));
    const QByteArray before = ReadAll(folder + u'/' + kRemoteName);

    // About 90 KB: a couple of seconds at that pace.
    for (int i = 0; i < 2400; ++i)
        device.list.append(MakeTask(QStringLiteral("Scadenza numero %1").arg(i)));
    QVERIFY(SaveTasks(device.list));
    std::unique_ptr<QProcess> save = startChildSave(device, fields.server, dir);
    const QString upload = folder + u'/' + TFtpTaskFile::UploadFileName();
    QElapsedTimer waited;
    waited.start();
    while (QFileInfo(upload).size() < 24 * 1024 && waited.elapsed() < 30000)
        QTest::qWait(20);
    QVERIFY(QFileInfo(upload).size() >= 24 * 1024);
    save->kill();
    QVERIFY(save->waitForFinished(10000));

    // The shared file is the one from before, whole.
    QCOMPARE(ReadAll(folder + u'/' + kRemoteName), before);
    // The same device's next save replaces it and leaves no upload behind.
    QVERIFY2(NetSaveToFTP(device.client, fields, {}, device.list, device.history),
             qPrintable(LogMessages(QStringLiteral("ERROR")).join(u'\n')));
    QCOMPARE(ReadAll(folder + u'/' + kRemoteName), TaskFileBytes(device.list));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{kRemoteName});
}

void TestDeviceSync::serverThatWillNotRenameOverAFile()
{
    const QString dir = QStringLiteral("norename");
    const QString folder = m_noRenameOver->home() + u'/' + dir;
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(WriteAll(folder + u'/' + kRemoteName, "1\tVecchia\t01/01/2026\t\t\r\n"));
    const TFtpFields fields{m_noRenameOver->serverField(), dir, FtpTestServer::user(),
                            FtpTestServer::password()};
    Device device(QStringLiteral("it_IT"));
    device.use();
    StartLogging();
    device.list = MakeList({QStringLiteral("Nuova")});

    QVERIFY(NetSaveToFTP(device.client, fields, {}, device.list, device.history));
    QCOMPARE(ReadAll(folder + u'/' + kRemoteName), TaskFileBytes(device.list));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{kRemoteName});
}

void TestDeviceSync::changedCertificateIsRefused()
{
    const QString dir = QStringLiteral("pinned");
    QVERIFY(QDir().mkpath(m_vsftpdTls->home() + u'/' + dir));
    const TFtpFields fields{m_vsftpdTls->serverField(), dir, VsftpdTestServer::user(),
                            VsftpdTestServer::password()};
    Device device(QStringLiteral("it_IT"));
    device.use();
    StartLogging();
    device.list = MakeList({QStringLiteral("Prima")});

    // Refused: the save sends nothing, and the user is asked.
    m_prompt->answer = TPromptAnswer::No;
    QVERIFY(!NetSaveToFTP(device.client, fields, {}, device.list, device.history));
    QCOMPARE(m_prompt->questions.size(), 1);
    QVERIFY(m_prompt->questions.first().contains(QStringLiteral("SHA-256")));
    QVERIFY(!QFileInfo::exists(m_vsftpdTls->home() + u'/' + dir + u'/' + kRemoteName));
    QVERIFY(LogMessages(QStringLiteral("ERROR")).last().contains(QStringLiteral("not trusted")));

    m_prompt->answer = TPromptAnswer::Yes;
    QVERIFY(NetSaveToFTP(device.client, fields, {}, device.list, device.history));
    QCOMPARE(m_prompt->questions.size(), 2);

    // A new certificate on the same server fails clearly, without a question
    // and without going on unencrypted.
    QVERIFY(m_vsftpdTls->restart());
    const QByteArray before = ReadAll(m_vsftpdTls->home() + u'/' + dir + u'/' + kRemoteName);
    device.list.append(MakeTask(QStringLiteral("Seconda")));
    QVERIFY(!NetSaveToFTP(device.client, fields, {}, device.list, device.history));
    QCOMPARE(m_prompt->questions.size(), 2);
    QVERIFY(LogMessages(QStringLiteral("ERROR")).last().contains(QStringLiteral("has changed")));
    QCOMPARE(ReadAll(m_vsftpdTls->home() + u'/' + dir + u'/' + kRemoteName), before);
}

int main(int argc, char *argv[])
{
    // The session of what runs before the test object and after it.
    kelvra::test::TestSession programSession;
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("KELVRA_SYNC_CHILD"))
        return saveAsChildDevice();
    TestDeviceSync test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_devicesync.moc"
