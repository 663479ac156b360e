#pragma once
// The leaderboard's pages as this instance last read them, kept for a short while: the top of the
// board is what every menu asks for and changes seldom, so instances on one database read it
// from there once per while instead of once per request. A score or name written through this
// instance clears it; one written through another shows here within the time kept.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "Store.h"

namespace backend {

class BoardCache {
public:
    explicit BoardCache(std::int64_t keepMs) : keepMs_(keepMs) {}
    bool on() const { return keepMs_ > 0; }

    std::optional<std::vector<BoardEntry>> find(std::int64_t start, int max, std::int64_t nowMs);
    void keep(std::int64_t start, int max, std::vector<BoardEntry> page, std::int64_t nowMs);
    void clear();

private:
    static constexpr std::size_t maxPages = 256;
    struct Page {
        std::vector<BoardEntry> entries;
        std::int64_t readMs;
    };
    std::int64_t keepMs_;
    std::mutex mutex_;
    std::map<std::pair<std::int64_t, int>, Page> pages_;
};

}  // namespace backend
