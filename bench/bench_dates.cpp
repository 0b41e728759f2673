// Date text parsing: the compiled short-date parser against QDate::fromString
// with the same pattern, over generated texts. The "speedup" counter is the
// baseline's time divided by ours, both measured in the same iterations.

#include "core/dates/datehelper.h"
#include "support/benchmain.h"

#include <QLocale>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <chrono>
#include <random>

namespace {

using Clock = std::chrono::steady_clock;

QStringList generateTexts(qsizetype count)
{
    std::mt19937 random(20260415);
    std::uniform_int_distribution<int> days(0, 70 * 365);
    const QDate first(1990, 1, 1);
    QStringList texts;
    texts.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        texts << kelvra::DateText(first.addDays(days(random)));
    return texts;
}

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

void BM_ParseDateText(benchmark::State &state)
{
    QLocale::setDefault(QLocale(QStringLiteral("it_IT")));
    const QStringList texts = generateTexts(state.range(0));
    const QString pattern = kelvra::ShortDatePattern();
    double ours = 0;
    double baseline = 0;
    for (auto _ : state) {
        qsizetype parsed = 0;
        const auto start = Clock::now();
        for (const QString &text : texts) {
            QDate date;
            parsed += kelvra::TryParseDate(text, date);
            benchmark::DoNotOptimize(date);
        }
        const auto middle = Clock::now();
        for (const QString &text : texts) {
            const QDate date = QDate::fromString(text, pattern);
            parsed -= date.isValid();
            benchmark::DoNotOptimize(date);
        }
        const auto end = Clock::now();
        if (parsed != 0)
            state.SkipWithError("the parsers disagree");
        ours += seconds(middle - start);
        baseline += seconds(end - middle);
        state.SetIterationTime(seconds(middle - start));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["speedup"] = baseline / ours;
    const double perText = 1e9 / double(state.iterations() * state.range(0));
    state.counters["ns_ours"] = ours * perText;
    state.counters["ns_qdate"] = baseline * perText;
}

} // namespace

BENCHMARK(BM_ParseDateText)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

KELVRA_BENCHMARK_MAIN()
