/*
 * Hands out one stored wait object per duration. The map's allocator draws on a static block
 * through take and give, and goes to the heap once a request no longer fits.
 */
#include "data/YieldInstructionCache.h"

#include <cstdint>

namespace {
// Bump allocation; what the map gives back (old bucket arrays) stays used. Thousands of
// durations fit before the heap is asked.
alignas(std::max_align_t) std::byte block[64 * 1024];
std::size_t used = 0;

bool inBlock(const void* p) {
    const auto* b = static_cast<const std::byte*>(p);
    return b >= block && b < block + sizeof block;
}
}  // namespace

void* YieldInstructionCache::take(std::size_t bytes, std::size_t align) {
    // Rounds up to a multiple of align: used 10 with align 8 gives 17 / 8 * 8 = 16.
    const std::size_t at = (used + align - 1) / align * align;
    if (at + bytes <= sizeof block) {
        used = at + bytes;
        return block + at;
    }
    return ::operator new(bytes);
}

void YieldInstructionCache::give(void* p, std::size_t) {
    // Only heap pieces may reach delete; block memory was never allocated by new.
    if (!inBlock(p)) ::operator delete(p);
}

YieldInstructionCache::Map& YieldInstructionCache::timeInterval() {
    static Map map = [] {
        Map m;
        m.reserve(256);
        return m;
    }();
    return map;
}

const engine::WaitForSeconds& YieldInstructionCache::WaitForSeconds(float seconds) {
    auto& map = timeInterval();
    auto it = map.find(seconds);
    if (it != map.end()) return it->second;
    // Map nodes stay in place when it rehashes, so references returned earlier remain valid.
    return map.emplace(seconds, engine::WaitForSeconds(seconds)).first->second;
}

std::size_t YieldInstructionCache::size() { return timeInterval().size(); }
