#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>

// The test command gives every benchmark program a smoke run
// (bench/smoke-run.sh, which sets VANTELO_BENCH_SMOKE): each benchmark runs
// one iteration over a small workload, so that none stops working unseen.
// Nothing is timed or compared then.
inline bool SmokeRun()
{
    static const bool smoke = std::getenv("VANTELO_BENCH_SMOKE") != nullptr;
    return smoke;
}

// The workload of a measurement, or the smoke run's small one.
inline int Workload(int measured, int smoke)
{
    return SmokeRun() ? smoke : measured;
}

// Last in a registration (->Apply(OnceInSmokeRun)): one iteration in a smoke
// run, whatever iteration count or minimum time the registration asks for.
inline void OnceInSmokeRun(benchmark::internal::Benchmark* b)
{
    if (SmokeRun())
        b->Iterations(1);
}

// In place of ->MinTime(2.0), which rules out the smoke run's fixed single
// iteration: a measurement runs for at least two seconds.
inline void TwoSecondsOutsideSmokeRun(benchmark::internal::Benchmark* b)
{
    if (!SmokeRun())
        b->MinTime(2.0);
}
