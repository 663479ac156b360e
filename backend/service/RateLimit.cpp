/*
 * Counts admitted calls in a fixed window, per address and overall; refused calls add nothing.
 */
#include "RateLimit.h"

namespace backend {

int RateLimit::take(const std::string& address, std::int64_t nowMs) {
    std::lock_guard lock(mutex_);
    if (nowMs - windowStart_ >= rule_.windowMs || nowMs < windowStart_) {
        windowStart_ = nowMs;
        overall_ = 0;
        perAddress_.clear();
    }
    // Rounds up, so with 1 ms left a refused caller gets 1, not 0.
    const int wait = static_cast<int>((windowStart_ + rule_.windowMs - nowMs + 999) / 1000);
    if (overall_ >= rule_.overall) return wait;
    int& mine = perAddress_[address];
    if (mine >= rule_.perAddress) return wait;
    ++mine;
    ++overall_;
    return 0;
}

}  // namespace backend
