/*
 * Asks a server for the latest published version, compares it with the running program's and, when
 * it is newer, offers the download site. RunUpdateCheck starts a worker thread that builds the
 * request, waits for the answer in a local event loop and reads three numbers from the text; the
 * question is queued back to the application's thread. A failed fetch gives an empty text, which
 * compares as 0.0.0. One mutex guards the test hooks and the count of running checks, on which
 * WaitForUpdateChecks sleeps.
 */
#include "update/updatehelper.h"

#include "app/deployment.h"
#include "app/loghelper.h"
#include "app/nettimeout.h"
#include "app/prompt.h"
#include "app/replybody.h"
#include "app/servertext.h"
#include "integration/urlhelper.h"
#include "lang/langhelper.h"
#include "update/certvalidator.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QSslConfiguration>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWaitCondition>
#include <array>
#include <exception>

namespace kelvra {

namespace {

constexpr int kMaxHttpTimeoutMs = 3000;

QMutex g_lock; // guards everything below
std::function<int(int)> g_draw;
TUpdateTransportForTests g_transport;
int g_runningChecks = 0;
QWaitCondition g_checksDone;

// Reads at most three parts and ignores the rest. A part must be a number as a whole: "2.1-rc.4"
// gives 2, 0, 4, because "1-rc" does not convert.
std::array<int, 3> versionParts(const QString &text)
{
    const QStringList parts = text.split(u'.');
    std::array<int, 3> numbers{};
    for (qsizetype i = 0; i < qsizetype(numbers.size()) && i < parts.size(); ++i) {
        bool ok = false;
        const int value = parts.at(i).toInt(&ok, 10);
        numbers[size_t(i)] = ok ? value : 0;
    }
    return numbers;
}

QNetworkRequest versionRequest(const QString &url, int timeout)
{
    QUrl address(url);
    QNetworkRequest request;
    TUpdateTransportForTests transport;
    {
        const QMutexLocker locker(&g_lock);
        transport = g_transport;
    }
    // The name to verify is taken from the address before its host is replaced; in the other order
    // the certificate would be checked against the substitute host.
    if (!transport.connectHost.isEmpty()) {
        request.setPeerVerifyName(address.host());
        address.setHost(transport.connectHost);
    }
    if (!transport.caCertificates.isEmpty()) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.addCaCertificates(transport.caCertificates);
        request.setSslConfiguration(ssl);
    }
    request.setUrl(address);
    // One time-out covers connecting, sending and every wait for data: the
    // transfer is given up when nothing moves for that long.
    request.setTransferTimeout(timeout);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    return request;
}

// The trimmed body of a 2xx answer to a GET of `url`; empty, with a log line,
// on anything else.
QString fetchText(const QString &url)
{
    // Declared before the manager so that it outlives the reply.
    const TVornCertificateValidator validator(url);
    QNetworkAccessManager manager;
    const int timeout = HttpTimeoutMs();
    QNetworkReply *reply = manager.get(versionRequest(url, timeout)); // the manager frees it
    validator.attach(reply);
    TReplyBody body(reply, VersionBodyLimit);
    // Qt's transfer time-out gives up when nothing moves for `timeout`; a
    // server that dribbles out bytes would hold the check for ever, so the
    // whole answer gets the time of connecting, sending and receiving.
    const int totalTimeout = 3 * timeout;
    bool stalled = false;
    bool tooLong = false;
    // Qt's transfer time-out and abort() both end the reply with this error, so tooLong has to be
    // tested before stalled further down.
    QObject::connect(reply, &QNetworkReply::errorOccurred, reply,
                     [&stalled](QNetworkReply::NetworkError error) {
                         stalled = stalled || error == QNetworkReply::OperationCanceledError;
                     });
    // With the longest time-out this allows 3 * 3000 = 9000 ms. The abort finishes the reply,
    // which in turn ends the loop.
    QTimer total;
    total.setSingleShot(true);
    QObject::connect(&total, &QTimer::timeout, reply, [&tooLong, reply] {
        tooLong = true;
        reply->abort();
    });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    total.start(totalTimeout);
    // A reply that is already finished would not emit the signal again, and the loop would never
    // quit.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    total.stop();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Looked at first, because Qt also reports a status such as 404 as a reply error; here the log
    // gets the number and the server's phrase.
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) {
        WriteLog(
            QStringLiteral("UpdateHelper: HTTP status %1 %2")
                .arg(status.toInt())
                .arg(ServerTextExcerpt(
                    reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray())),
            TLogLevel::ERROR);
        return {};
    }
    if (body.overLimit()) {
        WriteLog(QStringLiteral("UpdateHelper: HTTP error: ") + body.overLimitText(),
                 TLogLevel::ERROR);
        return {};
    }
    // A reply can end without an error and still have no HTTP status, for instance when the
    // address is a file.
    if (reply->error() != QNetworkReply::NoError || !status.isValid()) {
        // Only the time-outs cancel a reply.
        const QString reason =
            tooLong   ? QStringLiteral("the answer took longer than %1 ms").arg(totalTimeout)
            : stalled ? QStringLiteral("no answer from the server within %1 ms").arg(timeout)
            : reply->error() != QNetworkReply::NoError ? reply->errorString()
                                                       : QStringLiteral("not an HTTP answer");
        WriteLog(QStringLiteral("UpdateHelper: HTTP error: ") + reason, TLogLevel::ERROR);
        return {};
    }
    // A byte order mark is skipped rather than read as part of the major.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(body.take());
    return text.trimmed();
}

