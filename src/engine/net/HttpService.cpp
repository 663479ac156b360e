#include "engine/net/HttpService.h"

#include <httplib.h>

#include <cstdio>

namespace engine::net {

HttpService::HttpService(std::string baseUrl, double timeoutSeconds)
    : baseUrl_(std::move(baseUrl)),
      timeoutSeconds_(timeoutSeconds),
      timeout_(std::chrono::milliseconds(static_cast<std::int64_t>(timeoutSeconds * 1000))),
      worker_([this] { work(); }) {}

HttpService::~HttpService() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        if (cancelInFlight_) cancelInFlight_();
    }
    wake_.notify_all();
    worker_.join();
}

void HttpService::send(HttpRequest request, OnHttpAnswer onAnswer) {
    const std::uint64_t id = nextId_++;
    const auto deadline = Clock::now() + timeout_;
    waiting_.emplace(id, Waiting{std::move(onAnswer), deadline});
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back({id, std::move(request), deadline});
    }
    wake_.notify_one();
}

void HttpService::deliver() {
    std::vector<std::pair<std::uint64_t, HttpResponse>> done;
    {
        std::lock_guard lock(mutex_);
        done.swap(done_);
    }
    // Collected first: a callback may send, which changes `waiting_`.
    std::vector<std::pair<OnHttpAnswer, HttpResponse>> due;
    const auto now = Clock::now();
    char timedOut[48];
    std::snprintf(timedOut, sizeof timedOut, "no answer within %g s", timeoutSeconds_);
    for (auto& [id, response] : done) {
        auto it = waiting_.find(id);
        if (it == waiting_.end()) continue;   // answered as timed out already
        // The worker gives up just after the deadline; its "read failed" means the same thing.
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

void HttpService::work() {
    httplib::Client client(baseUrl_);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);   // a request's small writes go out at once
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            cancelInFlight_ = [&client] { client.stop(); };
        }
        HttpResponse response;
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
