// The start and the exit of the real program as whole processes, on an X
// display of their own (Xvfb), at 1,000 to 1,000,000 generated tasks (see
// benchtasks.h). One iteration is one run: exec, wait until the start
// sequence has ended and the window takes keys again (its "startup end" log
// line), press Ctrl+Q as the user does (xdotool), wait for the process to end.
//
// Counters, medians over the runs:
//  - "responsive_ms": exec to responsive; goal 1,000 ms at 1,000,000 tasks.
//  - "exit_ms": Ctrl+Q to the end of the process (the save included); goal
//    500 ms at 1,000,000 tasks.
//  - "peak_mib": the process's peak resident memory; goal 200 MiB at
//    1,000,000 tasks.
//  - "bytes_per_task": the peak's growth per task over the 1,000-task run;
//    goal 200.
//  - "ratio" at 1,000 tasks: responsive time over the toolkit's own start of
//    an empty window plus the same 100 ms wait, measured in the same
//    iterations; goal 1.5.

#include "benchtasks.h"
#include "core/app/filehelper.h"
#include "core/app/session.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <csignal>
#include <optional>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace {

using namespace kelvra;

// Xvfb on a display it picks itself, for the whole run.
class TDisplay
{
public:
    bool start()
    {
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"),
                        QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
        if (!m_server.waitForStarted(10000))
            return false;
        QElapsedTimer waited;
        waited.start();
        while (!m_server.canReadLine() && waited.elapsed() < 20000)
            m_server.waitForReadyRead(200);
        const QByteArray number = m_server.readLine().trimmed();
        if (number.isEmpty())
            return false;
        m_name = ":" + number;
        return true;
    }
    ~TDisplay()
    {
        m_server.terminate();
        m_server.waitForFinished(5000);
    }
    QByteArray name() const { return m_name; }

private:
    QProcess m_server;
    QByteArray m_name;
};

TDisplay &Display()
{
    static TDisplay display;
    return display;
}

// A scratch home with the program's storage folder: the task file, and
// settings that skip the tutorial and keep every address on this machine.
class THome
{
public:
    explicit THome(qsizetype tasks) : m_tasks(tasks)
    {
        const QByteArray home = QFile::encodeName(m_dir.path());
        m_env = {"HOME=" + home,
                 "XDG_CONFIG_HOME=" + home + "/.config",
                 "XDG_DATA_HOME=" + home + "/.local/share",
                 "XDG_CACHE_HOME=" + home + "/.cache",
                 "XDG_RUNTIME_DIR=" + home + "/runtime",
                 "DISPLAY=" + Display().name(),
                 "QT_QPA_PLATFORM=xcb",
                 "LANG=C.UTF-8",
                 "DBUS_SESSION_BUS_ADDRESS=unix:path=" + home + "/no-bus",
                 "PATH=" + qgetenv("PATH")};
        QDir().mkpath(m_dir.path() + QStringLiteral("/runtime"));
        QFile::setPermissions(m_dir.path() + QStringLiteral("/runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("HOME", home);
        qputenv("XDG_CONFIG_HOME", home + "/.config");
        m_storage = StorageFolder();
        QDir().mkpath(m_storage);
        m_taskFile = bench::GeneratedTaskFile(tasks, QDate::currentDate());
        QFile ini(m_storage + QStringLiteral("/kelvra.ini"));
        m_ok = ini.open(QIODevice::WriteOnly) &&
               ini.write("[Settings]\r\nDontShowTutorial=1\r\n[Deployment]\r\n"
                         "VersionUrl=http://127.0.0.1:9/version\r\n"
                         "WizardUrl=http://127.0.0.1:9/wizard.csv\r\n") > 0;
    }

    bool ok() const { return m_ok; }
    const std::vector<QByteArray> &environment() const { return m_env; }
    QString logPath() const { return m_storage + QStringLiteral("/kelvra.log"); }

    // The same task file before every run, without the backups and log of
    // the runs before.
    bool reset() const
    {
        QDir storage(m_storage);
        for (const QString &name :
             storage.entryList({QStringLiteral("tasks_*.tsv"), QStringLiteral("kelvra.log*")}))
            storage.remove(name);
        QFile file(m_storage + QStringLiteral("/tasks.tsv"));
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               file.write(m_taskFile) == m_taskFile.size();
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    qsizetype m_tasks;
    std::vector<QByteArray> m_env;
    QString m_storage;
    QByteArray m_taskFile;
    bool m_ok = false;
};

std::optional<pid_t> Spawn(const char *program, const std::vector<QByteArray> &env,
                           const QByteArray &argument = {})
{
    std::vector<char *> envp;
    for (const QByteArray &entry : env)
        envp.push_back(const_cast<char *>(entry.constData()));
    envp.push_back(nullptr);
    std::vector<char *> argv{const_cast<char *>(program)};
    if (!argument.isEmpty())
        argv.push_back(const_cast<char *>(argument.constData()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program, nullptr, nullptr, argv.data(), envp.data()) != 0)
        return std::nullopt;
    return pid;
}

// Waits until the file holds one of the texts; false after `timeoutMs`.
bool WaitForText(const QString &path, const QList<QByteArray> &texts, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < timeoutMs) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray content = file.readAll();
            for (const QByteArray &text : texts) {
                if (content.contains(text))
                    return true;
            }
        }
        QThread::usleep(500);
    }
    return false;
}

