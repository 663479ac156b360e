// The network service: answers only between frames, timeouts that free the caller, late replies
// dropped.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/net/HttpService.h"

namespace {

using namespace std::chrono_literals;

// A local server that sends back the body and the X-Test header, after a delay if one is given. It
// runs on its own thread, so a test can go on while a request waits for its answer.
struct Echo {
    httplib::Server http;
    int port = 0;
    std::thread thread;
    explicit Echo(std::chrono::milliseconds delay = 0ms) {
        http.Post("/echo", [delay](const httplib::Request& req, httplib::Response& res) {
            std::this_thread::sleep_for(delay);
            // A missing header reads as an empty string, so a request without X-Test is answered
            // with its body and a bare "|", as in "two|".
            res.set_content(req.body + "|" + req.get_header_value("X-Test"), "text/plain");
        });
        // Binding comes before the thread starts: the system picks a free port, and the number is
        // known once the constructor returns. The wait below it keeps a test from sending before
        // the server runs.
        port = http.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { http.listen_after_bind(); });
        while (!http.is_running()) std::this_thread::yield();
    }
    ~Echo() {
        // Stopping makes `listen_after_bind` return, which lets the join finish. A thread still
        // joinable when destroyed would end the whole program.
        http.stop();
        thread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port); }
};

// Calls `deliver` about once a millisecond until the condition holds or the limit has passed. It
// does not say which of the two happened, so the caller must check its own result afterwards.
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
        // Sends from within a callback, that is, while `deliver` is still running, so the service
        // must accept new requests at that point. The second answer arrives through a later check
        // in the loop below.
        http.send({"POST", "/echo", {}, "two"}, [&](const engine::net::HttpResponse& r2) { got.push_back(r2.body); });
    });
    // Time enough for a local answer to come in, so the empty list shows it being held back and
    // not merely being slow.
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(got.empty()) << "nothing runs outside deliver()";
    deliverUntil(http, [&] { return got.size() == 2; });
    EXPECT_EQ(got, (std::vector<std::string>{"one|h", "two|"}));
    EXPECT_EQ(http.pending(), 0u);
}

TEST(HttpService, AnUnansweredCallBecomesAnErrorAtItsTimeoutAndTheLateReplyIsDropped) {
    Echo slow(1500ms);
    // The timeout of 0.2 s is far below the server's 1.5 s, and the bound of 1.2 s further down
    // lies between them. Hearing back before that bound means the timeout spoke and not the
    // server.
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
    EXPECT_EQ(last.status, 0);
    EXPECT_EQ(last.error, "no answer within 0.2 s");
    EXPECT_GE(after, 0.2);
    EXPECT_LT(after, 1.2) << "the caller hears before the server would have answered";
    // The condition is never true, so this keeps delivering for the full 1.6 s. Added to the 0.2 s
    // already gone that makes 1.8 s, past the moment at 1.5 s when the server replies.
    deliverUntil(http, [] { return false; }, 1600ms);
    EXPECT_EQ(calls, 1) << "the late reply is dropped";
}