// The labels are parameters so that the worker thread can use copies made on the UI thread. The
// result does not wait for the user's answer, as the question is only queued.
bool checkForUpdate(bool force, const QString &appVersionLabel, const QString &siteVersionLabel)
{
    if (!force && !OneChanceIn(9))
        return false;
    const QString appVersion = GetAppVersion();
    WriteLog(appVersionLabel + appVersion, TLogLevel::INFO);
    TVersion version;
    FetchLatestVersion(VersionRequestUrl(), appVersion, version);
    WriteLog(siteVersionLabel + ServerTextExcerpt(version.Version), TLogLevel::INFO);
    if (version.NewVersion)
        ShowNewVersionDialog(version.Version);
    return version.NewVersion;
}

} // namespace

int HttpTimeoutMs()
{
    const int timeout = NetworkTimeoutMs();
    // Zero must not get through: Qt takes it as no transfer time-out.
    return timeout >= 1 && timeout <= kMaxHttpTimeoutMs ? timeout : kMaxHttpTimeoutMs;
}

QString GetAppVersion()
{
    return NormalizeVersionText(QStringLiteral(KELVRA_VERSION));
}

QString NormalizeVersionText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("1.0.0");
    QStringList parts = trimmed.split(u'.');
    if (parts.size() > 3)
        parts.resize(3);
    while (parts.size() < 3)
        parts << QStringLiteral("0");
    return parts.join(u'.');
}

TVersion CompareWithReceivedVersion(const QString &currentVersion, const QString &received)
{
    // Numbers are compared, not text: 1.10.0 is newer than 1.9.5, since 10 > 9 decides at the
    // second part.
    const std::array<int, 3> current = versionParts(currentVersion);
    const std::array<int, 3> site = versionParts(received);
    TVersion version;
    version.Version = received;
    // Lexicographic on (major, minor, patch).
    version.NewVersion = site > current;
    version.Major = site[0];
    version.Minor = site[1];
    version.Patch = site[2];
    return version;
}

bool OneChanceIn(int n)
{
    if (n < 1)
        return false;
    // Copied so that the function runs outside the lock; the mutex is not recursive, and a draw
    // that replaced itself would otherwise block.
    std::function<int(int)> draw;
    {
        const QMutexLocker locker(&g_lock);
        draw = g_draw;
    }
    const int r = draw ? draw(n) : int(QRandomGenerator::global()->bounded(n));
    return r == n - 2;
}

void SetRandomDrawForTests(std::function<int(int)> draw)
{
    const QMutexLocker locker(&g_lock);
    g_draw = std::move(draw);
}

QString VersionRequestUrl()
{
    // The parts are joined as they are, so the base address has to bring its own final slash.
    return Deployment().versionUrl + QStringLiteral("kelvra") + QStringLiteral(".latest");
}

void FetchLatestVersion(const QString &url, const QString &currentVersion, TVersion &version)
{
    version = CompareWithReceivedVersion(currentVersion, fetchText(url));
}

bool CheckForUpdate(bool force)
{
    return checkForUpdate(force, msgAppVersion, msgSiteVersion);
}

void RunUpdateCheck(bool AForceCheck)
{
    // The messages are read here, on the UI thread, which is the only one
    // that changes them.
    const QString appVersionLabel = msgAppVersion;
    const QString siteVersionLabel = msgSiteVersion;
    {
        // Counted here and not in the thread, so that a WaitForUpdateChecks right after this call
        // cannot miss a thread that has yet to run.
        const QMutexLocker locker(&g_lock);
        ++g_runningChecks;
    }
    QThread *thread = QThread::create([=] {
        // An exception that left the thread's function would end the whole program.
        try {
            checkForUpdate(AForceCheck, appVersionLabel, siteVersionLabel);
        } catch (const std::exception &error) {
            WriteLog(QStringLiteral("Update check error: ") + QString::fromLocal8Bit(error.what()),
                     TLogLevel::ERROR);
        } catch (...) {
            WriteLog(QStringLiteral("Update check error: unknown failure"), TLogLevel::ERROR);
        }
        // Reached after a caught exception too, so a failed check does not leave the count raised
        // and WaitForUpdateChecks waiting for its full time.
        const QMutexLocker locker(&g_lock);
        --g_runningChecks;
        g_checksDone.wakeAll();
    });
    thread->setObjectName(QStringLiteral("UpdateCheck"));
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

bool WaitForUpdateChecks(int timeoutMs)
{
    // One deadline for the whole wait: a check that ends and wakes the loop does not give the
    // others a fresh time-out.
    QDeadlineTimer deadline(timeoutMs);
    const QMutexLocker locker(&g_lock);
    // The wait releases the mutex while it sleeps, which lets the workers lower the count. After a
    // time-out the count is read once more, as the last check may have ended just then.
    while (g_runningChecks > 0) {
        if (!g_checksDone.wait(&g_lock, deadline))
            return g_runningChecks == 0;
    }
    return true;
}

void ShowNewVersionDialog(const QString &version)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return;
    // Queued even when the caller is on the application's thread. The version is captured by
    // value, because the caller's text may be gone when the question is shown.
    QMetaObject::invokeMethod(
        application,
        [version] {
            const QString question =
                msgDownloadNewVersion + QStringLiteral(" : ") + ServerTextExcerpt(version) + u'?';
            if (AskYesNoCancel(question, TPromptAnswer::No) == TPromptAnswer::Yes)
                OpenURL(Deployment().downloadSite);
        },
        Qt::QueuedConnection);
}

void SetUpdateTransportForTests(const TUpdateTransportForTests &transport)
{
    const QMutexLocker locker(&g_lock);
    g_transport = transport;
}

} // namespace kelvra
