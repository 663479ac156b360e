/*
 * Pins down that the wait cache keeps one shared object for each exact float duration and never
 * moves or drops it. The tests compare addresses, since callers hold on to the returned
 * references. The cache is static, so its contents carry over from one test to the next within a
 * process.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "data/YieldInstructionCache.h"

TEST(YieldInstructionCache, OneWaitPerExactDuration) {
    const auto& a = YieldInstructionCache::WaitForSeconds(0.5f);
    const auto& b = YieldInstructionCache::WaitForSeconds(0.5f);
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(a.seconds(), 0.5f);

    const float next = std::nextafter(0.5f, 1.0f);   // 0.50000006
    const auto& c = YieldInstructionCache::WaitForSeconds(next);
    EXPECT_NE(&a, &c);
    EXPECT_EQ(c.seconds(), next);

    // Counted from the current size because earlier calls have already filled the shared cache.
    // Four literals name two new floats here, 0.3f and its next neighbour, hence the 2.
    const std::size_t size = YieldInstructionCache::size();
    YieldInstructionCache::WaitForSeconds(0.3f);
    YieldInstructionCache::WaitForSeconds(0.30000001f);   // the same float as 0.3f
    YieldInstructionCache::WaitForSeconds(std::nextafter(0.3f, 1.0f));
    EXPECT_EQ(YieldInstructionCache::size(), size + 2);
    EXPECT_EQ(&YieldInstructionCache::WaitForSeconds(0.5f), &a) << "entries are never dropped";
}

TEST(YieldInstructionCache, ComparerIsExact) {
    YieldInstructionCache::FloatComparer cmp;
    EXPECT_TRUE(cmp(0.1f, 0.1f));
    EXPECT_FALSE(cmp(0.1f, std::nextafter(0.1f, 1.0f)));
    EXPECT_EQ(cmp(2.0f), std::hash<float>{}(2.0f));
}

TEST(YieldInstructionCache, WaitsStayPutAndDistinctPastTheReservedBlock) {
    // More durations than the cache's own block holds: later ones come from the heap, and
    // every wait keeps its place and its duration through the rehashes.
    constexpr int kCount = 20000;
    std::vector<const engine::WaitForSeconds*> seen;
    seen.reserve(kCount);
    // Steps of 0.25 up to 5999.75 are exact in a float, so no two durations round to the same key.
    for (int i = 0; i < kCount; ++i) seen.push_back(&YieldInstructionCache::WaitForSeconds(1000.0f + 0.25f * i));
    for (int i = 0; i < kCount; i += 997) {
        const float s = 1000.0f + 0.25f * i;
        EXPECT_EQ(&YieldInstructionCache::WaitForSeconds(s), seen[static_cast<std::size_t>(i)]);
        EXPECT_EQ(seen[static_cast<std::size_t>(i)]->seconds(), s);
    }
}
