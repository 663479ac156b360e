/*
 * Guards a small map of leaderboard pages with one mutex; find() returns copies, so callers hold
 * no reference into it.
 */
#include "BoardCache.h"

namespace backend {

std::optional<std::vector<BoardEntry>> BoardCache::find(std::int64_t start, int max, std::int64_t nowMs) {
    std::lock_guard lock(mutex_);
    auto it = pages_.find({start, max});
    // With keepMs_ 1000, a page read at 5000 serves from 5000 to 5999; a clock set back also
    // misses.
    if (it == pages_.end() || nowMs - it->second.readMs >= keepMs_ || nowMs < it->second.readMs) return std::nullopt;
    return it->second.entries;
}

void BoardCache::keep(std::int64_t start, int max, std::vector<BoardEntry> page, std::int64_t nowMs) {
    std::lock_guard lock(mutex_);
    if (pages_.size() >= maxPages) pages_.clear();   // deep pages asked at random: start afresh
    pages_[{start, max}] = Page{std::move(page), nowMs};
}

void BoardCache::clear() {
    std::lock_guard lock(mutex_);
    pages_.clear();
}

}  // namespace backend
