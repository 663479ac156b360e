#pragma once
// Counts every allocation through operator new, so a benchmark can show that a hot path makes
// none. Include in exactly one file of a benchmark program (each program is one file here).
// Memory taken straight from malloc (Box2D's block allocators) is not seen.
#include <atomic>
#include <cstdlib>
#include <new>

namespace bench {
inline std::atomic<long long> allocations{0};
inline long long allocationCount() { return allocations.load(std::memory_order_relaxed); }
/// Heap allocations per call of `step` over `times` calls. Counted in a plain loop, outside the
/// benchmark's timed one, whose own bookkeeping may allocate.
template <class Fn>
double allocationsPerCall(int times, Fn&& step) {
    const long long before = allocationCount();
    for (int i = 0; i < times; ++i) step();
    return static_cast<double>(allocationCount() - before) / times;
}
}  // namespace bench

void* operator new(std::size_t n) {
    bench::allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
