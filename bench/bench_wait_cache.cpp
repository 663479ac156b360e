// The wait cache: a hit must allocate nothing. Every allocation of the program is counted by a
// replaced global operator new; the counters report allocations per wait.
#include <benchmark/benchmark.h>

#include <cmath>

#include "data/YieldInstructionCache.h"

#include "AllocationCounter.h"


namespace {

/// The common case: a fixed wait (a flash of 0.1 s) asked for again and again.
void BM_WaitForSecondsHit(benchmark::State& state) {
    YieldInstructionCache::WaitForSeconds(0.1f);   // seen once
    const long long before = bench::allocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(&YieldInstructionCache::WaitForSeconds(0.1f));
    state.counters["allocs/wait"] =
        benchmark::Counter(static_cast<double>(bench::allocationCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_WaitForSecondsHit);

/// Waits computed at run time: a few distinct durations in turn, all seen before.
void BM_WaitForSecondsHitAmongMany(benchmark::State& state) {
    float keys[64];
    for (int i = 0; i < 64; ++i) keys[i] = 0.05f * static_cast<float>(i + 1);
    for (float k : keys) YieldInstructionCache::WaitForSeconds(k);
    const long long before = bench::allocationCount();
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(&YieldInstructionCache::WaitForSeconds(keys[i++ & 63]));
    state.counters["allocs/wait"] =
        benchmark::Counter(static_cast<double>(bench::allocationCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_WaitForSecondsHitAmongMany);

/// A miss, for comparison: a duration never seen makes and stores a new wait.
void BM_WaitForSecondsMiss(benchmark::State& state) {
    float next = 1000.0f;
    const long long before = bench::allocationCount();
    for (auto _ : state) {
        next = std::nextafter(next, 2000.0f);
        benchmark::DoNotOptimize(&YieldInstructionCache::WaitForSeconds(next));
    }
    state.counters["allocs/wait"] =
        benchmark::Counter(static_cast<double>(bench::allocationCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_WaitForSecondsMiss)->Iterations(100000);

}  // namespace

BENCHMARK_MAIN();
