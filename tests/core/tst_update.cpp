#include "core/app/deployment.h"
#include "core/integration/urlhelper.h"
#include "core/lang/langhelper.h"
#include "core/net/networktimeouts.h"
#include "core/update/certvalidator.h"
#include "core/update/updatehelper.h"
#include "testsession.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace kelvra;
using namespace kelvra::test;

namespace {

const QString kVersionHost = QStringLiteral("version.kelvra.test");
const QString kDownloadSite = QStringLiteral("https://download.kelvra.test/get");

} // namespace

class TestUpdate : public QObject
{
    Q_OBJECT
    kelvra::test::TestSession m_session; // first: the members below are made in it

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void compareWithReceivedVersion_data();
    void compareWithReceivedVersion();
    void normalizeVersionText_data();
    void normalizeVersionText();
    void httpTimeoutMs_data();
    void httpTimeoutMs();

    void secureFailureReasons_data();
    void secureFailureReasons();
    void validatorDecision_data();
    void validatorDecision();
    void certificate_data();
    void certificate();
    void errorStatusAsksNothing();
    void redirectIsFollowed();
    void stallingServerIsGivenUp_data();
    void stallingServerIsGivenUp();
    void newerVersionQuestion_data();
    void newerVersionQuestion();
    void startCheckRunsOneTimeInNine_data();
    void startCheckRunsOneTimeInNine();

private:
    std::unique_ptr<LocalServer> serve(const QString &certificate, const QString &version,
                                       const QString &mode = QStringLiteral("serve"));
    void useVersionUrl(const QString &url);
    void runCheck(bool force);

    QTemporaryDir m_certificates;
    QList<QSslCertificate> m_ca;
    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<PromptRecorder> m_prompt;
    QStringList m_opened;
};

void TestUpdate::initTestCase()
{
    LoadEnglishMessages();
    QProcess make;
    make.start(QStringLiteral("bash"),
               {FixturePath(QStringLiteral("update/make-certs.sh")), m_certificates.path()});
    QVERIFY(make.waitForFinished(60000));
    QVERIFY2(make.exitCode() == 0, make.readAllStandardError().constData());

    QFile ca(m_certificates.filePath(QStringLiteral("ca.pem")));
    QVERIFY(ca.open(QIODevice::ReadOnly));
    m_ca = QSslCertificate::fromDevice(&ca, QSsl::Pem);
}

void TestUpdate::init()
{
    m_session.renew();
    SetUpdateTransportForTests({QStringLiteral("127.0.0.1"), m_ca});
    SetHttpTimeouts({2000});
    SetUrlOpener([this](const QUrl &url) {
        m_opened << url.toString();
        return true;
    });
    m_home = std::make_unique<TempHome>();
    m_prompt = std::make_unique<PromptRecorder>();
    m_opened.clear();
}

void TestUpdate::cleanup()
{
    QVERIFY(WaitForUpdateChecks(30000));
    // Lets the finished check threads free themselves.
    QTest::qWait(10);
    m_prompt.reset();
    m_home.reset();
}

std::unique_ptr<LocalServer> TestUpdate::serve(const QString &certificate, const QString &version,
                                               const QString &mode)
{
    const QString base = m_certificates.filePath(certificate);
    return LocalServer::start({FixturePath(QStringLiteral("update/https-server.py")),
                               QStringLiteral("{port}"), base + QStringLiteral(".pem"),
                               base + QStringLiteral(".key"), mode, version});
}

void TestUpdate::useVersionUrl(const QString &url)
{
    QDir().mkpath(m_home->storage());
    const QString ini = QStringLiteral("[Deployment]\r\nVersionUrl=%1\r\nVersionHost=%2\r\n"
                                       "VersionParentDomain=kelvra.test\r\nDownloadSite=%3\r\n")
                            .arg(url, kVersionHost, kDownloadSite);
    QVERIFY(WriteAll(m_home->storage() + QStringLiteral("/kelvra.ini"), ini.toUtf8()));
}

// Runs a check the way the window does, waits for its thread and lets the
// question it queued come up.
void TestUpdate::runCheck(bool force)
{
    RunUpdateCheck(force);
    QVERIFY(WaitForUpdateChecks(30000));
    QCoreApplication::processEvents();
}

