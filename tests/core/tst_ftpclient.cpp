#include "core/app/loghelper.h"
#include "core/lang/langhelper.h"
#include "core/sync/ftpaddress.h"
#include "core/sync/ftpclient.h"
#include "ftpserver.h"
#include "testsession.h"
#include "testsupport.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace kelvra;
using namespace kelvra::test;

Q_DECLARE_METATYPE(kelvra::TFtpFailure)

namespace {

const QString kFile = QStringLiteral("tasks.tsv");

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (char &c : bytes)
        c = char(generator.bounded(256));
    return bytes;
}

TFtpClient clientFor(const QString &server, const QString &password = FtpTestServer::password())
{
    TFtpClient client;
    client.setLogin(server, FtpTestServer::user(), password);
    return client;
}

quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort(); // free again once the probe is gone
}

} // namespace

class TestFtpClient : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void serverField_data();
    void serverField();
    void credentialsMissing_data();
    void credentialsMissing();
    void refusedBeforeContact_data();
    void refusedBeforeContact();

    void roundTripBetweenDevices();
    void emptyAndLargeFiles_data();
    void emptyAndLargeFiles();
    void failures_data();
    void failures();
    void stalledServerTimesOut();
    void slowTransferKeepsEventsTurning();

    void tlsUsedWhenOffered();
    void untrustedCertificate_data();
    void untrustedCertificate();

private:
    // The log lines written since the current test began.
    QStringList newLogLines() const { return LogLines().mid(m_logStart); }
    int warnings() const { return int(newLogLines().filter(QStringLiteral("[WARNING]")).size()); }

    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<FtpTestServer> m_plain;
    std::unique_ptr<FtpTestServer> m_tls;
    qsizetype m_logStart = 0;
};

void TestFtpClient::initTestCase()
{
    m_home = std::make_unique<TempHome>();
    StartLogging();
    m_plain = std::make_unique<FtpTestServer>();
    QVERIFY(m_plain->start());
    m_tls = std::make_unique<FtpTestServer>(FtpTestServer::Tls::On);
    QVERIFY(m_tls->start());
    QVERIFY(WriteAll(m_plain->home() + u'/' + kFile, "known\r\n"));
}

void TestFtpClient::init()
{
    m_session.renew();
    LoadEnglishMessages();
    m_logStart = LogLines().size();
}

void TestFtpClient::cleanupTestCase()
{
    // Whatever went wrong on the way, the passwords never reached the log.
    const QString log = LogLines().join(u'\n');
    QVERIFY(!log.isEmpty());
    QVERIFY(!log.contains(FtpTestServer::password()));
    QVERIFY(!log.contains(QStringLiteral("Wrong-Pass-41")));
    m_tls.reset();
    m_plain.reset();
    m_home.reset();
}

