// The wait cache: a hit must allocate nothing. Every allocation of the program is counted by a
// replaced global operator new; the counters report allocations per wait.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "data/YieldInstructionCache.h"

namespace {
std::atomic<long> gAllocations{0};
}

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

/// The common case: a fixed wait (a flash of 0.1 s) asked for again and again.
void BM_WaitForSecondsHit(benchmark::State& state) {
    YieldInstructionCache::WaitForSeconds(0.1f);   // seen once
    const long before = gAllocations.load();
    for (auto _ : state) benchmark::DoNotOptimize(&YieldInstructionCache::WaitForSeconds(0.1f));
    state.counters["allocs/wait"] =
        benchmark::Counter(static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_WaitForSecondsHit);

/// Waits computed at run time: a few distinct durations in turn, all seen before.
void BM_WaitForSecondsHitAmongMany(benchmark::State& state) {
    float keys[64];
    for (int i = 0; i < 64; ++i) keys[i] = 0.05f * static_cast<float>(i + 1);
    for (float k : keys) YieldInstructionCache::WaitForSeconds(k);
    const long before = gAllocations.load();
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(&YieldInstructionCache::WaitForSeconds(keys[i++ & 63]));
    state.counters["allocs/wait"] =
        benchmark::Counter(static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_WaitForSecondsHitAmongMany);

/// A miss, for comparison: a duration never seen makes and stores a new wait.
void BM_WaitForSecondsMiss(benchmark::State& state) {
    float next = 1000.0f;
    const long before = gAllocations.load();
    for (auto _ : state) {
        next = std::nextafter(next, 2000.0f);
        benchmark::DoNotOptimize(&YieldInstructionCache::WaitForSeconds(next));
    }
    state.counters["allocs/wait"] =
        benchmark::Counter(static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_WaitForSecondsMiss)->Iterations(100000);

}  // namespace

BENCHMARK_MAIN();