void TestUpdate::compareWithReceivedVersion_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("received");
    QTest::addColumn<bool>("newer");
    QTest::addColumn<QList<int>>("parts");

    QTest::newRow("newer patch") << "2.1.0"
                                 << "2.1.1" << true << QList<int>{2, 1, 1};
    QTest::newRow("same") << "2.1.0"
                          << "2.1.0" << false << QList<int>{2, 1, 0};
    QTest::newRow("lower minor, higher patch") << "2.1.0"
                                               << "2.0.9" << false << QList<int>{2, 0, 9};
    QTest::newRow("older major, higher rest") << "2.1.0"
                                              << "1.9.9" << false << QList<int>{1, 9, 9};
    QTest::newRow("one part is major") << "2.9.9"
                                       << "3" << true << QList<int>{3, 0, 0};
    QTest::newRow("fourth part ignored") << "2.2.0"
                                         << "2.2.0.7" << false << QList<int>{2, 2, 0};
    QTest::newRow("fourth part of a newer one") << "2.1.0"
                                                << "2.2.0.7" << true << QList<int>{2, 2, 0};
    QTest::newRow("letter before the digits") << "0.0.0"
                                              << "v3.1.0" << true << QList<int>{0, 1, 0};
    QTest::newRow("letter makes a major 0") << "2.1.0"
                                            << "v3.1.0" << false << QList<int>{0, 1, 0};
    QTest::newRow("numbers, not text") << "2.9.0"
                                       << "2.10.0" << true << QList<int>{2, 10, 0};
    QTest::newRow("nothing received") << "0.1.0"
                                      << "" << false << QList<int>{0, 0, 0};
}

void TestUpdate::compareWithReceivedVersion()
{
    QFETCH(QString, current);
    QFETCH(QString, received);
    QFETCH(bool, newer);
    QFETCH(QList<int>, parts);

    const TVersion version = CompareWithReceivedVersion(current, received);
    QCOMPARE(version.Version, received);
    QCOMPARE(version.NewVersion, newer);
    QCOMPARE((QList<int>{version.Major, version.Minor, version.Patch}), parts);
}

void TestUpdate::normalizeVersionText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("normalized");

    QTest::newRow("three parts") << "2.1.0"
                                 << "2.1.0";
    QTest::newRow("trailing line break") << "2.1.1\r\n"
                                         << "2.1.1";
    QTest::newRow("two parts") << "2.1"
                               << "2.1.0";
    QTest::newRow("one part") << "3"
                              << "3.0.0";
    QTest::newRow("four parts") << "2.2.0.7"
                                << "2.2.0";
    QTest::newRow("empty") << ""
                           << "1.0.0";
    QTest::newRow("white space only") << " \t\n"
                                      << "1.0.0";
    QTest::newRow("letters kept as they are") << "v3"
                                              << "v3.0.0";
}

void TestUpdate::normalizeVersionText()
{
    QFETCH(QString, text);
    QFETCH(QString, normalized);
    QCOMPARE(NormalizeVersionText(text), normalized);
}

void TestUpdate::httpTimeoutMs_data()
{
    QTest::addColumn<int>("network");
    QTest::addColumn<int>("http");

    QTest::newRow("in range") << 500 << 500;
    QTest::newRow("upper bound") << 3000 << 3000;
    QTest::newRow("too long") << 3001 << 3000;
}

void TestUpdate::httpTimeoutMs()
{
    QFETCH(int, network);
    QFETCH(int, http);
    SetHttpTimeouts({network});
    QCOMPARE(HttpTimeoutMs(), http);
}

void TestUpdate::secureFailureReasons_data()
{
    using E = QSslError;
    QTest::addColumn<QList<QSslError::SslError>>("errors");
    QTest::addColumn<TSecureFailureReasons>("extra");
    QTest::addColumn<QString>("text");

    const TSecureFailureReasons none;
    QTest::newRow("nothing") << QList<E::SslError>{} << none << "none";
    QTest::newRow("name mismatch") << QList{E::HostNameMismatch} << none << "CertCNInvalid";
    QTest::newRow("not yet valid") << QList{E::CertificateNotYetValid} << none << "CertDateInvalid";
    QTest::newRow("issuer and trust")
        << QList{E::SelfSignedCertificate, E::SelfSignedCertificateInChain,
                 E::UnableToGetIssuerCertificate, E::CertificateUntrusted}
        << none << "InvalidCA";
    QTest::newRow("revocation not established")
        << QList{E::OcspTryLater} << none << "CertRevFailed";
    QTest::newRow("anything else")
        << QList{E::CertificateSignatureFailed, E::PathLengthExceeded} << none << "InvalidCert";
    QTest::newRow("in table order, once each")
        << QList{E::InvalidPurpose,
                 E::CertificateExpired,
                 E::HostNameMismatch,
                 E::HostNameMismatch,
                 E::SelfSignedCertificate,
                 E::CertificateRevoked,
                 E::CertificateSignatureFailed,
                 E::OcspStatusUnknown}
        << (TSecureFailureReason::CertNotAccepted | TSecureFailureReason::SecurityChannelError)
        << "CertRevFailed,InvalidCert,CertRevoked,InvalidCA,CertCNInvalid,CertDateInvalid,"
           "CertWrongUsage,SecurityChannelError,CertNotAccepted";
}

