// What one connection may cost the server, seen from a raw socket: header lines and bytes, a body
// past its limit whatever its coding, ranges, headers that trickle in, and connections per
// address. Each case controls its own pace, so none depends on the machine's speed.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "BackendFixture.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

/// A plain TCP connection to the server.
struct Raw {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    explicit Raw(int port) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~Raw() { ::close(fd); }
    bool send(const std::string& s) { return ::send(fd, s.data(), s.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(s.size()); }
    /// What the server sends until it closes or `seconds` pass.
    std::string readAll(double seconds = 5) {
        std::string out;
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        char buf[65536];
        while (Clock::now() < end) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return out;
            out.append(buf, static_cast<std::size_t>(n));
        }
        return out;
    }
    /// Whether the server closed the connection (or reset it) within `seconds`.
    bool closedWithin(double seconds) {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        char buf[4096];
        while (Clock::now() < end) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            if (::recv(fd, buf, sizeof buf, 0) <= 0) return true;
        }
        return false;
    }
    bool connected = false;
};

class HttpLimits : public ::testing::Test {
protected:
    void SetUp() override {
        site_ = fs::temp_directory_path() / ("hordeline-limits-" + std::to_string(::getpid()));
        fs::create_directories(site_);
        std::ofstream(site_ / "big.wasm", std::ios::binary) << std::string(100'000, 'w');
        store_ = std::make_unique<backendtest::TestStore>(backendtest::StoreKind::Sqlite);
        backend::ServerConfig config = store_->config;
        config.threads = 2;
        config.siteFolder = site_.string();
        config.logErrors = false;
        config.limits.headerSeconds = 1;
        config.limits.idleSeconds = 30;
        config.limits.connectionsPerAddress = 4;
        config.service.hashCost = backend::Crypto::HashCost::Minimal;
        configure(config);
        server_ = std::make_unique<backend::Server>(config);
        server_->start();
    }
    void TearDown() override {
        server_.reset();
        store_.reset();
        fs::remove_all(site_);
    }
    virtual void configure(backend::ServerConfig&) {}
    int port() const { return server_->port(); }
    static std::string status(const std::string& answer) { return answer.substr(0, answer.find("\r\n")); }

    fs::path site_;
    std::unique_ptr<backendtest::TestStore> store_;
    std::unique_ptr<backend::Server> server_;
};

TEST_F(HttpLimits, TooManyOrTooLongHeadersAreRefused) {
    struct Case {
        const char* label;
        std::string headers;
        const char* status;
    };
    std::string many, longOne = "X-Long: " + std::string(9000, 'a') + "\r\n";
    for (int i = 0; i < 65; ++i) many += "X-" + std::to_string(i) + ": 1\r\n";
    for (const Case& c : {Case{"65 lines", many, "431"}, Case{"9000 bytes", longOne, "431"},
                          Case{"a few", "X-A: 1\r\nX-B: 2\r\n", "200"}}) {
        Raw r(port());
        r.send("GET /healthz HTTP/1.1\r\nHost: x\r\n" + c.headers + "\r\n");
        const std::string answer = r.readAll(3);
        EXPECT_NE(status(answer).find(c.status), std::string::npos) << c.label << ": " << status(answer);
    }
}

TEST_F(HttpLimits, ABodyPastTheLimitIsNotReadWhateverItsCoding) {
    {
        Raw r(port());   // declared too long: answered at once, unread
        r.send("POST /v1/login HTTP/1.1\r\nHost: x\r\nContent-Length: 5000000\r\n\r\n");
        EXPECT_NE(status(r.readAll(3)).find("413"), std::string::npos);
    }
    Raw r(port());   // chunked: the decoded bytes are counted, and the connection closed past them
    r.send("POST /v1/login HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n");
    const std::string chunk = std::string(1000, '[');
    bool sentAll = true;
    for (int i = 0; i < 5000 && sentAll; ++i) sentAll = r.send("3e8\r\n" + chunk + "\r\n");
    const std::string answer = r.readAll(3);
    EXPECT_EQ(answer.find("200 OK"), std::string::npos) << status(answer);
    EXPECT_FALSE(sentAll && answer.empty() && !r.closedWithin(1)) << "neither refused nor closed";
}

TEST_F(HttpLimits, RangesAreNotServedSoOneRequestSendsOneCopy) {
    Raw r(port());
    std::string ranges = "bytes=0-";
    for (int i = 0; i < 99; ++i) ranges += ",0-";
    r.send("GET /big.wasm HTTP/1.1\r\nHost: x\r\nConnection: close\r\nRange: " + ranges + "\r\n\r\n");
    const std::string answer = r.readAll(3);
    EXPECT_NE(status(answer).find("200"), std::string::npos) << status(answer);
    EXPECT_LT(answer.size(), 101'000u);
}

TEST_F(HttpLimits, HeadersThatTrickleInAreCutOffAndOthersStillServed) {
    Raw slow(port());
    slow.send("GET /healthz HTTP/1.1\r\nHost: x\r\n");
    const auto begun = Clock::now();
    bool closed = false;
    // A line every 200 ms keeps the idle timeout (30 s) away; the header deadline (1 s) is not.
    while (!closed && Clock::now() - begun < std::chrono::seconds(6)) {
        closed = !slow.send("X-Slow: 1\r\n") || slow.closedWithin(0.2);
    }
    EXPECT_TRUE(closed) << "still open after 6 s of trickled headers";
    Raw quick(port());
    quick.send("GET /healthz HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_NE(status(quick.readAll(3)).find("200"), std::string::npos);
}

/// The header deadline far off, so the held connections stay however slow the machine.
struct ConnectionLimits : HttpLimits {
    void configure(backend::ServerConfig& c) override { c.limits.headerSeconds = 60; }
};

TEST_F(ConnectionLimits, OneAddressHoldsNoMoreThanItsConnections) {
    std::vector<std::unique_ptr<Raw>> held;
    for (int i = 0; i < 4; ++i) {
        held.push_back(std::make_unique<Raw>(port()));
        held.back()->send("GET /healthz HTTP/1.1\r\nHost: x\r\n");   // open, headers unfinished
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Raw fifth(port());
    fifth.send("GET /healthz HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(status(fifth.readAll(2)).find("200"), std::string::npos) << "a fifth connection from one address";
    held.clear();
    bool served = false;   // room once the server has seen them close
    for (int i = 0; i < 30 && !served; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        Raw again(port());
        again.send("GET /healthz HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        served = status(again.readAll(1)).find("200") != std::string::npos;
    }
    EXPECT_TRUE(served) << "no room after the four closed";
}

}  // namespace
