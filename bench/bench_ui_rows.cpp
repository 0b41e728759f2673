// Rebuilding the task list's rows: FillTaskRows over generated tasks (dates
// parsed, filters and styles computed, the row map written, the model reset
// under the search box's filter) against a plain loop over the same tasks
// that computes only the filter flags from dates parsed beforehand. Counter
// "ratio" = rebuild time / baseline time, both measured in the same
// iterations; the goal is at most 3.
//
// Three cases, by what the list's task records went through before:
//  - in_place: the same list again and again, as the filters and the search
//    rebuild it; every record's dates were parsed before.
//  - moved: two orders of the same records alternate, so at each rebuild
//    every index holds another record than at the one before, as after any
//    command (each ends with a sort); the dates were parsed before.
//  - moved_keeping_current: moved, with the row of one task (the current
//    one, which the window keeps current across the rebuild) noted as the
//    rows pass; the goal is the same as moved's.
//  - fresh: new records never parsed, as just after loading a file; the
//    rebuild pays every parse (no goal, for the record). The previous list
//    is kept alive until after the rebuild, so freeing it is not counted.
//
// BM_RebuildInView (no goal, for the record): the same rebuild seen through
// a list view like the window's, up to the view's new layout, in
// milliseconds per rebuild.
//
// BM_SearchRows: the search box's first letter, the rows whose texts hold
// an "r" found among every row (generated titles, records scattered in
// memory by a shuffle, as a sort leaves them), against a loop asking
// QString::contains of each searched text of each row. Counter "ratio" =
// search time / loop time; the goal is at most 0.5.

#include "benchtasks.h"
#include "core/app/clock.h"
#include "core/app/session.h"
#include "ui/tasklist/listviewhelper.h"
#include "ui/tasklist/tasklistmodel.h"
#include "ui/tasklist/taskrowdelegate.h"

#include <QApplication>
#include <QListView>
#include <QLocale>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <numeric>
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

// The start day of each task as the baseline uses it: today when it has none.
std::vector<qint64> startDaysOf(const TTaskList &list, qint64 today)
{
    std::vector<qint64> days(size_t(list.count()), today);
    for (qsizetype i = 0; i < list.count(); ++i)
        ParseDateDays(list.ref(i).StartDate, days[size_t(i)]);
    return days;
}

// The same records in a random order.
TTaskList shuffled(const TTaskList &list)
{
    TTaskList::TArrangement order(size_t(list.count()));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(20250311));
    TTaskList result = list;
    result.reorder(order);
    return result;
}

// New records with the same values.
TTaskList freshCopy(const TTaskList &list)
{
    TTaskList result;
    result.reserve(list.count());
    for (const TTaskItem &task : list)
        result.append(task);
    return result;
}

enum class TRecords { InPlace, Moved, MovedKeepingCurrent, Fresh };

void BM_RebuildRows(benchmark::State &state, TRecords records)
{
    QLocale::setDefault(QLocale(QStringLiteral("it_IT")));
    SetClockForTests([] { return QDateTime(Today, QTime(9, 30)); });
    const TTaskList list = generateTasks(state.range(0));
    const bool moved = records == TRecords::Moved || records == TRecords::MovedKeepingCurrent;
    const TTaskList other = moved ? shuffled(list) : TTaskList();
    const qint64 current = list.ref(list.count() / 2).InternalID;
    const bool showCompleted = false, showNotStarted = false;
    const qint32 colorFilter = -1;

    // The baseline's dates, parsed once before any timing.
    const qint64 today = NowDateTime().day();
    const std::vector<qint64> listStartDays = startDaysOf(list, today);
    const std::vector<qint64> otherStartDays = startDaysOf(other, today);

    TTaskListModel model;
    TTaskSearchFilter search;
    search.setRowsModel(&model);
    TRowMap rowMap;
    TRowMap plainRows;

    // Parse the dates of the records that are to be parsed before.
    if (records != TRecords::Fresh) {
        FillTaskRows(model, other, 0xFF000000, true, true, -1, rowMap);
        FillTaskRows(model, list, 0xFF000000, true, true, -1, rowMap);
    }

    bool useOther = false;
    TTaskList fresh;
    TTaskList previous;
    double ours = 0;
    double baseline = 0;
    for (auto _ : state) {
        useOther = moved && !useOther;
        if (records == TRecords::Fresh) {
            previous = std::move(fresh);
            fresh = freshCopy(list);
        }
        const TTaskList &tasks = records == TRecords::Fresh ? fresh : useOther ? other : list;
        const std::vector<qint64> &startDays = useOther ? otherStartDays : listStartDays;
        const auto start = Clock::now();
        if (records == TRecords::MovedKeepingCurrent)
            model.KeepRowOf(current);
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
    // Fresh records are on record only: their rebuild pays every parse.
    if (records != TRecords::Fresh)
        state.counters["goal_ratio"] = 3;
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

void BM_SearchRows(benchmark::State &state)
{
    QLocale::setDefault(QLocale(QStringLiteral("it_IT")));
    std::mt19937 random(20250312);
    TTaskList titled;
    for (TTaskItem task : generateTasks(state.range(0))) {
        task.Title = bench::GeneratedTitle(random);
        titled.append(task);
    }
    const TTaskList list = shuffled(titled);
    titled.clear();
    TTaskListModel model;
    TRowMap rowMap;
    FillTaskRows(model, list, 0xFF000000, true, true, -1, rowMap);
    const QString text = QStringLiteral("r");
    std::vector<int> plain, found;
    bench::RunAgainstBaseline(
        state, 0.5,
        [&] {
            plain.clear();
            for (int r = 0; r < model.count(); ++r) {
                const TTaskItem &task = model.taskOfRow(r);
                const auto qtContains = [&text](auto title) {
                    return title.contains(text, Qt::CaseInsensitive);
                };
                if (task.Title.visit(qtContains) ||
                    task.DueDate.text().contains(text, Qt::CaseInsensitive) ||
                    task.StartDate.text().contains(text, Qt::CaseInsensitive) ||
                    task.Recurring.text().contains(text, Qt::CaseInsensitive))
                    plain.push_back(r);
            }
            benchmark::DoNotOptimize(plain.data());
        },
        [&] {
            found = model.rowsFound(TSearchMatcher(text));
            benchmark::DoNotOptimize(found.data());
        });
    if (found != plain)
        state.SkipWithError("the search and the plain loop disagree");
    state.counters["rows"] = double(found.size());
}

} // namespace

BENCHMARK(BM_RebuildInView)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The run's state, as the program keeps it.
    kelvra::TSession session;
    const kelvra::TSessionScope sessionScope(session);
    // The view needs an application; no screen is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (const auto &[name, records] :
         {std::pair{"BM_RebuildRows/in_place", TRecords::InPlace},
          {"BM_RebuildRows/moved", TRecords::Moved},
          {"BM_RebuildRows/moved_keeping_current", TRecords::MovedKeepingCurrent},
          {"BM_RebuildRows/fresh", TRecords::Fresh}}) {
        benchmark::RegisterBenchmark(name, BM_RebuildRows, records)
            ->ArgName("tasks")
            ->Arg(1000)
            ->Arg(100000)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("BM_SearchRows", BM_SearchRows)
        ->ArgName("tasks")
        ->Arg(100000)
        ->Arg(1000000)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
