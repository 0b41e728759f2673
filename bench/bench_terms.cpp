// The term calculator behind `kelvra --terms`, over an in-memory grid of
// bases and offsets like the ones used to check the rule. The baseline is a
// plain copy of the same lines through the same kind of streams, so the
// "ratio" counter says how much the computation costs over reading and
// writing alone; items per second is the throughput in lines.

#include "core/dates/termcalculator.h"
#include "support/benchmain.h"

#include <QDate>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

std::string makeGrid(int lines)
{
    static const int offsets[] = {-400, -70, -40, -30, -20, -10, -1, 0, 1, 10, 20, 31, 60, 400};
    std::string grid;
    grid.reserve(size_t(lines) * 22);
    QDate day(2013, 1, 1);
    for (int i = 0; i < lines; ++i) {
        const int offset = offsets[i % std::size(offsets)];
        if (i % std::size(offsets) == 0)
            day = day.addDays(1);
        char line[40];
        std::snprintf(line, sizeof line, "%04d-%02d-%02d %d%s\n", day.year(), day.month(),
                      day.day(), offset, i % 3 == 0 ? " exempt" : "");
        grid += line;
    }
    return grid;
}

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

void copyLines(std::FILE *in, std::FILE *out)
{
    char block[1 << 16];
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, in)) > 0)
        std::fwrite(block, 1, got, out);
}

void BM_TermCalculator(benchmark::State &state)
{
    const int lines = int(state.range(0));
    const kelvra::TTermRule &rule =
        state.range(1) == 0 ? kelvra::LegalTermRule() : kelvra::SimpleTermRule();
    std::string grid = makeGrid(lines);
    std::FILE *sink = std::fopen("/dev/null", "w");
    double ours = 0;
    double baseline = 0;
    for (auto _ : state) {
        std::FILE *in = fmemopen(grid.data(), grid.size(), "r");
        auto start = Clock::now();
        benchmark::DoNotOptimize(kelvra::RunTermCalculator(in, sink, rule));
        ours += seconds(Clock::now() - start);
        std::fclose(in);

        in = fmemopen(grid.data(), grid.size(), "r");
        start = Clock::now();
        copyLines(in, sink);
        baseline += seconds(Clock::now() - start);
        std::fclose(in);
    }
    std::fclose(sink);
    state.SetItemsProcessed(state.iterations() * lines);
    state.counters["ratio"] = ours / baseline;
    state.counters["lines_per_s"] = double(state.iterations()) * lines / ours;
}

} // namespace

BENCHMARK(BM_TermCalculator)
    ->ArgsProduct({{1'000'000}, {0, 1}})
    ->ArgNames({"lines", "simple"})
    ->Unit(benchmark::kMillisecond);

KELVRA_BENCHMARK_MAIN()