void TestFtpClient::serverField_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("host"); // empty: not an address
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("authority");

    QTest::newRow("name") << " ftp.studio.it "
                          << "ftp.studio.it" << 21 << "ftp.studio.it:21";
    QTest::newRow("name and port") << "ftp.studio.it:2121"
                                   << "ftp.studio.it" << 2121 << "ftp.studio.it:2121";
    QTest::newRow("IPv4") << "192.168.1.10:65535"
                          << "192.168.1.10" << 65535 << "192.168.1.10:65535";
    QTest::newRow("IPv6 in brackets") << "[::1]:2121"
                                      << "::1" << 2121 << "[::1]:2121";
    QTest::newRow("IPv6 alone") << "fe80::1:2"
                                << "fe80::1:2" << 21 << "[fe80::1:2]:21";
    QTest::newRow("accented name")
        << "ftp.studiolegalè.it"
        << "ftp.xn--studiolegal-89a.it" << 21 << "ftp.xn--studiolegal-89a.it:21";
    QTest::newRow("port 0") << "ftp.studio.it:0"
                            << "" << 0 << "";
    QTest::newRow("port too big") << "ftp.studio.it:65536"
                                  << "" << 0 << "";
    QTest::newRow("port not a number") << "ftp.studio.it:21a"
                                       << "" << 0 << "";
    QTest::newRow("colon without port") << "ftp.studio.it:"
                                        << "" << 0 << "";
    QTest::newRow("unclosed bracket") << "[::1:2121"
                                      << "" << 0 << "";
    QTest::newRow("not IPv6 in brackets") << "[ftp.it]:21"
                                          << "" << 0 << "";
    QTest::newRow("URL") << "ftp://ftp.studio.it"
                         << "" << 0 << "";
    QTest::newRow("user in it") << "me@ftp.studio.it"
                                << "" << 0 << "";
    QTest::newRow("path in it") << "ftp.studio.it/x"
                                << "" << 0 << "";
    QTest::newRow("line break") << "ftp.studio.it\r\nDELE tasks.tsv"
                                << "" << 0 << "";
    QTest::newRow("IPv6 with a zone") << "[fe80::1%eth0]:2121"
                                      << "fe80::1%eth0" << 2121 << "[fe80::1%25eth0]:2121";
    // Each of these would make an address that is not a URL.
    QTest::newRow("blanks inside the brackets") << "[ ::1 ]:21"
                                                << "" << 0 << "";
    QTest::newRow("zone with a slash") << "[fe80::1%eth0/x]:21"
                                       << "" << 0 << "";
    QTest::newRow("zone with an at sign") << "fe80::1%a@b"
                                          << "" << 0 << "";
    QTest::newRow("zone with a control character")
        << QStringLiteral("[fe80::1%e\x01]:21") << "" << 0 << "";
    QTest::newRow("empty zone") << "[fe80::1%]:21"
                                << "" << 0 << "";
    QTest::newRow("control character in a name")
        << QStringLiteral("ftp\x1b.studio.it") << "" << 0 << "";
    // The network library fills in or reads these otherwise than written:
    // the connection would go to another machine.
    QTest::newRow("IPv4 with three parts") << "192.1.10"
                                           << "" << 0 << "";
    QTest::newRow("IPv4 as one number") << "3232235786"
                                        << "" << 0 << "";
    QTest::newRow("IPv4 with a leading zero") << "010.0.0.1:21"
                                              << "" << 0 << "";
    QTest::newRow("IPv4 in hexadecimal") << "0x7f000001"
                                         << "" << 0 << "";
    QTest::newRow("IPv4 in binary") << "0b10"
                                    << "" << 0 << "";
    QTest::newRow("IPv4 part over 255") << "192.168.1.256"
                                        << "" << 0 << "";
    QTest::newRow("IPv4 with a trailing dot") << "192.168.1.10."
                                              << "" << 0 << "";
    QTest::newRow("IPv4 with a zero part") << "10.0.0.1"
                                           << "10.0.0.1" << 21 << "10.0.0.1:21";
    QTest::newRow("name with numbers") << "ftp.0x7f.10"
                                       << "ftp.0x7f.10" << 21 << "ftp.0x7f.10:21";
}

void TestFtpClient::serverField()
{
    QFETCH(QString, field);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, authority);
    QString error;
    const std::optional<TFtpAddress> address = ParseFtpServer(field, &error);
    QCOMPARE(address.has_value(), !host.isEmpty());
    if (address) {
        QCOMPARE(address->host, host);
        QCOMPARE(address->port, port);
        QCOMPARE(address->authority(), authority);
    } else {
        QVERIFY(!error.isEmpty());
    }
}

void TestFtpClient::credentialsMissing_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("missing");

    QTest::newRow("complete") << "ftp.it"
                              << "u"
                              << "p" << false;
    QTest::newRow("server of 5 characters") << "ftp.i"
                                            << "u"
                                            << "p" << true;
    QTest::newRow("no server") << ""
                               << "u"
                               << "p" << true;
    QTest::newRow("no user") << "ftp.it"
                             << ""
                             << "p" << true;
    QTest::newRow("no password") << "ftp.it"
                                 << "u"
                                 << "" << true;
}

void TestFtpClient::credentialsMissing()
{
    QFETCH(QString, server);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, missing);
    QCOMPARE(FtpCredentialsMissing(server, user, password), missing);
    TFtpClient client;
    client.setLogin(server, user, password);
    QCOMPARE(client.credentialsMissing(), missing);
}

