/*
 * Passes requests to a worker thread and brings the answers back through two queues. send
 * registers the callback in waiting_ and queues a job under the same id; work takes jobs in order
 * and files each result in done_; deliver empties done_ and lets waiting_ match ids to callbacks.
 * The worker never touches waiting_, which is why it needs no lock.
 */
#include "engine/net/HttpService.h"

#include <httplib.h>

namespace engine::net {

// worker_ is the last member, so the thread starts only after everything work uses has been
// constructed.
HttpService::HttpService(std::string baseUrl, double timeoutSeconds)
    : baseUrl_(std::move(baseUrl)), waiting_(timeoutSeconds), worker_([this] { work(); }) {}

HttpService::~HttpService() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Breaks off a request under way, for which join could otherwise wait until it times out.
        if (cancelInFlight_) cancelInFlight_();
    }
    wake_.notify_all();
    worker_.join();
}

void HttpService::send(HttpRequest request, OnHttpAnswer onAnswer) {
    const PendingAnswers::Ticket ticket = waiting_.add(std::move(onAnswer));
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back({ticket.id, std::move(request), ticket.deadline});
    }
    wake_.notify_one();
}

void HttpService::deliver() {
    PendingAnswers::Answers done;
    {
        std::lock_guard lock(mutex_);
        // Swapped out so that callbacks run without the lock: one that calls send would otherwise
        // deadlock on mutex_.
        done.swap(done_);
    }
    waiting_.deliver(std::move(done));
}

void HttpService::work() {
    httplib::Client client(baseUrl_);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);   // a request's small writes go out at once
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Stopping comes before queued jobs, which are left unsent.
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            // Refers to the local client, so it must be cleared before work returns; the end of
            // each pass does that under the lock.
            cancelInFlight_ = [&client] { client.stop(); };
        }
        HttpResponse response;
        // Time spent in the queue counts: with 3 s allowed and 2 s queued, 1 s is left and the
        // client waits 1.1 s.
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(job.deadline - Clock::now());
        if (left.count() <= 0) {
            response.error = "no answer in time";   // its caller has been told already
        } else {
            // A little past the deadline, so the caller hears "no answer" from deliver() first
            // rather than a read error a hair early.
            const auto wait = left + std::chrono::milliseconds(100);
            client.set_connection_timeout(wait);
            client.set_read_timeout(wait);
            client.set_write_timeout(wait);
            httplib::Headers headers(job.request.headers.begin(), job.request.headers.end());
            auto result = job.request.method == "POST"
                              ? client.Post(job.request.path.c_str(), headers, job.request.body, "application/json")
                              : client.Get(job.request.path.c_str(), headers);
            if (result) {
                response.status = result->status;
                response.body = std::move(result->body);
            } else {
                response.error = httplib::to_string(result.error());
            }
        }
        std::lock_guard lock(mutex_);
        cancelInFlight_ = nullptr;
        done_.emplace_back(job.id, std::move(response));
    }
}

}  // namespace engine::net
