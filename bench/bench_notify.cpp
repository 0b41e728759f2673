// The due-today notification runs after every command: it looks through the
// whole list for the open tasks due from today to the reminders' horizon.
// On a list read from a realistic task file (see benchtasks.h), of 100,000
// and 1,000,000 tasks:
//  - "ms": one NotifyDueTasksUntil (no notification service: the look
//    through the list only);
//  - "clock_reads": the reads of the program clock one call makes; goal 1,
//    as a read asks the system for the time zone;
//  - "ratio": its time over a pass that reads one field of every task, the
//    least a look at every task costs (no goal: it shows how close the look
//    comes to the memory it must read).

#include "benchtasks.h"
#include "core/app/clock.h"
#include "core/integration/notificationhelper.h"
#include "core/model/taskfile.h"
#include "support/benchmain.h"

#include <QLocale>
#include <atomic>
#include <benchmark/benchmark.h>

namespace {

using namespace kelvra;

void BM_DueTasksScan(benchmark::State &state)
{
    QLocale::setDefault(QLocale(QStringLiteral("it_IT")));
    const QDate today(2026, 12, 15);
    const TTaskList list = TaskListFromBytes(bench::GeneratedTaskFile(state.range(0), today));
    std::atomic<int> reads = 0;
    SetClockForTests([&reads, today] {
        ++reads;
        return QDateTime(today, QTime(9, 30));
    });
    const QDate horizon = today.addDays(3);
    // The first look parses the days the records then keep, as the first
    // refresh after loading does.
    NotifyDueTasksUntil(list, horizon);
    int calls = 0;
    reads = 0;
    bench::RunAgainstBaseline(
        state, 0,
        [&list] {
            qint64 statuses = 0;
            for (const TTaskItem &task : list)
                statuses += task.ImageIndex;
            benchmark::DoNotOptimize(statuses);
        },
        [&] {
            NotifyDueTasksUntil(list, horizon);
            ++calls;
        });
    SetClockForTests({});
    state.counters.erase("goal_ratio");
    state.counters["clock_reads"] = double(reads) / calls;
    state.counters["goal_clock_reads"] = 1;
}

} // namespace

BENCHMARK(BM_DueTasksScan)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

KELVRA_BENCHMARK_MAIN()
