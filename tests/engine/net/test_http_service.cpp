// The network service: answers only between frames, timeouts that free the caller, late replies
// dropped.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "engine/net/HttpService.h"

namespace {

using namespace std::chrono_literals;

// A loopback server on a free port, running in its own thread. It answers after the given delay
// with the body, a bar and the X-Test header, so a reply shows which request it belongs to.
struct Echo {
    httplib::Server http;
    int port = 0;
    std::thread thread;
    explicit Echo(std::chrono::milliseconds delay = 0ms) {
        http.Post("/echo", [delay](const httplib::Request& req, httplib::Response& res) {
            std::this_thread::sleep_for(delay);
            res.set_content(req.body + "|" + req.get_header_value("X-Test"), "text/plain");
        });
        // Binding comes before the thread starts, so the port is known to url() and the waiting
        // loop below needs only to see the server running.
        port = http.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { http.listen_after_bind(); });
        while (!http.is_running()) std::this_thread::yield();
    }
    ~Echo() {
        // Stop has to come first: the thread sits in listen_after_bind until then, and join would
        // wait for ever.
        http.stop();
        thread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port); }
};

// Plays the part of the frame loop by calling deliver() until done() holds or the limit passes. It
// does not say which of the two ended it, so callers check their own state afterwards.
template <class Fn>
void deliverUntil(engine::net::HttpService& s, Fn done, std::chrono::milliseconds limit = 3000ms) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < end) {
        s.deliver();
        std::this_thread::sleep_for(1ms);
    }
}

TEST(HttpService, AnswersArriveOnlyInDeliverAndACallbackMaySendAgain) {
    Echo echo;
    engine::net::HttpService http(echo.url());
    std::vector<std::string> got;
    http.send({"POST", "/echo", {{"X-Test", "h"}}, "one"}, [&](const engine::net::HttpResponse& r) {
        got.push_back(r.body);
        // Sends from inside a callback, so deliver() must cope with a new call being added while
        // it is handing out answers.
        http.send({"POST", "/echo", {}, "two"}, [&](const engine::net::HttpResponse& r2) { got.push_back(r2.body); });
    });
    // Leaves a loopback reply ample time to arrive, so an empty list shows that it is being held
    // back and not merely late.
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(got.empty()) << "nothing runs outside deliver()";
    deliverUntil(http, [&] { return got.size() == 2; });
    EXPECT_EQ(got, (std::vector<std::string>{"one|h", "two|"}));
    EXPECT_EQ(http.pending(), 0u);
}

TEST(HttpService, AnUnansweredCallBecomesAnErrorAtItsTimeoutAndTheLateReplyIsDropped) {
    Echo slow(1500ms);
    engine::net::HttpService http(slow.url(), 0.2);
    int calls = 0;
    engine::net::HttpResponse last;
    const auto sent = std::chrono::steady_clock::now();
    http.send({"POST", "/echo", {}, "x"}, [&](const engine::net::HttpResponse& r) {
        ++calls;
        last = r;
    });
    deliverUntil(http, [&] { return calls > 0; });
    const double after = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
    // Status 0 means that no HTTP answer came; the reason is then in error.
    EXPECT_EQ(last.status, 0);
    EXPECT_EQ(last.error, "no answer within 0.2 s");
    EXPECT_GE(after, 0.2);
    EXPECT_LT(after, 1.2) << "the caller hears before the server would have answered";
    // The condition is never true, so this delivers for the full 1.6 s, past the moment at 1.5 s
    // when the slow server replies.
    deliverUntil(http, [] { return false; }, 1600ms);
    EXPECT_EQ(calls, 1) << "the late reply is dropped";
}

TEST(HttpService, ARefusedConnectionIsAnErrorWithItsReason) {
    int port = 0;
    {
        // Going out of scope stops the server and frees its port, which leaves a port number that
        // was valid a moment ago and now has no listener.
        Echo gone;
        port = gone.port;
    }
    engine::net::HttpService http("http://127.0.0.1:" + std::to_string(port));
    engine::net::HttpResponse got;
    bool answered = false;
    http.send({"GET", "/x", {}, ""}, [&](const engine::net::HttpResponse& r) {
        got = r;
        answered = true;
    });
    deliverUntil(http, [&] { return answered; });
    ASSERT_TRUE(answered);
    EXPECT_EQ(got.status, 0);
    EXPECT_FALSE(got.error.empty());
}

}  // namespace
