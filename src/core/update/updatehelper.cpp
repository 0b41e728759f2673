/*
 * Asks a server for the latest published version, compares it with the running one and offers the
 * download page when the answer is newer. An unforced check first has to win a random draw; then
 * request, comparison and dialog request follow in turn on the calling thread, and RunUpdateCheck
 * moves that whole sequence to a worker. The session's update state, guarded by its lock, carries
 * the replaceable draw and transport as well as the count of running checks that
 * WaitForUpdateChecks waits on.
 */
#include "core/update/updatehelper.h"

#include "core/app/deployment.h"
#include "core/app/loghelper.h"
#include "core/app/prompt.h"
#include "core/app/servertext.h"
#include "core/app/session.h"
#include "core/integration/urlhelper.h"
#include "core/lang/langhelper.h"
#include "core/net/httpclient.h"
#include "core/update/certvalidator.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutex>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QThread>
#include <QUrl>
#include <QWaitCondition>
#include <array>
#include <exception>

namespace kelvra {

namespace {

constexpr int kMaxHttpTimeoutMs = 3000;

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

// The trimmed body of a 2xx answer to a GET of `url`; empty, with a log line,
// on anything else.
QString fetchText(const QString &url)
{
    THttpTimeouts timeouts = HttpTimeouts();
    timeouts.idleMs = HttpTimeoutMs();
    THttpClient client(timeouts);
    TUpdateTransportForTests transport;
    {
        // The settings are copied out so that the lock is not held during the request, which can
        // last for seconds and would block other users of the state.
        TUpdateState &state = TSession::current().update();
        const QMutexLocker locker(&state.lock);
        transport = state.transport;
    }
    client.setConnectHost(transport.connectHost);
    client.addCaCertificates(transport.caCertificates);
    // Declared before the request, so that it outlives the reply.
    const TVornCertificateValidator validator(url);
    client.setCertificateCheck([&validator](QNetworkReply *reply) { validator.attach(reply); });

    THttpRequest request;
    request.url = QUrl(url);
    request.bodyLimit = VersionBodyLimit;
    request.pace = THttpPace::SmallAnswer;
    request.followRedirects = true;
    const THttpResponse answer = client.send(request);
    // A transport failure is tested before the status, so the two log lines tell a request that
    // failed from a server that answered outside 2xx.
    if (answer.failure != THttpFailure::None) {
        WriteLog(QStringLiteral("UpdateHelper: HTTP error: ") + answer.failureText,
                 TLogLevel::ERROR);
        return {};
    }
    if (!answer.ok()) {
        WriteLog(QStringLiteral("UpdateHelper: HTTP status ") + answer.statusText(),
                 TLogLevel::ERROR);
        return {};
    }
    // A byte order mark is skipped rather than read as part of the major.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(answer.body);
    return text.trimmed();
}

bool checkForUpdate(bool force, const QString &appVersionLabel, const QString &siteVersionLabel)
{
    // A forced check skips the draw altogether.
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
    // An out-of-range value is replaced, not clamped to the nearer bound: 0 becomes 3000, not 1.
    const int timeout = HttpTimeouts().idleMs;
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
    // Only the number of parts is put right here, not their content: "2.x" becomes "2.x.0", and
    // versionParts later reads the x as 0.
    if (parts.size() > 3)
        parts.resize(3);
    while (parts.size() < 3)
        parts << QStringLiteral("0");
    return parts.join(u'.');
}

TVersion CompareWithReceivedVersion(const QString &currentVersion, const QString &received)
{
    // Comparing numbers instead of text puts 1.10.0 above 1.9.5, since 10 > 9 decides at the minor
    // part. Equal versions are not new.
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
    // The function is copied under the lock and called after its release, so a replaced draw may
    // take its time or use the update state itself.
    std::function<int(int)> draw;
    {
        TUpdateState &state = TSession::current().update();
        const QMutexLocker locker(&state.lock);
        draw = state.draw;
    }
    // For n = 9 the draw gives 0 to 8 and only 7 counts as a hit.
    const int r = draw ? draw(n) : int(QRandomGenerator::global()->bounded(n));
    return r == n - 2;
}

void SetRandomDrawForTests(std::function<int(int)> draw)
{
    TUpdateState &state = TSession::current().update();
    const QMutexLocker locker(&state.lock);
    state.draw = std::move(draw);
}

QString VersionRequestUrl()
{
    // Plain concatenation: versionUrl must already end with whatever separates it from the file
    // name.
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
    // The thread counts itself out of the session it started in, which
    // waits for it before it ends.
    TUpdateState &state = TSession::current().update();
    {
        // Counted before the thread starts, so that a wait begun right after this call already
        // sees the check.
        const QMutexLocker locker(&state.lock);
        ++state.runningChecks;
    }
    QThread *thread = QThread::create([=, &state] {
        try {
            checkForUpdate(AForceCheck, appVersionLabel, siteVersionLabel);
        } catch (const std::exception &error) {
            WriteLog(QStringLiteral("Update check error: ") + QString::fromLocal8Bit(error.what()),
                     TLogLevel::ERROR);
        } catch (...) {
            WriteLog(QStringLiteral("Update check error: unknown failure"), TLogLevel::ERROR);
        }
        // Placed after the handlers so that a check ended by an exception is counted out too;
        // otherwise waiters would run into their time-out. Changing the count under the lock keeps
        // a waiter from missing the wake-up between its test and its sleep.
        const QMutexLocker locker(&state.lock);
        --state.runningChecks;
        state.checksDone.wakeAll();
    });
    thread->setObjectName(QStringLiteral("UpdateCheck"));
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

bool WaitForUpdateChecks(int timeoutMs)
{
    // One deadline covers the whole loop, so wake-ups that leave other checks running do not
    // extend the total wait.
    QDeadlineTimer deadline(timeoutMs);
    TUpdateState &state = TSession::current().update();
    const QMutexLocker locker(&state.lock);
    while (state.runningChecks > 0) {
        if (!state.checksDone.wait(&state.lock, deadline))
            return state.runningChecks == 0;
    }
    return true;
}

void ShowNewVersionDialog(const QString &version)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return;
    // Queued because the caller is usually the worker, while the question belongs on the
    // application's thread. The text is captured by value, as the caller's string may be gone when
    // the lambda runs.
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
    TUpdateState &state = TSession::current().update();
    const QMutexLocker locker(&state.lock);
    state.transport = transport;
}

} // namespace kelvra
