#pragma once
// Answers held back until a game time: what an offline client hands out, a short while after
// each request, as a player without a network would see them.
#include <cstddef>
#include <functional>
#include <vector>

namespace online {

class DelayedAnswers {
public:
    explicit DelayedAnswers(double delaySeconds) : delay_(delaySeconds) {}

    /// Due `delay` seconds after the game time of the last delivery.
    void post(std::function<void()> answer) { pending_.push_back({lastNow_ + delay_, std::move(answer)}); }
    /// Runs every due answer in the order posted; answers posted meanwhile wait for a later call.
    void deliver(double now);
    bool empty() const { return pending_.empty(); }
    std::size_t size() const { return pending_.size(); }

private:
    struct Pending {
        double due;
        std::function<void()> answer;
    };
    double delay_;
    double lastNow_ = 0;
    std::vector<Pending> pending_;
};

}  // namespace online
