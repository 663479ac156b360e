#pragma once
// The callers waiting for HTTP answers, each with its deadline: the part of every transport that
// matches answers to callers and turns silence into a timeout. Logic thread only.
#include <chrono>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/net/HttpTransport.h"

namespace engine::net {

class PendingAnswers {
public:
    using Clock = std::chrono::steady_clock;
    using Answers = std::vector<std::pair<std::uint64_t, HttpResponse>>;

    explicit PendingAnswers(double timeoutSeconds);

    struct Ticket {
        std::uint64_t id;
        Clock::time_point deadline;
    };
    Ticket add(OnHttpAnswer onAnswer);
    /// Runs the callbacks of `answers` (those of callers still waiting) and of every caller whose
    /// deadline has passed; a later answer for a timed-out caller is dropped.
    void deliver(Answers answers);
    std::size_t size() const { return waiting_.size(); }
    std::chrono::milliseconds timeout() const { return timeout_; }

private:
    struct Waiting {
        OnHttpAnswer onAnswer;
        Clock::time_point deadline;
    };
    double timeoutSeconds_;
    std::chrono::milliseconds timeout_;
    std::uint64_t nextId_ = 1;
    std::map<std::uint64_t, Waiting> waiting_;
};

}  // namespace engine::net
