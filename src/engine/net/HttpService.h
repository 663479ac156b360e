#pragma once
// HTTP requests to one server, off the logic thread: a few worker threads send them, each on
// its own connection, and their answers are handed to the logic thread when deliver() runs (the
// World's first phase, like the mixer's snapshot), so a slow or dead server never holds a frame
// and one stuck request does not hold the others.
//
//   HttpService http("http://127.0.0.1:8080");   world.addSystem(http);
//   http.send({"POST", "/v1/login", {}, body}, [](const HttpResponse& r) { ... });
//
/// Answers come only from deliver(), never inside send(), in any order. A request without an
/// answer `timeoutSeconds` (wall-clock) after send() is answered with an error at once; a
/// late reply from the server is then dropped, and a worker still reading it stops. An answer
/// over kMaxAnswerBytes is refused (an error, its bytes dropped as they come).
/// Desktop only: it needs threads.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "engine/net/HttpTransport.h"
#include "engine/net/PendingAnswers.h"

namespace engine::net {

class HttpService : public HttpTransport, public System {
public:
    /// `baseUrl` is "http://host:port" (or https).
    static constexpr int kWorkers = 4;                         // requests out at once

    explicit HttpService(std::string baseUrl, double timeoutSeconds = defaultTimeoutSeconds);
    ~HttpService() override;   // abandons what is still pending; their callbacks never run
    HttpService(const HttpService&) = delete;
    HttpService& operator=(const HttpService&) = delete;

    void send(HttpRequest request, OnHttpAnswer onAnswer) override;
    void deliver() override;                     // runs the callbacks of the answers that are in, and of timeouts
    void beginFrame() override { deliver(); }
    std::size_t pending() const override { return waiting_.size(); }   // sent, callback not yet run
    const std::string& baseUrl() const { return baseUrl_; }

private:
    using Clock = PendingAnswers::Clock;
    struct Job {
        std::uint64_t id;
        HttpRequest request;
        Clock::time_point deadline;
    };
    void work(int worker);
    static HttpResponse fetch(void* client, const Job& job);   // an httplib::Client; on a worker

    std::string baseUrl_;
    PendingAnswers waiting_;                     // logic thread only

    std::mutex mutex_;                           // guards the rest
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    PendingAnswers::Answers done_;
    bool stopping_ = false;
    std::vector<std::function<void()>> cancelInFlight_;   // per worker, set while its request is out
    std::vector<std::thread> workers_;
};

}  // namespace engine::net
