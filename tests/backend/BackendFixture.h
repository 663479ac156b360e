#pragma once
// A real back end for a test: hordeline-backend's server on a loopback port of its own, on a
// fresh SQLite file, or on PostgreSQL when HORDELINE_TEST_POSTGRES names a server (each test in
// a schema of its own, dropped at the end). Its clock is the test's, so expiry and login waits
// pass without sleeping; passwords use the cheapest Argon2id cost.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "service/Server.h"

namespace backendtest {

enum class StoreKind { Sqlite, Postgres };

inline std::string storeName(StoreKind k) { return k == StoreKind::Sqlite ? "Sqlite" : "Postgres"; }
inline void PrintTo(StoreKind k, std::ostream* os) { *os << storeName(k); }

/// The PostgreSQL server the tests may use, or empty.
inline std::string postgresBase() {
    const char* url = std::getenv("HORDELINE_TEST_POSTGRES");
    return url ? url : "";
}

/// A store for one test: a temporary SQLite file, or a throwaway PostgreSQL schema.
class TestStore {
public:
    explicit TestStore(StoreKind kind) : kind_(kind) {
        static std::atomic<int> counter{0};
        const std::string tag = std::to_string(::getpid()) + "_" + std::to_string(counter++);
        if (kind == StoreKind::Sqlite) {
            dir_ = std::filesystem::temp_directory_path() / ("hordeline-backend-" + tag);
            std::filesystem::create_directories(dir_);
            config.sqlitePath = (dir_ / "store.db").string();
        } else {
            schema_ = "t_" + tag;
            backend::openPostgres(postgresBase())->execScript("CREATE SCHEMA " + schema_);
            const char* sep = postgresBase().find('?') == std::string::npos ? "?" : "&";
            config.postgresUrl = postgresBase() + sep + "options=-csearch_path%3D" + schema_;
            config.openPostgres = backend::openPostgres;
        }
    }
    ~TestStore() {
        if (kind_ == StoreKind::Sqlite) {
            std::error_code ignored;
            std::filesystem::remove_all(dir_, ignored);
        } else {
            try {
                backend::openPostgres(postgresBase())->execScript("DROP SCHEMA " + schema_ + " CASCADE");
            } catch (const backend::StoreError&) {
            }
        }
    }
    backend::ServerConfig config;

private:
    StoreKind kind_;
    std::filesystem::path dir_;
    std::string schema_;
};

struct Answer {
    int status = 0;
    nlohmann::json body;
};

/// One server per test, and a plain HTTP client to it.
class BackendFixture : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        if (GetParam() == StoreKind::Postgres && postgresBase().empty())
            GTEST_SKIP() << "HORDELINE_TEST_POSTGRES is not set (scripts/test-postgres sets it)";
        store_ = std::make_unique<TestStore>(GetParam());
        config = store_->config;
        config.threads = 4;
        config.service.hashCost = backend::Crypto::HashCost::Minimal;
        config.service.clockMs = [this] { return nowMs.load(); };
        configure(config);
        server = std::make_unique<backend::Server>(config);
        server->start();
        http = std::make_unique<httplib::Client>(server->url());
    }
    /// A suite's own settings, before the server starts.
    virtual void configure(backend::ServerConfig&) {}
    void TearDown() override {
        http.reset();
        server.reset();
        store_.reset();
    }

    Answer post(const std::string& path, const nlohmann::json& body, const std::string& token = {}) {
        return postRaw(path, body.dump(), token);
    }
    Answer postRaw(const std::string& path, const std::string& body, const std::string& token = {}) {
        return read(http->Post(path.c_str(), headers(token), body, "application/json"));
    }
    Answer get(const std::string& path, const std::string& token = {}) { return read(http->Get(path.c_str(), headers(token))); }

    /// Registers (once; the clock then moves on an hour, so the account may hold an hour's score)
    /// and logs in; returns the token.
    std::string account(const std::string& who, const std::string& display = {}) {
        const std::string email = who + "@players.test";
        Answer made = post("/v1/register", {{"email", email}, {"password", "pw-" + who + "-long"}, {"userName", who},
                                            {"displayName", display.empty() ? who : display}});
        if (made.status == 201) nowMs += 3600LL * 1000;
        Answer a = post("/v1/login", {{"email", email}, {"password", "pw-" + who + "-long"}});
        EXPECT_EQ(a.status, 200) << a.body.dump();
        return a.body.value("token", "");
    }
    Answer setScore(const std::string& token, int value) {
        return post("/v1/statistics/update", {{"statistics", {{{"name", "score"}, {"value", value}}}}}, token);
    }
    Answer scoreOf(const std::string& token) { return post("/v1/statistics/get", {{"names", {"score"}}}, token); }

    std::atomic<std::int64_t> nowMs{1'700'000'000'000};
    backend::ServerConfig config;
    std::unique_ptr<backend::Server> server;
    std::unique_ptr<httplib::Client> http;

private:
    static httplib::Headers headers(const std::string& token) {
        httplib::Headers h;
        if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
        return h;
    }
    static Answer read(const httplib::Result& r) {
        Answer a;
        if (!r) return a;
        a.status = r->status;
        a.body = nlohmann::json::parse(r->body, nullptr, false);
        return a;
    }
    std::unique_ptr<TestStore> store_;
};

#define BACKEND_STORES(Suite)                                                                                   \
    INSTANTIATE_TEST_SUITE_P(Stores, Suite,                                                                     \
                             ::testing::Values(backendtest::StoreKind::Sqlite, backendtest::StoreKind::Postgres), \
                             [](const auto& store) { return backendtest::storeName(store.param); })

}  // namespace backendtest
