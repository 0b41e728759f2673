#pragma once

// The main() of a benchmark program that needs no application object: the
// code it measures reaches the run's state, so it runs in a session, as the
// program does.
#include "core/app/session.h"

#include <benchmark/benchmark.h>

#define KELVRA_BENCHMARK_MAIN()                                                                    \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        kelvra::TSession session;                                                                  \
        const kelvra::TSessionScope sessionScope(session);                                         \
        benchmark::Initialize(&argc, argv);                                                        \
        if (benchmark::ReportUnrecognizedArguments(argc, argv))                                    \
            return 1;                                                                              \
        benchmark::RunSpecifiedBenchmarks();                                                       \
        benchmark::Shutdown();                                                                     \
        return 0;                                                                                  \
    }
