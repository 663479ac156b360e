#pragma once
// Raise the player's "score" statistic (best survival, whole seconds) when the value posted beats
// it: after every run, and after each login. Returns at once; the answers log what went wrong
// and nothing else.
#include "online/BackendClient.h"

namespace online {

inline constexpr const char* scoreStatistic = "score";

/// `seconds` is written truncated to an integer (and to an int's range).
void submitScore(BackendClient& backend, double seconds);

}  // namespace online