TEST(HttpService, ARefusedConnectionIsAnErrorWithItsReason) {
    int port = 0;
    {
        Echo gone;
        // The block ends the server's life and leaves just its port number, one that was free a
        // moment ago and now has nobody listening.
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
    // Only the presence of a reason is checked, as its words depend on the system and the library.
    EXPECT_FALSE(got.error.empty());
}

/// A server whose answers are as large as asked, or endless (chunked, never finished), and one
/// path that never answers.
struct Large {
    httplib::Server http;
    int port = 0;
    std::thread thread;
    // Atomic because the destructor sets it on the test's thread while a handler reads it on one
    // of the server's.
    std::atomic<bool> stop{false};
    Large() {
        http.Get("/size", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::string(std::stoul(req.get_param_value("n")), 'x'), "text/plain");
        });
        http.Get("/endless", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](std::size_t, httplib::DataSink& sink) {
                static const std::string chunk(64 * 1024, 'x');
                // The provider is asked again after each chunk and never marks the answer as done,
                // so it ends when the client stops reading or the server shuts down.
                return sink.write(chunk.data(), chunk.size());
            });
        });
        http.Get("/stuck", [this](const httplib::Request&, httplib::Response& res) {
            // Waits 300 times 10 ms, about 3 s, and looks at `stop` between the naps so that it
            // can leave early.
            for (int i = 0; i < 300 && !stop; ++i) std::this_thread::sleep_for(10ms);
            res.set_content("late", "text/plain");
        });
        http.Get("/quick", [](const httplib::Request&, httplib::Response& res) { res.set_content("quick", "text/plain"); });
        port = http.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { http.listen_after_bind(); });
        while (!http.is_running()) std::this_thread::yield();
    }
    ~Large() {
        // Set before the server is stopped: a handler still in its wait loop would otherwise hold
        // up the join for the rest of its 3 s.
        stop = true;
        http.stop();
        thread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port); }
};

TEST(HttpService, AnAnswerOverAMegabyteIsRefusedAndAnEndlessOneIsCut) {
    Large server;
    engine::net::HttpService http(server.url(), 2.0);
    const std::size_t max = engine::net::HttpService::kMaxAnswerBytes;
    struct Case {
        std::string path;
        bool accepted;
    };
    // The limit itself is allowed and one byte more is not. The endless answer has no length to
    // announce, so it can be refused only by counting what has arrived.
    const Case cases[] = {{"/size?n=" + std::to_string(max), true},
                          {"/size?n=" + std::to_string(max + 1), false},
                          {"/endless", false}};
    for (const Case& c : cases) {
        engine::net::HttpResponse got;
        bool answered = false;
        const auto sent = std::chrono::steady_clock::now();
        http.send({"GET", c.path, {}, ""}, [&](const engine::net::HttpResponse& r) {
            got = r;
            answered = true;
        });
        deliverUntil(http, [&] { return answered; });
        ASSERT_TRUE(answered) << c.path;
        if (c.accepted) {
            EXPECT_EQ(got.status, 200) << c.path;
            EXPECT_EQ(got.body.size(), max) << c.path;
            continue;
        }
        EXPECT_EQ(got.status, 0) << c.path;
        EXPECT_TRUE(got.body.empty()) << c.path;
        EXPECT_NE(got.error.find("larger than 1 MB"), std::string::npos) << c.path << ": " << got.error;
        // The service's timeout is 2 s, so an error within 1.5 s has to come from the size check.
        EXPECT_LT(std::chrono::steady_clock::now() - sent, 1500ms) << c.path << ": refused as it grows, not at the timeout";
    }
}

TEST(HttpService, OneStuckRequestDoesNotHoldTheOthers) {
    Large server;
    engine::net::HttpService http(server.url(), 3.0);
    bool stuckAnswered = false;
    std::vector<std::string> quick;
    http.send({"GET", "/stuck", {}, ""}, [&](const engine::net::HttpResponse&) { stuckAnswered = true; });
    std::this_thread::sleep_for(50ms);   // the stuck one is out first
    // The clock starts after the stuck request is out, so it measures the three quick ones alone.
    // They must finish within 1 s, while the stuck handler would hold a shared queue for about 3
    // s.
    const auto sent = std::chrono::steady_clock::now();
    for (int i = 0; i < 3; ++i)
        http.send({"GET", "/quick", {}, ""}, [&](const engine::net::HttpResponse& r) { quick.push_back(r.body); });
    deliverUntil(http, [&] { return quick.size() == 3; });
    EXPECT_EQ(quick, (std::vector<std::string>{"quick", "quick", "quick"}));
    EXPECT_LT(std::chrono::steady_clock::now() - sent, 1000ms);
    EXPECT_FALSE(stuckAnswered);
}

}  // namespace
