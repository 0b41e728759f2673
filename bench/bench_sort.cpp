// Sorting the task list: SortTaskList on 100,000 tasks (parsing each date text
// and reordering the list included) against std::sort of the same tasks whose
// keys were parsed beforehand. The "ratio" counter is the median of our time
// divided by the baseline's, both measured in the same iterations on the same
// input, shuffled anew for each iteration; goal 1.2. At 1,000 to 1,000,000 tasks, "growth" is the
// time per n log n against that at 1,000 tasks; goal 1.5. At 1,000,000, "growth_100k" is the same
// against 100,000 tasks.
//
// "parsed": 1 sorts task records whose dates an earlier sort or rebuild has
// parsed already (the records keep them), as every sort after the first;
// 0 sorts new records never parsed, as the first sort after loading a file.

#include "core/app/clock.h"
#include "core/dates/sorthelper.h"
#include "support/benchmain.h"

#include <QLocale>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <map>
#include <numeric>
#include <random>
#include <tuple>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace kelvra;

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

double Median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2),
                     values.end());
    return values[values.size() / 2];
}

// Tasks as a user's list holds them: dates over a few years (many shared),
// some start dates empty, titles that often share a beginning.
TTaskList generateTasks(qsizetype count)
{
    std::mt19937 random(20261015);
    std::uniform_int_distribution<int> days(0, 4 * 365);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> words(0, 9999);
    static const char *const kinds[] = {"Udienza", "Comparsa", "Memoria", "Replica", "Note"};
    const QDate first(2024, 1, 1);
    TTaskList list;
    list.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        TTaskItem task;
        task.InternalID = NextTaskID();
        task.Title = QString::fromLatin1(kinds[words(random) % 5]) + QStringLiteral(" causa ") +
                     QString::number(words(random));
        task.DueDate = DateText(first.addDays(days(random)));
        if (percent(random) >= 30)
            task.StartDate = DateText(first.addDays(days(random)));
        list.append(task);
    }
    return list;
}

// The task with texts of its own, none shared with the original.
TTaskItem newCopy(const TTaskItem &task)
{
    TTaskItem copy = task;
    copy.Title = TCompactText(task.Title.toString());
    const auto own = [](const TSharedText &text) {
        return TSharedText(QString(text.text().constData(), text.text().size()));
    };
    copy.DueDate = own(task.DueDate);
    copy.StartDate = own(task.StartDate);
    copy.Recurring = own(task.Recurring);
    return copy;
}

struct TKeyed
{
    qint64 date;
    const QString *title;
};

qint64 parsedKey(const QString &text, qint64 now)
{
    TDateTime value;
    return TryParseDateTime(text, value) ? value.msecs : now;
}