void TestFtpClient::refusedBeforeContact_data()
{
    QTest::addColumn<QString>("server"); // "%1" is the plain server's port
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("dir");
    QTest::addColumn<TFtpFailure>("failure");

    const QString server = QStringLiteral("127.0.0.1:%1");
    const QString user = FtpTestServer::user();
    const QString password = FtpTestServer::password();
    const auto invalid = TFtpFailure::InvalidInput;
    QTest::newRow("server of 5 characters")
        << "127.0" << user << password << "" << TFtpFailure::MissingCredentials;
    QTest::newRow("no user") << server << "" << password << "" << TFtpFailure::MissingCredentials;
    QTest::newRow("no password") << server << user << ""
                                 << "" << TFtpFailure::MissingCredentials;
    QTest::newRow("CR LF in dir") << server << user << password << "x\r\nDELE tasks.tsv" << invalid;
    QTest::newRow("LF in dir") << server << user << password << "x\nRMD x" << invalid;
    QTest::newRow("NUL in dir") << server << user << password
                                << QStringLiteral("x") + QChar(0) + QStringLiteral("y") << invalid;
    QTest::newRow("CR LF in user")
        << server << user + "\r\nDELE tasks.tsv" << password << "" << invalid;
    QTest::newRow("LF in password") << server << user << password + "\nDELE tasks.tsv"
                                    << "" << invalid;
    QTest::newRow("CR LF in server") << server + "\r\n" << user << password << "" << invalid;
    QTest::newRow("bad port") << "127.0.0.1:99999" << user << password << "" << invalid;
}

void TestFtpClient::refusedBeforeContact()
{
    QFETCH(QString, server);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, dir);
    QFETCH(TFtpFailure, failure);
    TFtpClient client;
    client.setLogin(QString(server).replace(QStringLiteral("%1"), QString::number(m_plain->port())),
                    user, password);
    const int sessions = m_plain->sessions();

    for (const bool upload : {false, true}) {
        const TFtpResult result =
            upload ? client.upload(dir, kFile, "x") : client.download(dir, kFile);
        QCOMPARE(result.failure, failure);
        QVERIFY(!result.message.isEmpty());
        if (failure == TFtpFailure::MissingCredentials)
            QCOMPARE(result.message, msgMissingFtpCredentials);
        else
            QVERIFY2(result.message.contains(QStringLiteral("nothing was sent")) ||
                         result.message.contains(QStringLiteral("port")),
                     qPrintable(result.message));
        QVERIFY(!result.message.contains(FtpTestServer::password()));
    }
    QCOMPARE(m_plain->sessions(), sessions);
    QCOMPARE(ReadAll(m_plain->home() + u'/' + kFile), QByteArray("known\r\n"));
}

void TestFtpClient::roundTripBetweenDevices()
{
    // Characters that would change a URL if they were not encoded.
    const QString dir = QStringLiteral("studio/#1 ?50%");
    QVERIFY(QDir().mkpath(m_plain->home() + u'/' + dir));
    const QString remote = m_plain->home() + u'/' + dir + u'/' + kFile;
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes += char(i);
    bytes += "Udienza\t12/03/2025\r\nsolo LF\n\x1a\xff";

    const TFtpClient office = clientFor(m_plain->serverField());
    // A longer file first: the second upload must replace it whole.
    TFtpResult sent = office.upload(dir, kFile, bytes + bytes);
    QVERIFY2(sent.ok(), qPrintable(sent.message));
    sent = office.upload(dir, kFile, bytes);
    QVERIFY2(sent.ok(), qPrintable(sent.message));
    QCOMPARE(ReadAll(remote), bytes);
    QVERIFY(!sent.encrypted);

    // The other device names the same folder from the root.
    const TFtpClient laptop = clientFor(m_plain->serverField());
    const TFtpResult received = laptop.download(u'/' + dir, kFile);
    QVERIFY2(received.ok(), qPrintable(received.message));
    QCOMPARE(received.data, bytes);

    const QString log = m_plain->log();
    QVERIFY(log.contains(QStringLiteral("<- CWD ") + dir + u'\n'));
    QVERIFY(log.contains(QStringLiteral("<- CWD /") + dir + u'\n'));
    QVERIFY(log.contains(QStringLiteral("<- TYPE I")));
    QVERIFY(!log.contains(QStringLiteral("<- APPE")));
    QVERIFY(!log.contains(QStringLiteral("<- REST")));
    // The server offers no TLS: one line per client warns that the login
    // went in the clear (not one per operation of a load or save), and never
    // shows the password.
    QCOMPARE(warnings(), 2);
    QVERIFY(newLogLines().filter(QStringLiteral("unencrypted")).size() == 2);
}

