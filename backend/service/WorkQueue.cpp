/*
 * Workers take jobs in the order posted from a deque that one mutex guards together with the
 * finishing flag. Posting wakes one worker; finishing raises the flag, wakes them all and joins
 * them once the deque is drained.
 */
#include "WorkQueue.h"

namespace backend {

WorkQueue::WorkQueue(int threads, std::size_t maxQueued) : maxQueued_(maxQueued) {
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

bool WorkQueue::post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (finishing_ || jobs_.size() >= maxQueued_) return false;
        jobs_.push_back(std::move(job));
    }
    ready_.notify_one();
    return true;
}

void WorkQueue::finish() {
    {
        std::lock_guard lock(mutex_);
        if (finishing_ && threads_.empty()) return;
        finishing_ = true;
    }
    ready_.notify_all();
    for (auto& t : threads_)
        if (t.joinable()) t.join();
    threads_.clear();
}

std::size_t WorkQueue::queued() {
    std::lock_guard lock(mutex_);
    return jobs_.size();
}

void WorkQueue::work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [this] { return finishing_ || !jobs_.empty(); });
            if (jobs_.empty()) return;   // finishing, and nothing left
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs outside the lock, so a long job holds up neither post nor the other workers.
        job();
    }
}

}  // namespace backend
