#pragma once
// How many calls of one kind (logins, sign-ups) this process takes in a window of time: so many
// from one address and so many in all. Kept in memory: it guards this process's own CPU and
// memory, which a password check spends whatever the store says.
//
//   RateLimit logins({.perAddress = 30, .overall = 200, .windowMs = 60'000});
//   if (int wait = logins.take(address, nowMs)) return tooMany(wait);
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace backend {

class RateLimit {
public:
    struct Rule {
        int perAddress = 30;
        int overall = 600;
        std::int64_t windowMs = 60'000;
    };
    explicit RateLimit(Rule rule) : rule_(rule) {}

    /// 0 when a call from `address` may go on (it is counted), else the seconds until it may.
    int take(const std::string& address, std::int64_t nowMs);

private:
    Rule rule_;
    std::mutex mutex_;
    std::int64_t windowStart_ = 0;
    int overall_ = 0;
    // Only calls the overall count let in make an entry, so it holds at most `overall` addresses.
    std::unordered_map<std::string, int> perAddress_;
};

}  // namespace backend
