// Task store costs, each against a baseline measured in the same run:
//  - Load: LoadTasksFromFile vs reading the file, decoding it and splitting
//    it into lines (counter "ratio" = load time / baseline time).
//  - Save: SaveTasksToFile vs writing the same bytes to a file and syncing it
//    (counter "ratio").
//  - SnapshotMemory: the bytes one TakeUndoSnapshot keeps allocated, per task
//    (counter "bytes_per_task"), counted by the global operator new below.
//  - ListMemory: the bytes a list read from a realistic task file (see
//    benchtasks.h) keeps allocated, per task, as malloc counts it plus the
//    slabs of its records and titles (counter "bytes_per_task"; goal 200).

#include "benchtasks.h"
#include "core/app/filehelper.h"
#include "core/app/session.h"
#include "core/dates/datehelper.h"
#include "core/lang/langhelper.h"
#include "core/model/slabs.h"
#include "core/model/taskfile.h"
#include "core/model/textencoding.h"
#include "core/model/undoredohelper.h"

#include <QFile>
#include <QLocale>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <unistd.h>
#include <vector>

// ---- Allocation counting: every allocation carries its size in front.

namespace {
std::atomic<long long> g_liveBytes{0};
std::atomic<long long> g_liveBlocks{0};
constexpr std::size_t kHeader = alignof(std::max_align_t);

void *countedAlloc(std::size_t size)
{
    void *raw = std::malloc(size + kHeader);
    if (!raw)
        throw std::bad_alloc();
    *static_cast<std::size_t *>(raw) = size;
    g_liveBytes += static_cast<long long>(size);
    ++g_liveBlocks;
    return static_cast<char *>(raw) + kHeader;
}

void countedFree(void *p) noexcept
{
    if (!p)
        return;
    void *raw = static_cast<char *>(p) - kHeader;
    g_liveBytes -= static_cast<long long>(*static_cast<std::size_t *>(raw));
    --g_liveBlocks;
    std::free(raw);
}
} // namespace

void *operator new(std::size_t size)
{
    return countedAlloc(size);
}
void *operator new[](std::size_t size)
{
    return countedAlloc(size);
}
void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    try {
        return countedAlloc(size);
    } catch (...) {
        return nullptr;
    }
}
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept
{
    return operator new(size, std::nothrow);
}
void operator delete(void *p) noexcept
{
    countedFree(p);
}
void operator delete[](void *p) noexcept
{
    countedFree(p);
}
void operator delete(void *p, std::size_t) noexcept
{
    countedFree(p);
}
void operator delete[](void *p, std::size_t) noexcept
{
    countedFree(p);
}

using namespace kelvra;

namespace {

// A list that looks like a real one: Italian titles, some accents, some start
// dates and recurrences.
TTaskList generatedList(int count)
{
    static const char16_t *const kinds[] = {u"Deposito memoria ex art. 183 c.p.c.",
                                            u"Udienza di precisazione delle conclusioni",
                                            u"Notifica atto di citazione",
                                            u"Termine per l'appello — sentenza n.",
                                            u"Comparsa conclusionale",
                                            u"Ricorso per cassazione: è tempestivo?"};
    TTaskList list;
    list.reserve(count);
    const TDateTime base = TDateTime::fromDate(QDate(2026, 1, 1));
    for (int i = 0; i < count; ++i) {
        TTaskItem item;
        item.InternalID = NextTaskID();
        item.ImageIndex = i % 6;
        item.Title = QString::fromUtf16(kinds[i % 6]) + u' ' + QString::number(i) +
                     QStringLiteral(" - causa Rossi c. Bianchi");
        item.DueDate = DateText(base.addDays(i % 700));
        if (i % 3 == 0)
            item.StartDate = DateText(base.addDays(i % 700 - 10));
        if (i % 6 == 5)
            item.Recurring = QStringLiteral("1m");
        list.append(std::move(item));
    }
    return list;
}

QString benchFolder()
{
    static QTemporaryDir dir;
    return dir.path();
}

void BM_Load(benchmark::State &state)
{
    const QString path = benchFolder() + QStringLiteral("/load.tsv");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) ||
            !file.write(TaskFileBytes(generatedList(int(state.range(0))))))
            state.SkipWithError("cannot write the task file");
    }
    bench::RunAgainstBaseline(
        state, 2.5,
        [&path] {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            const QString text = QStringDecoder(QStringDecoder::Utf8)(file.readAll());
            QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            benchmark::DoNotOptimize(lines);
        },
        [&path] {
            TTaskList list;
            TTaskListHistory history;
            LoadTasksFromFile(path, list, history);
            benchmark::DoNotOptimize(list);
        });
}

void BM_Save(benchmark::State &state)
{
    const TTaskList list = generatedList(int(state.range(0)));
    const QByteArray bytes = TaskFileBytes(list);
    const QString path = TaskFilePath();
    const QString plain = benchFolder() + QStringLiteral("/plain.tsv");
    bench::RunAgainstBaseline(
        state, 2.5,
        [&] {
            QFile file(plain);
            file.open(QIODevice::WriteOnly | QIODevice::Truncate);
            file.write(bytes);
            file.flush();
            ::fsync(file.handle());
        },
        [&] {
            if (!SaveTasksToFile(path, list))
                state.SkipWithError("save failed");
        });
}

void BM_SnapshotMemory(benchmark::State &state)
{
    const TTaskList list = generatedList(int(state.range(0)));
    long long retained = 0;
    for (auto _ : state) {
        TTaskListHistory history;
        history.reserve(1);
        const long long before = g_liveBytes;
        TakeUndoSnapshot(list, history);
        retained = g_liveBytes - before;
        benchmark::DoNotOptimize(history);
    }
    state.counters["bytes_per_task"] = double(retained) / double(list.count());
}

// Bytes malloc has handed out and not yet taken back, its own overhead per
// block included: the texts' buffers come from malloc directly, not through
// operator new.
long long MallocInUse()
{
    const struct mallinfo2 info = ::mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
}

// The same with the slabs the records and titles live in, which come
// straight from the system.
long long InUse()
{
    return MallocInUse() + static_cast<long long>(TSlabs::bytesInUse());
}

void BM_ListMemory(benchmark::State &state)
{
    const QByteArray bytes = bench::GeneratedTaskFile(state.range(0), QDate(2026, 12, 15));
    double perTask = 0;
    for (auto _ : state) {
        const long long before = InUse();
        const long long blocksBefore = g_liveBlocks;
        TTaskList list = TaskListFromBytes(bytes);
        // Without the size this file's operator new puts in front of each
        // of its blocks.
        const long long counting = (g_liveBlocks - blocksBefore) * static_cast<long long>(kHeader);
        perTask = double(InUse() - before - counting) / double(state.range(0));
        benchmark::DoNotOptimize(list);
    }
    state.counters["bytes_per_task"] = perTask;
    state.counters["goal_bytes_per_task"] = 200;
}

} // namespace

BENCHMARK(BM_Load)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(
    benchmark::kMillisecond);
BENCHMARK(BM_Save)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(
    benchmark::kMillisecond);
BENCHMARK(BM_SnapshotMemory)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListMemory)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The run's state, as the program keeps it.
    kelvra::TSession session;
    const kelvra::TSessionScope sessionScope(session);
    // Everything the store writes (backups, log) stays in a scratch home.
    const QByteArray home = QFile::encodeName(benchFolder());
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", home + "/.config");
    qputenv("XDG_DATA_HOME", home + "/.local/share");
    QLocale::setDefault(QLocale(QStringLiteral("it_IT")));
    LoadEnglishMessages();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