void BM_SortTasks(benchmark::State &state)
{
    QLocale::setDefault(QLocale(QStringLiteral("it_IT")));
    const qint32 column = qint32(state.range(0));
    const bool ascending = state.range(1) != 0;
    const TTaskList tasks = generateTasks(state.range(2));
    const bool parsedBefore = state.range(3) != 0;
    if (parsedBefore) {
        TTaskList warmUp = tasks;
        SortTaskList(warmUp, column, ascending);
    }

    // The baseline's keys, parsed once outside the measurement, its titles
    // as QStrings.
    const qint64 now = NowDateTime().msecs;
    std::vector<QString> titles;
    titles.reserve(size_t(tasks.count()));
    for (const TTaskItem &task : tasks)
        titles.push_back(task.Title.toString());
    std::vector<TKeyed> keyed;
    for (qsizetype i = 0; i < tasks.count(); ++i) {
        const TTaskItem &task = tasks.ref(i);
        const QString &date = column == SortByStartDate ? task.StartDate : task.DueDate;
        keyed.push_back({column == SortByTitle ? 0 : parsedKey(date, now), &titles[size_t(i)]});
    }
    auto less = [column, ascending](const TKeyed &l, const TKeyed &r) {
        if (column != SortByTitle && l.date != r.date)
            return ascending ? l.date < r.date : l.date > r.date;
        const int byTitle = QStringView(*l.title).compare(QStringView(*r.title));
        return column == SortByTitle && !ascending ? byTitle > 0 : byTitle < 0;
    };

    // Each iteration sorts the tasks in an order of its own, the same for
    // both sorts: sorting one input again and again lets the branch
    // predictor learn it, which makes a sort of a thousand look three times
    // faster than it is (and every growth from there look worse).
    std::mt19937 shuffler(4711);
    TTaskList::TArrangement order(size_t(tasks.count()));
    std::iota(order.begin(), order.end(), 0);
    std::vector<double> ours;
    std::vector<double> baseline;
    std::vector<double> ratios;
    for (auto _ : state) {
        std::shuffle(order.begin(), order.end(), shuffler);
        TTaskList list;
        if (parsedBefore) {
            // The records and their kept days, shared with a copy as the
            // window's rows and undo history share them.
            list = tasks;
            list.reorder(order);
        } else {
            // New records, their texts made one after the other in the
            // list's order, as a file's load makes them.
            list.reserve(tasks.count());
            for (const qint32 i : order)
                list.append(newCopy(tasks.ref(i)));
        }
        const TTaskList shared = list;
        std::vector<TKeyed> input;
        input.reserve(keyed.size());
        for (const qint32 i : order)
            input.push_back(keyed[size_t(i)]);
        const auto start = Clock::now();
        SortTaskList(list, column, ascending);
        const auto middle = Clock::now();
        std::sort(input.begin(), input.end(), less);
        const auto end = Clock::now();
        benchmark::DoNotOptimize(list);
        benchmark::DoNotOptimize(shared);
        benchmark::DoNotOptimize(input.data());
        if (*input.front().title != list.ref(0).Title)
            state.SkipWithError("the sorts disagree");
        ours.push_back(seconds(middle - start));
        baseline.push_back(seconds(end - middle));
        ratios.push_back(ours.back() / baseline.back());
        state.SetIterationTime(seconds(middle - start));
    }
    state.SetItemsProcessed(state.iterations() * state.range(2));
    const double oursMs = Median(ours) * 1e3;
    state.counters["ratio"] = Median(ratios);
    state.counters["goal_ratio"] = 1.2;
    state.counters["ms_ours"] = oursMs;
    state.counters["ms_baseline"] = Median(baseline) * 1e3;

    // Growth: the time per n log n against that of the same sort at 1,000
    // tasks, which runs first; n log n growth keeps it near 1. At 1,000,000
    // also against 100,000 ("growth_100k", no goal), where both lists are
    // far larger than the caches: a growth from 1,000 includes that of
    // memory that is no longer in the cache.
    static std::map<std::tuple<qint32, bool, bool, qint64>, double> perNLogNAt;
    const double n = double(state.range(2));
    const double perNLogN = oursMs / (n * std::log2(n));
    const auto key = [&](qint64 tasks) {
        return std::make_tuple(column, ascending, parsedBefore, tasks);
    };
    perNLogNAt[key(state.range(2))] = perNLogN;
    if (state.range(2) != 1000 && perNLogNAt.count(key(1000))) {
        state.counters["growth"] = perNLogN / perNLogNAt[key(1000)];
        state.counters["goal_growth"] = 1.5;
    }
    if (state.range(2) == 1000000 && perNLogNAt.count(key(100000)))
        state.counters["growth_100k"] = perNLogN / perNLogNAt[key(100000)];
}

} // namespace

BENCHMARK(BM_SortTasks)
    ->ArgNames({"column", "ascending", "tasks", "parsed"})
    ->ArgsProduct({{SortByDueDate, SortByStartDate, SortByTitle}, {1, 0}, {100000}, {1, 0}})
    ->ArgsProduct({{SortByDueDate, SortByTitle}, {1}, {1000, 10000, 1000000}, {1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

KELVRA_BENCHMARK_MAIN()
