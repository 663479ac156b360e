#pragma once
// Raise the player's "score" statistic (best survival, whole seconds) when the value posted beats
// it: after every run, and after each login. Returns at once; the answers log what went wrong
// and nothing else.
#include <functional>
#include <optional>

#include "online/BackendClient.h"

namespace online {

inline constexpr const char* scoreStatistic = "score";

/// `seconds` is written truncated to an integer (and to an int's range). `done`, when given, runs
/// once the answers are in, whatever they were.
void submitScore(BackendClient& backend, double seconds, std::function<void()> done = {});

/// The game's submissions, one at a time: each reads the board afresh before it writes, so two
/// posted close together (a login's and a run's) cannot land in the wrong order and lower it. A
/// value posted while one is out waits for it; of those waiting, only the largest is sent.
class ScorePoster {
public:
    explicit ScorePoster(BackendClient& backend) : backend_(backend) {}
    void post(double seconds);

private:
    void next();
    BackendClient& backend_;
    bool out_ = false;
    std::optional<double> waiting_;
};

}  // namespace online
