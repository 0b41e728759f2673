#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <functional>

namespace kelvra {

// The result of one version check.
struct TVersion
{
    QString Version;         // the version text received, trimmed; empty when none
    bool NewVersion = false; // newer than the running program
    int Major = 0;
    int Minor = 0;
    int Patch = 0;
};

// The network time-out for the version request: the program-wide one when it
// lies between 1 and 3000 ms, 3000 otherwise.
int HttpTimeoutMs();

// The running program's version, "major.minor.patch".
QString GetAppVersion();

// Trims `text` and makes it three parts: "" gives "1.0.0", "2" gives
// "2.0.0", "2.1" gives "2.1.0", "2.1.0.7" gives "2.1.0".
QString NormalizeVersionText(const QString &text);

// Compares the received version text with the running one: each is read as
// three decimal parts, a missing or non-numeric part counting as 0.
TVersion CompareWithReceivedVersion(const QString &currentVersion, const QString &received);

// True on about one call in n: a draw from 0 to n - 1 that hits n - 2.
bool OneChanceIn(int n);
// Tests replace the draw: `draw(n)` returns a number from 0 to n - 1. An
// empty function restores the random one.
void SetRandomDrawForTests(std::function<int(int)> draw);

// The address asked for the latest version: the deployment's version base
// address followed by "kelvra.latest".
QString VersionRequestUrl();

// GETs `url` (time-outs of HttpTimeoutMs, redirects followed, certificates
// judged by TVornCertificateValidator) and fills `version` with the received
// text compared against `currentVersion`. Failures are logged at ERROR and
// leave an empty text, which is never newer. Blocks the calling thread with a
// local event loop: meant for the worker thread.
void FetchLatestVersion(const QString &url, const QString &currentVersion, TVersion &version);

// The whole check: unless forced, runs on one call in nine only. Logs the
// running and the published version, asks about a newer one through
// ShowNewVersionDialog and returns whether one was found.
bool CheckForUpdate(bool force);

// Runs CheckForUpdate on a thread of its own, which frees itself at the end,
// and returns at once. Whatever escapes the check is logged as
// "Update check error: …". Each call has its own thread and client.
void RunUpdateCheck(bool AForceCheck);

// Waits until no check started by RunUpdateCheck is running, at most
// `timeoutMs`; true when none is left. For the exit and for tests.
bool WaitForUpdateChecks(int timeoutMs);

// Queues the question "download the new version?" to the application's
// thread and returns at once. Yes opens the download site; No (the default
// button) and Cancel do nothing.
void ShowNewVersionDialog(const QString &version);

// Tests talk to a local server under the version host's name: the request
// connects to `connectHost` instead, still verifying the certificate against
// the name in the address, and trusts `caCertificates` besides the system's.
struct TUpdateTransportForTests
{
    QString connectHost;
    QList<QSslCertificate> caCertificates;
};
void SetUpdateTransportForTests(const TUpdateTransportForTests &transport);

} // namespace kelvra