void TestUpdate::secureFailureReasons()
{
    QFETCH(QList<QSslError::SslError>, errors);
    QFETCH(TSecureFailureReasons, extra);
    QFETCH(QString, text);

    QList<QSslError> sslErrors;
    for (const QSslError::SslError error : errors)
        sslErrors << QSslError(error);
    QCOMPARE(SecureFailureReasonsText(SecureFailureReasonsFromSslErrors(sslErrors) | extra), text);
}

void TestUpdate::validatorDecision_data()
{
    using E = QSslError;
    QTest::addColumn<QString>("verifiedHost");
    QTest::addColumn<QList<QSslError::SslError>>("errors");
    QTest::addColumn<QString>("certificate");
    QTest::addColumn<bool>("alreadyAccepted");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("logged");

    const QString accepted =
        QStringLiteral("UpdateHelper: accepted version.kelvra.test certificate served for "
                       "kelvra.test");
    const QString rejected =
        QStringLiteral("UpdateHelper: certificate rejected for version.kelvra.test. Reasons: %1. "
                       "CertName: kelvra.test. Subject: CN=kelvra.test, O=Kelvra Test");
    QTest::newRow("name mismatch alone")
        << kVersionHost << QList{E::HostNameMismatch} << "parent" << false << true << accepted;
    QTest::newRow("and the wrong usage")
        << kVersionHost << QList{E::HostNameMismatch, E::InvalidPurpose} << "parent" << false
        << false << rejected.arg(QStringLiteral("CertCNInvalid,CertWrongUsage"));
    QTest::newRow("and revoked") << kVersionHost
                                 << QList{E::CertificateRevoked, E::HostNameMismatch} << "parent"
                                 << false << false
                                 << rejected.arg(QStringLiteral("CertRevoked,CertCNInvalid"));
    QTest::newRow("no reason given") << kVersionHost << QList<E::SslError>{} << "parent" << false
                                     << false << rejected.arg(QStringLiteral("none"));
    QTest::newRow("redirected to another host")
        << "elsewhere.test" << QList{E::HostNameMismatch} << "parent" << false << false
        << rejected.arg(QStringLiteral("CertCNInvalid"));
    QTest::newRow("already accepted stays so, silently")
        << kVersionHost << QList{E::UnableToGetLocalIssuerCertificate} << "unknownca" << true
        << true << QString();
}

void TestUpdate::validatorDecision()
{
    QFETCH(QString, verifiedHost);
    QFETCH(QList<QSslError::SslError>, errors);
    QFETCH(QString, certificate);
    QFETCH(bool, alreadyAccepted);
    QFETCH(bool, accepted);
    QFETCH(QString, logged);

    useVersionUrl(QStringLiteral("https://%1/versions/").arg(kVersionHost));
    const QList<QSslCertificate> certificates =
        QSslCertificate::fromPath(m_certificates.filePath(certificate + QStringLiteral(".pem")));
    QCOMPARE(certificates.size(), 1);
    QList<QSslError> sslErrors;
    for (const QSslError::SslError error : errors)
        sslErrors << QSslError(error, certificates[0]);

    const TVornCertificateValidator validator(VersionRequestUrl());
    QCOMPARE(validator.expectedHost(), kVersionHost);
    bool result = alreadyAccepted;
    validator.ValidateServerCertificate(verifiedHost, sslErrors, certificates[0], result);
    QCOMPARE(result, accepted);
    const QStringList lines =
        LogMessages(accepted ? QStringLiteral("INFO") : QStringLiteral("ERROR"));
    QCOMPARE(lines, logged.isEmpty() ? QStringList() : QStringList{logged});
}

