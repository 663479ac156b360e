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
///
/// An https:// server must show a certificate for its host name from a CA the system trusts, or
/// from the certificates in `extraCaFile` (PEM, e.g. a self-signed front's), always checked. A
/// refused certificate fails the request and is logged once, as an error, from deliver().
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

    /// Throws std::runtime_error when `extraCaFile` is named but holds no certificate.
    explicit HttpService(std::string baseUrl, double timeoutSeconds = defaultTimeoutSeconds,
                         const std::string& extraCaFile = {});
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
    static constexpr const char* kRefusedPrefix = "refused: its certificate is not trusted (";
    void work(int worker);
    static HttpResponse fetch(void* client, const Job& job);   // an httplib::Client; on a worker

    std::string baseUrl_;
    std::string extraCaPem_;                     // the extra CA file's certificates; empty: the system's alone
    PendingAnswers waiting_;                     // logic thread only
    bool refusalLogged_ = false;                 // logic thread only

    std::mutex mutex_;                           // guards the rest
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    PendingAnswers::Answers done_;
    bool stopping_ = false;
    std::string certificateRefusal_;             // a worker's, until deliver() logs it
    std::vector<std::function<void()>> cancelInFlight_;   // per worker, set while its request is out
    std::vector<std::thread> workers_;
};

}  // namespace engine::net
