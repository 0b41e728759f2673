// Rebuilding the task list's rows: FillTaskRows over generated tasks (dates
// parsed, filters and styles computed, the row map written, the model reset
// under the search box's filter) against a plain loop over the same tasks
// that computes only the filter flags from dates parsed beforehand. Counter
// "ratio" = rebuild time / baseline time, both measured in the same
// iterations; the goal is at most 3.
//
// Second argument: 1 rebuilds the same list again and again, as the filters,
// the search and most commands do (a task record that stays at its index
// keeps its parsed dates); 0 alternates two equal lists of distinct records,
// so every date is parsed at every rebuild, as after loading a file or a
// sort that moves every task.
//
// BM_RebuildInView (no goal, for the record): the same rebuild seen through
// a list view like the window's, up to the view's new layout, in
// milliseconds per rebuild.

#include "app/clock.h"
#include "listviewhelper.h"
#include "tasklistmodel.h"
#include "taskrowdelegate.h"

#include <QApplication>
#include <QListView>
#include <QLocale>
#include <benchmark/benchmark.h>
#include <chrono>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace kelvra;

const QDate Today(2025, 3, 10);

// Statuses evenly spread; due dates within a year either side of today; a
// quarter of the tasks with a start date, a tenth recurring.
TTaskList generateTasks(qsizetype count)
{
    std::mt19937 random(20250310);
    std::uniform_int_distribution<int> status(0, 5), due(-365, 365), start(-60, 60), pick(0, 99);
    TTaskList list;
    list.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        TTaskItem task;
        task.InternalID = i + 1;
        task.ImageIndex = status(random);
        task.Title = QStringLiteral("Task number %1").arg(i);
        task.DueDate = DateText(Today.addDays(due(random)));
        if (pick(random) < 25)
            task.StartDate = DateText(Today.addDays(start(random)));
        if (pick(random) < 10)
            task.Recurring = QStringLiteral("2w");
        list.append(task);
    }
    return list;
}

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

void BM_RebuildRows(benchmark::State &state)
{
    QLocale::setDefault(QLocale(QStringLiteral("it_IT")));
    SetClockForTests([] { return QDateTime(Today, QTime(9, 30)); });
    const TTaskList list = generateTasks(state.range(0));
    const TTaskList twin = generateTasks(state.range(0));
    const bool sameRecords = state.range(1) != 0;
    bool useTwin = false;
    const bool showCompleted = false, showNotStarted = false;
    const qint32 colorFilter = -1;

    // The baseline's dates, parsed once before any timing (the twin's are
    // the same).
    const qint64 today = NowDateTime().day();
    std::vector<qint64> startDays(size_t(list.count()), 0);
    for (qsizetype i = 0; i < list.count(); ++i) {
        qint64 days = today;
        ParseDateDays(list.ref(i).StartDate, days);
        startDays[size_t(i)] = days;
    }

    TTaskListModel model;
    TTaskSearchFilter search;
    search.setRowsModel(&model);
    TRowMap rowMap;
    TRowMap plainRows;

    double ours = 0;
    double baseline = 0;
    for (auto _ : state) {
        useTwin = !sameRecords && !useTwin;
        const TTaskList &tasks = useTwin ? twin : list;
        const auto start = Clock::now();
        FillTaskRows(model, tasks, 0xFF000000, showCompleted, showNotStarted, colorFilter, rowMap);
        benchmark::DoNotOptimize(search.rowCount());
        const auto middle = Clock::now();
        plainRows.clear();
        plainRows.reserve(tasks.count());
        for (qint32 i = 0; i < qint32(tasks.count()); ++i) {
            const TTaskItem &task = tasks.ref(i);
            const bool completed = task.ImageIndex == TaskStatus::Completed;
            const bool notStarted = !task.StartDate.isEmpty() && today < startDays[size_t(i)];
            if ((completed && !showCompleted) || (notStarted && !showNotStarted) ||
                (colorFilter >= 0 && colorFilter != task.ImageIndex))
                continue;
            plainRows.append(i);
        }
        benchmark::DoNotOptimize(plainRows.data());
        const auto end = Clock::now();
        if (plainRows != rowMap)
            state.SkipWithError("the rebuild and the plain loop disagree");
        ours += seconds(middle - start);
        baseline += seconds(end - middle);
        state.SetIterationTime(seconds(middle - start));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["ratio"] = ours / baseline;
    const double perTask = 1e9 / double(state.iterations() * state.range(0));
    state.counters["ns_rebuild"] = ours * perTask;
    state.counters["ns_plain"] = baseline * perTask;
    state.counters["rows"] = double(rowMap.count());
    SetClockForTests({});
}

void BM_RebuildInView(benchmark::State &state)
{
    QLocale::setDefault(QLocale(QStringLiteral("it_IT")));
    SetClockForTests([] { return QDateTime(Today, QTime(9, 30)); });
    const TTaskList list = generateTasks(state.range(0));
    TTaskListModel model;
    TTaskSearchFilter search;
    search.setRowsModel(&model);
    TTaskRowDelegate painter;
    QListView view;
    view.setUniformItemSizes(true);
    view.setModel(&search);
    view.setItemDelegate(&painter);
    view.resize(387, 370);
    TRowMap rowMap;
    for (auto _ : state) {
        FillTaskRows(model, list, 0xFF000000, false, false, -1, rowMap);
        view.doItemsLayout();
        benchmark::DoNotOptimize(view.visualRect(search.index(0, 0)));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    SetClockForTests({});
}

} // namespace

BENCHMARK(BM_RebuildRows)
    ->ArgsProduct({{1000, 100000}, {1, 0}})
    ->ArgNames({"tasks", "same"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildInView)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The view needs an application; no screen is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
