#include "engine/net/PendingAnswers.h"

#include <cstdio>

namespace engine::net {

PendingAnswers::PendingAnswers(double timeoutSeconds)
    : timeoutSeconds_(timeoutSeconds),
      timeout_(std::chrono::milliseconds(static_cast<std::int64_t>(timeoutSeconds * 1000))) {}

PendingAnswers::Ticket PendingAnswers::add(OnHttpAnswer onAnswer) {
    const Ticket t{nextId_++, Clock::now() + timeout_};
    waiting_.emplace(t.id, Waiting{std::move(onAnswer), t.deadline});
    return t;
}

void PendingAnswers::deliver(Answers answers) {
    // Collected first: a callback may send, which changes `waiting_`.
    std::vector<std::pair<OnHttpAnswer, HttpResponse>> due;
    const auto now = Clock::now();
    char timedOut[48];
    std::snprintf(timedOut, sizeof timedOut, "no answer within %g s", timeoutSeconds_);
    for (auto& [id, response] : answers) {
        auto it = waiting_.find(id);
        if (it == waiting_.end()) continue;   // answered as timed out already
        // A transport gives up just after the deadline; its "read failed" means the same thing.
        if (response.status == 0 && it->second.deadline <= now) response.error = timedOut;
        due.emplace_back(std::move(it->second.onAnswer), std::move(response));
        waiting_.erase(it);
    }
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        if (it->second.deadline <= now) {
            HttpResponse late;
            late.error = timedOut;
            due.emplace_back(std::move(it->second.onAnswer), std::move(late));
            it = waiting_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& [onAnswer, response] : due)
        if (onAnswer) onAnswer(response);
}

}  // namespace engine::net
