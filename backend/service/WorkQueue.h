#pragma once
// A few threads that run jobs handed over by the HTTP layer's event loop, so a slow job (a
// password check, a store that hangs) never holds up the loop. The queue is bounded: a job past
// it is refused at once rather than waited for.
//
//   WorkQueue q(8, 1024);
//   if (!q.post([] { ... })) answer503();
//   q.finish();   // runs what was queued, then the threads end
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace backend {

class WorkQueue {
public:
    WorkQueue(int threads, std::size_t maxQueued);
    ~WorkQueue() { finish(); }
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    bool post(std::function<void()> job);   // false: the queue is full, or finishing
    void finish();
    std::size_t queued();

private:
    void work();

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> jobs_;
    std::size_t maxQueued_;
    bool finishing_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace backend