void TestFtpClient::emptyAndLargeFiles_data()
{
    QTest::addColumn<qsizetype>("size");
    QTest::newRow("empty") << qsizetype(0);
    QTest::newRow("10 MB") << qsizetype(10 * 1024 * 1024);
}

void TestFtpClient::emptyAndLargeFiles()
{
    QFETCH(qsizetype, size);
    const QByteArray bytes = randomBytes(size);
    const QString dir = QStringLiteral("sizes");
    QVERIFY(QDir().mkpath(m_plain->home() + u'/' + dir));
    const TFtpClient client = clientFor(m_plain->serverField());

    const TFtpResult sent = client.upload(dir, kFile, bytes);
    QVERIFY2(sent.ok(), qPrintable(sent.message));
    QCOMPARE(ReadAll(m_plain->home() + u'/' + dir + u'/' + kFile).size(), size);
    const TFtpResult received = client.download(dir, kFile);
    QVERIFY2(received.ok(), qPrintable(received.message));
    QCOMPARE(received.data.size(), size);
    QVERIFY(received.data == bytes);
}

void TestFtpClient::failures_data()
{
    QTest::addColumn<QString>("server"); // empty: the plain server
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QString>("file");
    QTest::addColumn<TFtpFailure>("failure");
    QTest::addColumn<bool>("serverReply");
    QTest::addColumn<QString>("words");

    const QString password = FtpTestServer::password();
    const QString refused = QStringLiteral("127.0.0.1:%1").arg(closedPort());
    QTest::newRow("wrong password")
        << ""
        << "Wrong-Pass-41"
        << "" << kFile << TFtpFailure::LoginDenied << true << "wrong user name or password";
    QTest::newRow("refused port") << refused << password << "" << kFile << TFtpFailure::NotReachable
                                  << false << "not reachable";
    QTest::newRow("missing file") << "" << password << ""
                                  << "none.tsv" << TFtpFailure::FileNotFound << true
                                  << "\"none.tsv\" was not found";
    QTest::newRow("missing directory")
        << "" << password << "no/such" << kFile << TFtpFailure::DirectoryNotFound << true
        << "\"no/such\" was not found";
}

void TestFtpClient::failures()
{
    QFETCH(QString, server);
    QFETCH(QString, password);
    QFETCH(QString, dir);
    QFETCH(QString, file);
    QFETCH(TFtpFailure, failure);
    QFETCH(bool, serverReply);
    QFETCH(QString, words);
    TFtpClient client = clientFor(server.isEmpty() ? m_plain->serverField() : server, password);

    for (const bool upload : {false, true}) {
        if (upload && failure == TFtpFailure::FileNotFound)
            continue; // an upload creates the file
        const TFtpResult result =
            upload ? client.upload(dir, file, "new\r\n") : client.download(dir, file);
        QCOMPARE(result.failure, failure);
        QCOMPARE(result.isServerReply(), serverReply);
        QVERIFY2(result.message.contains(words), qPrintable(result.message));
        QVERIFY(!result.message.contains(password));
        QVERIFY(!result.message.contains(QStringLiteral("already"), Qt::CaseInsensitive));
        QVERIFY(result.data.isEmpty());
    }
    QVERIFY(!LogLines().join(u'\n').contains(password));
    QCOMPARE(ReadAll(m_plain->home() + u'/' + kFile), QByteArray("known\r\n"));

    // The failure leaves nothing open: the next operation connects afresh.
    client = clientFor(m_plain->serverField());
    const TFtpResult next = client.download(QString(), kFile);
    QVERIFY2(next.ok(), qPrintable(next.message));
    QCOMPARE(next.data, QByteArray("known\r\n"));
}

void TestFtpClient::stalledServerTimesOut()
{
    // The server sends 64 KiB of this file and then nothing, connection open.
    QVERIFY(WriteAll(m_plain->home() + QStringLiteral("/stall.tsv"), randomBytes(1024 * 1024)));
    TFtpClient client = clientFor(m_plain->serverField());
    client.setTimeouts({500});
    const TFtpResult result = client.download(QString(), QStringLiteral("stall.tsv"));
    QCOMPARE(result.failure, TFtpFailure::TimedOut);
    QVERIFY2(result.message.contains(QStringLiteral("did not answer for 500 ms")),
             qPrintable(result.message));
    QVERIFY(!result.isServerReply());
    QVERIFY(!TFtpClient::IsBusy());

    const TFtpResult next = client.download(QString(), kFile);
    QVERIFY2(next.ok(), qPrintable(next.message));
}

