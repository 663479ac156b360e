/*
 * Moves the due answers out of the queue before running them, since an answer may post again and
 * so change the queue mid-loop.
 */
#include "online/DelayedAnswers.h"

#include <utility>

namespace online {

void DelayedAnswers::deliver(double now) {
    lastNow_ = now;
    std::vector<std::function<void()>> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->due <= now) {
            due.push_back(std::move(it->answer));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& answer : due) answer();
}

}  // namespace online
