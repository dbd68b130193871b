#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

// A quick run only shows that every benchmark still works, as test.sh runs them: K7_BENCH_QUICK=1
// in the environment gives each benchmark one short iteration over small sizes, so its figures
// mean nothing. Read when the benchmarks register, before main.
inline bool QuickRun()
{
    static const bool quick = [] {
        const char* value = std::getenv("K7_BENCH_QUICK");
        return value != nullptr && std::strcmp(value, "1") == 0;
    }();
    return quick;
}

// The benchmark's own size, or the small one of a quick run.
template <typename T>
T BenchSize(T full, T quick)
{
    return QuickRun() ? quick : full;
}

// For ->MinTime(): the benchmark's own minimum in seconds; in a quick run one so short that the
// first iteration ends the benchmark.
inline double BenchMinTime(double seconds)
{
    return BenchSize(seconds, 1e-9);
}

// For ->Iterations(): the benchmark's own count, or the quick run's (one unless the benchmark needs
// more, such as an even number of passes that leaves its data as it found it).
inline benchmark::IterationCount BenchIterations(benchmark::IterationCount count,
                                                 benchmark::IterationCount quick = 1)
{
    return BenchSize(count, quick);
}