QString Xdotool(const QStringList &arguments, const std::vector<QByteArray> &env)
{
    QProcess xdotool;
    QProcessEnvironment environment;
    for (const QByteArray &entry : env) {
        const qsizetype eq = entry.indexOf('=');
        environment.insert(QString::fromUtf8(entry.left(eq)), QString::fromUtf8(entry.mid(eq + 1)));
    }
    xdotool.setProcessEnvironment(environment);
    xdotool.start(QStringLiteral("xdotool"), arguments);
    xdotool.waitForFinished(30000);
    return QString::fromUtf8(xdotool.readAllStandardOutput()).trimmed();
}

double MsSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// One run of the empty window: exec to its "ready" file.
std::optional<double> EmptyWindowStart(const THome &home)
{
    const QByteArray ready = QFile::encodeName(home.path() + QStringLiteral("/ready"));
    QFile::remove(QFile::decodeName(ready));
    QElapsedTimer timer;
    timer.start();
    const std::optional<pid_t> pid = Spawn(KELVRA_EMPTY_WINDOW, home.environment(), ready);
    if (!pid)
        return std::nullopt;
    const bool shown = WaitForText(QFile::decodeName(ready), {"ready"}, 60000);
    const double ms = MsSince(timer);
    int status = 0;
    waitpid(*pid, &status, 0);
    return shown ? std::optional<double>(ms) : std::nullopt;
}

double g_peakAt1000 = 0;

// The program measured: the one of this build, or KELVRA_BENCH_PROGRAM (an
// older build kept for a comparison).
const QByteArray &Program()
{
    static const QByteArray program = qEnvironmentVariableIsSet("KELVRA_BENCH_PROGRAM")
                                          ? qgetenv("KELVRA_BENCH_PROGRAM")
                                          : QByteArray(KELVRA_PROGRAM);
    return program;
}

void BM_ProgramStart(benchmark::State &state)
{
    const qsizetype tasks = state.range(0);
    THome home(tasks);
    if (!home.ok()) {
        state.SkipWithError("cannot prepare the storage folder");
        return;
    }
    std::vector<double> responsive, exits, peaks, ratios;
    for (auto _ : state) {
        if (!home.reset()) {
            state.SkipWithError("cannot write the task file");
            return;
        }
        QElapsedTimer timer;
        timer.start();
        const std::optional<pid_t> pid = Spawn(Program().constData(), home.environment());
        if (!pid) {
            state.SkipWithError("cannot start the program");
            return;
        }
        const bool started =
            WaitForText(home.logPath(), {"...startup end", "...fine avvio"}, 300000);
        const double startMs = MsSince(timer);
        const QString window = Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--name"), QStringLiteral("^Kelvra")},
                                       home.environment())
                                   .section(u'\n', 0, 0);
        if (!started || window.isEmpty()) {
            ::kill(*pid, SIGKILL);
            waitpid(*pid, nullptr, 0);
            state.SkipWithError("the program did not start");
            return;
        }
        Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window},
                home.environment());
        Xdotool(
            {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("ctrl+q")},
            home.environment());
        QElapsedTimer exit;
        exit.start();
        int status = 0;
        rusage usage{};
        wait4(*pid, &status, 0, &usage);
        exits.push_back(MsSince(exit));
        responsive.push_back(startMs);
        peaks.push_back(double(usage.ru_maxrss) / 1024.0);
        state.SetIterationTime(startMs / 1000);
        if (tasks == 1000) {
            const std::optional<double> empty = EmptyWindowStart(home);
            if (empty)
                ratios.push_back(startMs / *empty);
        }
    }
    const double peak = bench::Median(peaks);
    state.counters["responsive_ms"] = bench::Median(responsive);
    state.counters["exit_ms"] = bench::Median(exits);
    state.counters["peak_mib"] = peak;
    if (tasks == 1000) {
        g_peakAt1000 = peak;
        state.counters["ratio"] = bench::Median(ratios);
        state.counters["goal_ratio"] = 1.5;
    } else if (g_peakAt1000 > 0) {
        state.counters["bytes_per_task"] =
            (peak - g_peakAt1000) * 1024 * 1024 / double(tasks - 1000);
        state.counters["goal_bytes_per_task"] = 200;
    }
    if (tasks >= 1000000) {
        state.counters["goal_responsive_ms"] = 1000;
        state.counters["goal_exit_ms"] = 500;
        state.counters["goal_peak_mib"] = 200;
    }
}

} // namespace

BENCHMARK(BM_ProgramStart)
    ->ArgName("tasks")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The run's state, as the program keeps it.
    kelvra::TSession session;
    const kelvra::TSessionScope sessionScope(session);
    if (!Display().start()) {
        fprintf(stderr, "bench_start: Xvfb did not start\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