void TestUpdate::certificate_data()
{
    QTest::addColumn<QString>("certificate");
    QTest::addColumn<QString>("host");
    // Empty when the certificate is taken; else the reasons the log gives.
    QTest::addColumn<QString>("reasons");
    QTest::addColumn<QString>("certName");

    QTest::newRow("valid for the version host")
        << "version" << kVersionHost << QString() << QString();
    QTest::newRow("parent domain served by the version host")
        << "parent" << kVersionHost << QString() << QString();
    QTest::newRow("parent domain served by another host") << "parent"
                                                          << "other.kelvra.test"
                                                          << "CertCNInvalid"
                                                          << "kelvra.test";
    QTest::newRow("another domain") << "other" << kVersionHost << "CertCNInvalid"
                                    << "elsewhere.test";
    QTest::newRow("expired, naming the parent domain")
        << "expired" << kVersionHost << "CertCNInvalid,CertDateInvalid"
        << "kelvra.test";
    QTest::newRow("unknown CA, naming the parent domain")
        << "unknownca" << kVersionHost << "InvalidCA,CertCNInvalid"
        << "kelvra.test";
    QTest::newRow("parent domain followed by a further label")
        << "prefixed" << kVersionHost << "CertCNInvalid"
        << "kelvra.test.attacker.test";
}

void TestUpdate::certificate()
{
    QFETCH(QString, certificate);
    QFETCH(QString, host);
    QFETCH(QString, reasons);
    QFETCH(QString, certName);

    const auto server = serve(certificate, QStringLiteral("9.9.9\\n"));
    QVERIFY(server);
    useVersionUrl(QStringLiteral("https://%1:%2/versions/").arg(host).arg(server->port()));
    runCheck(true);

    const QStringList info = LogMessages(QStringLiteral("INFO"));
    const QStringList errors = LogMessages(QStringLiteral("ERROR"));
    const bool parentDomain = certificate == QLatin1String("parent");
    if (reasons.isEmpty()) {
        QCOMPARE(errors, QStringList());
        QCOMPARE(info.contains(QStringLiteral("UpdateHelper: accepted version.kelvra.test "
                                              "certificate served for kelvra.test")),
                 parentDomain);
        QVERIFY(info.contains(QStringLiteral("Version found on site: 9.9.9")));
        QCOMPARE(m_prompt->questions.size(), 1);
        return;
    }
    QCOMPARE(errors.size(), 2);
    QCOMPARE(errors[0], QStringLiteral("UpdateHelper: certificate rejected for %1. Reasons: %2. "
                                       "CertName: %3. Subject: CN=%3, O=Kelvra Test")
                            .arg(host, reasons, certName));
    QVERIFY2(errors[1].startsWith(
                 QStringLiteral("UpdateHelper: HTTP error: The encrypted connection (TLS) to ")),
             qPrintable(errors[1]));
    QVERIFY(info.contains(QStringLiteral("Version found on site: ")));
    QVERIFY(!info.join(u'\n').contains(QStringLiteral("accepted")));
    QCOMPARE(m_prompt->questions, QStringList());
}

void TestUpdate::errorStatusAsksNothing()
{
    const auto server = serve(QStringLiteral("version"), QStringLiteral("9.9.9"));
    QVERIFY(server);
    useVersionUrl(QStringLiteral("https://%1:%2/missing/").arg(kVersionHost).arg(server->port()));
    runCheck(true);

    QCOMPARE(LogMessages(QStringLiteral("ERROR")),
             QStringList{QStringLiteral("UpdateHelper: HTTP status 404 Not Found")});
    QVERIFY(
        LogMessages(QStringLiteral("INFO")).contains(QStringLiteral("Version found on site: ")));
    QCOMPARE(m_prompt->questions, QStringList());
}

void TestUpdate::redirectIsFollowed()
{
    const auto server = serve(QStringLiteral("version"), QStringLiteral("9.9.9"));
    QVERIFY(server);
    useVersionUrl(QStringLiteral("https://%1:%2/moved/").arg(kVersionHost).arg(server->port()));
    runCheck(true);

    QCOMPARE(LogMessages(QStringLiteral("ERROR")), QStringList());
    QVERIFY(LogMessages(QStringLiteral("INFO"))
                .contains(QStringLiteral("Version found on site: 9.9.9")));
    QVERIFY(server->errorOutputUpTo(QStringLiteral("\"GET /versions/kelvra.latest"))
                .contains(QStringLiteral("\"GET /moved/kelvra.latest")));
}

void TestUpdate::stallingServerIsGivenUp_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("error");

    QTest::newRow("never answers") << "silent"
                                   << "versions"
                                   << " for 300 ms";
    QTest::newRow("dribbles for ever") << "serve"
                                       << "trickle"
                                       << " took longer than 900 ms";
    // Neither is held whole, nor written into the log or a question.
    QTest::newRow("100 MB") << "serve"
                            << "huge"
                            << "the answer is longer than 1024 bytes";
    QTest::newRow("never ends") << "serve"
                                << "endless"
                                << "the answer is longer than 1024 bytes";
}

