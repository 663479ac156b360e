#pragma once
// After every run: raise the player's "score" statistic (best survival, whole seconds) when the
// run beat it. Returns at once; the answers log what went wrong and nothing else.
#include "online/BackendClient.h"

namespace online {

inline constexpr const char* scoreStatistic = "score";

/// `runClock` is the finished run's clock in seconds; it is written truncated to an integer.
void submitScore(BackendClient& backend, float runClock);

}  // namespace online
