#include <gtest/gtest.h>

#include <cmath>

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