void TestFtpClient::slowTransferKeepsEventsTurning()
{
    // 12 pieces of 8 KiB, 200 ms apart: well over the time-out in all, but
    // never silent for that long.
    const QByteArray bytes = randomBytes(96 * 1024);
    QVERIFY(WriteAll(m_plain->home() + QStringLiteral("/slow.tsv"), bytes));
    TFtpClient client = clientFor(m_plain->serverField());
    client.setTimeouts({1000});

    int ticks = 0;
    std::optional<TFtpResult> second;
    int sessionsDuringSecond = -1;
    QTimer timer;
    timer.setInterval(50);
    connect(&timer, &QTimer::timeout, this, [&] {
        ++ticks;
        if (second)
            return;
        // A second operation, as a key press during the load would start.
        QVERIFY(TFtpClient::IsBusy());
        const int before = m_plain->sessions();
        second = clientFor(m_plain->serverField()).upload(QString(), kFile, "lost\r\n");
        sessionsDuringSecond = m_plain->sessions() - before;
    });
    timer.start();
    QElapsedTimer clock;
    clock.start();
    const TFtpResult result = client.download(QString(), QStringLiteral("slow.tsv"));
    timer.stop();

    QVERIFY2(result.ok(), qPrintable(result.message));
    QVERIFY(result.data == bytes);
    QVERIFY(clock.elapsed() > client.timeouts().idleMs);
    QVERIFY(ticks >= 5);
    QVERIFY(second.has_value());
    QCOMPARE(second->failure, TFtpFailure::AlreadyConnected);
    QCOMPARE(second->message, QStringLiteral("Already connected."));
    QVERIFY(!second->isServerReply());
    QCOMPARE(sessionsDuringSecond, 0);
    QCOMPARE(ReadAll(m_plain->home() + u'/' + kFile), QByteArray("known\r\n"));
    QVERIFY(!TFtpClient::IsBusy());
}

void TestFtpClient::tlsUsedWhenOffered()
{
    // This server refuses any login or transfer without TLS.
    TFtpClient client = clientFor(m_tls->serverField());
    client.setCaFile(m_tls->caFile());
    const QByteArray bytes = randomBytes(300 * 1024);

    const TFtpResult sent = client.upload(QString(), kFile, bytes);
    QVERIFY2(sent.ok(), qPrintable(sent.message));
    QVERIFY(sent.encrypted);
    QCOMPARE(ReadAll(m_tls->home() + u'/' + kFile), bytes);
    const TFtpResult received = client.download(QString(), kFile);
    QVERIFY2(received.ok(), qPrintable(received.message));
    QVERIFY(received.encrypted);
    QVERIFY(received.data == bytes);

    QVERIFY(m_tls->log().contains(QStringLiteral("<- AUTH TLS")));
    QVERIFY(m_tls->log().contains(QStringLiteral("<- PROT P")));
    QCOMPARE(warnings(), 0);
}

void TestFtpClient::untrustedCertificate_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("trustAuthority");
    // The certificate is for 127.0.0.1, signed by the test authority.
    QTest::newRow("unknown authority") << "127.0.0.1" << false;
    QTest::newRow("issued for another name") << "localhost" << true;
}

void TestFtpClient::untrustedCertificate()
{
    QFETCH(QString, host);
    QFETCH(bool, trustAuthority);
    TFtpClient client = clientFor(host + u':' + QString::number(m_tls->port()));
    if (trustAuthority)
        client.setCaFile(m_tls->caFile());
    const int sessions = m_tls->sessions();
    const qsizetype logins = m_tls->log().count(QStringLiteral("<- USER"));

    const TFtpResult result = client.download(QString(), kFile);
    QCOMPARE(result.failure, TFtpFailure::TlsNotTrusted);
    QVERIFY2(result.message.contains(QStringLiteral("not trusted")), qPrintable(result.message));
    QVERIFY(!result.encrypted);
    // One connection, no login on it, and no second try in plain.
    QCOMPARE(m_tls->sessions(), sessions + 1);
    QCOMPARE(m_tls->log().count(QStringLiteral("<- USER")), logins);
    QCOMPARE(warnings(), 0);
}

QTEST_GUILESS_MAIN(TestFtpClient)
#include "tst_ftpclient.moc"