void TestUpdate::stallingServerIsGivenUp()
{
    QFETCH(QString, mode);
    QFETCH(QString, path);
    QFETCH(QString, error);

    const auto server = serve(QStringLiteral("version"), QString(), mode);
    QVERIFY(server);
    useVersionUrl(
        QStringLiteral("https://%1:%2/%3/").arg(kVersionHost).arg(server->port()).arg(path));
    SetHttpTimeouts({300, 900});
    runCheck(true);

    const QStringList errors = LogMessages(QStringLiteral("ERROR"));
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.constFirst().startsWith(QStringLiteral("UpdateHelper: HTTP error: ")) &&
                 errors.constFirst().endsWith(error),
             qPrintable(errors.constFirst()));
    QVERIFY(
        LogMessages(QStringLiteral("INFO")).contains(QStringLiteral("Version found on site: ")));
    QCOMPARE(m_prompt->questions, QStringList());
}

void TestUpdate::newerVersionQuestion_data()
{
    QTest::addColumn<QString>("served");
    QTest::addColumn<TPromptAnswer>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("opened");

    const QString ask = QStringLiteral("Do you want to download new version on site : 9.9.9?");
    QTest::newRow("yes opens the download site")
        << "9.9.9\\r\\n"
        << TPromptAnswer::Yes << ask << QStringList{kDownloadSite};
    QTest::newRow("no") << "9.9.9" << TPromptAnswer::No << ask << QStringList{};
    QTest::newRow("cancel") << "9.9.9" << TPromptAnswer::Cancel << ask << QStringList{};
    QTest::newRow("same version asks nothing")
        << GetAppVersion() << TPromptAnswer::Yes << QString() << QStringList{};
    QTest::newRow("older version asks nothing")
        << "0.0.1" << TPromptAnswer::Yes << QString() << QStringList{};
}

void TestUpdate::newerVersionQuestion()
{
    QFETCH(QString, served);
    QFETCH(TPromptAnswer, answer);
    QFETCH(QString, question);
    QFETCH(QStringList, opened);

    const auto server = serve(QStringLiteral("version"), served);
    QVERIFY(server);
    useVersionUrl(QStringLiteral("https://%1:%2/versions/").arg(kVersionHost).arg(server->port()));
    m_prompt->answer = answer;
    runCheck(true);

    QCOMPARE(m_prompt->questions, question.isEmpty() ? QStringList() : QStringList{question});
    if (!question.isEmpty()) {
        QCOMPARE(m_prompt->questionDefaults, QList<TPromptAnswer>{TPromptAnswer::No});
        QVERIFY(m_prompt->questionsOnMainThread);
    }
    QCOMPARE(m_opened, opened);
    QCOMPARE(LogMessages(QStringLiteral("INFO")),
             (QStringList{QStringLiteral("App version: ") + GetAppVersion(),
                          QStringLiteral("Version found on site: ") +
                              QString(served).remove(QStringLiteral("\\r\\n"))}));
}

void TestUpdate::startCheckRunsOneTimeInNine_data()
{
    QTest::addColumn<bool>("force");
    QTest::addColumn<int>("draw");
    QTest::addColumn<bool>("runs");

    QTest::newRow("start, the one draw that runs") << false << 7 << true;
    QTest::newRow("start, lowest draw") << false << 0 << false;
    QTest::newRow("start, highest draw") << false << 8 << false;
    QTest::newRow("forced, any draw") << true << 0 << true;
}

void TestUpdate::startCheckRunsOneTimeInNine()
{
    QFETCH(bool, force);
    QFETCH(int, draw);
    QFETCH(bool, runs);

    const auto server = serve(QStringLiteral("version"), QStringLiteral("0.0.1"));
    QVERIFY(server);
    useVersionUrl(QStringLiteral("https://%1:%2/versions/").arg(kVersionHost).arg(server->port()));
    QList<int> drawsAskedFor;
    SetRandomDrawForTests([&drawsAskedFor, draw](int n) {
        drawsAskedFor << n;
        return draw;
    });
    runCheck(force);
    SetRandomDrawForTests({});

    QCOMPARE(drawsAskedFor, force ? QList<int>{} : QList<int>{9});
    QCOMPARE(LogLines().isEmpty(), !runs);
    // A request is looked for only as long as one is expected.
    const QString request = QStringLiteral("\"GET /versions/kelvra.latest");
    QCOMPARE((runs ? server->errorOutputUpTo(request) : server->errorOutput()).contains(request),
             runs);
}

QTEST_GUILESS_MAIN(TestUpdate)
#include "tst_update.moc"
