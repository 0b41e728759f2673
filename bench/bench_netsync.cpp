// Sync of 100,000 tasks with an FTP server on this machine (the tests'
// pyftpdlib server), each against a baseline measured in the same run:
//  - Load: NetLoadFromFTP with a sync base (download, check, merge, local
//    file, list) vs a plain download of the same bytes (counter "ratio").
//  - Save: NetSaveToFTP with a sync base (local file, download, merge,
//    upload under another name, lock, check, rename) vs a plain upload of
//    the same bytes (counter "ratio").
//  - The same two with a WebDAV folder on the tests' Apache server: a load
//    vs a plain GET, a save (download, merge, conditional PUT) vs a plain
//    PUT of the same bytes.

#include "benchtasks.h"
#include "core/app/filehelper.h"
#include "core/app/loghelper.h"
#include "core/app/session.h"
#include "core/lang/langhelper.h"
#include "core/model/taskfile.h"
#include "core/model/undoredohelper.h"
#include "core/net/httpclient.h"
#include "core/sync/ftpclient.h"
#include "core/sync/netsync.h"
#include "core/sync/webdavtaskfile.h"
#include "webdavserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace kelvra;
using kelvra::test::WebDavTestServer;

namespace {

constexpr char kUser[] = "kelvra";
constexpr char kPassword[] = "bench-Pw-1";
constexpr char kDir[] = "studio";

// A home of its own and the FTP server, for the whole run.
struct TSyncBench
{
    QTemporaryDir folder;
    QProcess server;
    TFtpFields fields;

    bool start()
    {
        const QString home = folder.path();
        qputenv("HOME", home.toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (home + "/.config").toLocal8Bit());
        qputenv("XDG_DATA_HOME", (home + "/.local/share").toLocal8Bit());
        QDir().mkpath(home + "/Documents");
        QDir().mkpath(home + "/ftp/" + kDir);
        server.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(KELVRA_FTP_SERVER_SCRIPT), QStringLiteral("--home"),
                      home + "/ftp", QStringLiteral("--user"), kUser, QStringLiteral("--password"),
                      kPassword});
        if (!server.waitForStarted(10000))
            return false;
        while (!server.canReadLine()) {
            if (!server.waitForReadyRead(10000))
                return false;
        }
        const QByteArray line = server.readLine().trimmed();
        fields = {QStringLiteral("127.0.0.1:") + QString::fromLatin1(line.mid(5)),
                  QString::fromLatin1(kDir), kUser, kPassword};
        return line.startsWith("PORT ");
    }

    ~TSyncBench()
    {
        server.kill();
        server.waitForFinished(5000);
    }
};

TSyncBench &Bench()
{
    static TSyncBench bench;
    static const bool started = [] {
        QLocale::setDefault(QLocale(QStringLiteral("it_IT")));
        LoadEnglishMessages();
        return bench.start();
    }();
    if (!started)
        qFatal("the FTP server did not start");
    return bench;
}

// The server and this device share a list of `count` tasks and a base.
TTaskList sharedList(TSyncBench &bench, qsizetype count)
{
    TTaskList list = TaskListFromBytes(bench::GeneratedTaskFile(count, QDate::currentDate()));
    TFtpClient client;
    TTaskListHistory history;
    if (!NetSaveToFTP(client, bench.fields, {}, list, history))
        qFatal("the first save failed");
    return list;
}

void BM_NetLoad(benchmark::State &state)
{
    TSyncBench &bench = Bench();
    TTaskList list = sharedList(bench, state.range(0));
    TTaskListHistory history;
    TFtpClient client;
    client.setLogin(bench.fields.server, bench.fields.user, bench.fields.password);
    // A load downloads once and reads, merges and writes locally.
    bench::RunAgainstBaseline(
        state, 3.0,
        [&] {
            benchmark::DoNotOptimize(
                client.download(bench.fields.dir, QString::fromLatin1(RemoteTaskFileName)));
        },
        [&] {
            if (!NetLoadFromFTP(client, bench.fields, {}, list, history))
                state.SkipWithError("the load failed");
            history.clear();
        });
}

void BM_NetSave(benchmark::State &state)
{
    TSyncBench &bench = Bench();
    TTaskList list = sharedList(bench, state.range(0));
    const QByteArray bytes = TaskFileBytes(list);
    TTaskListHistory history;
    TFtpClient client;
    client.setLogin(bench.fields.server, bench.fields.user, bench.fields.password);
    // A save downloads, uploads, checks (a second download) and renames.
    bench::RunAgainstBaseline(
        state, 5.0,
        [&] {
            benchmark::DoNotOptimize(
                client.upload(bench.fields.dir, QStringLiteral("plain.tsv"), bytes));
        },
        [&] {
            if (!NetSaveToFTP(client, bench.fields, {}, list, history))
                state.SkipWithError("the save failed");
            history.clear();
        });
}

// The WebDAV server, for the whole run.
WebDavTestServer &Dav()
{
    static WebDavTestServer server;
    static const bool started = server.start();
    if (!started)
        qFatal("the WebDAV server did not start");
    return server;
}

// The WebDAV folder and this device share a list of `count` tasks and a
// base.
struct TDavShared
{
    explicit TDavShared(qsizetype count)
        : fields{Dav().folderUrl(QStringLiteral("studio")),
                 WebDavTestServer::user(),
                 WebDavTestServer::password(),
                 {}},
          list(TaskListFromBytes(bench::GeneratedTaskFile(count, QDate::currentDate()))),
          client(fields.user, fields.password)
    {
        if (!NetSaveToWebDav(fields, {}, list, history))
            qFatal("the first WebDAV save failed");
    }

    TWebDavFields fields;
    TTaskList list;
    TTaskListHistory history;
    THttpClient client; // for the baseline
};

void BM_NetLoadWebDav(benchmark::State &state)
{
    Bench(); // the home and the locale
    TDavShared shared(state.range(0));
    const QUrl file(shared.fields.url + QString::fromLatin1(RemoteTaskFileName));
    bench::RunAgainstBaseline(
        state, 3.0,
        [&] {
            benchmark::DoNotOptimize(shared.client.send("GET", file, {}, {}, TaskFileBodyLimit));
        },
        [&] {
            if (!NetLoadFromWebDav(shared.fields, {}, shared.list, shared.history))
                state.SkipWithError("the load failed");
            shared.history.clear();
        });
}

void BM_NetSaveWebDav(benchmark::State &state)
{
    Bench();
    TDavShared shared(state.range(0));
    const QByteArray bytes = TaskFileBytes(shared.list);
    const QUrl plain(shared.fields.url + QStringLiteral("plain.tsv"));
    bench::RunAgainstBaseline(
        state, 5.0, [&] { benchmark::DoNotOptimize(shared.client.send("PUT", plain, bytes)); },
        [&] {
            if (!NetSaveToWebDav(shared.fields, {}, shared.list, shared.history))
                state.SkipWithError("the save failed");
            shared.history.clear();
        });
}

} // namespace

BENCHMARK(BM_NetLoad)->Arg(100000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NetSave)->Arg(100000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NetLoadWebDav)
    ->Arg(100000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NetSaveWebDav)
    ->Arg(100000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The run's state, as the program keeps it.
    kelvra::TSession session;
    const kelvra::TSessionScope sessionScope(session);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
