#include "Server.h"

#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "SiteFiles.h"

#include "Validation.h"

namespace backend {

using nlohmann::json;

struct Server::Impl {
    ServerConfig config;
    ConnectionPool pool;
    Store store;
    Service service;
    httplib::Server http;
    std::optional<SiteFiles> site;

    explicit Impl(ServerConfig c)
        : config(std::move(c)),
          pool(config.postgresUrl.empty() ? openSqlite : config.openPostgres,
               config.postgresUrl.empty() ? config.sqlitePath : config.postgresUrl, config.threads),
          store(pool),
          service(store, config.service) {}
};

namespace {

void answer(httplib::Response& res, const Reply& r) {
    res.status = r.status;
    if (r.retryAfterSeconds > 0) res.set_header("Retry-After", std::to_string(r.retryAfterSeconds));
    res.set_content(r.body.dump(), "application/json");
}

/// Runs one operation, turning a broken body or a failing store into a JSON error.
template <class Fn>
void guarded(const ServerConfig& config, const httplib::Request& req, httplib::Response& res, Fn&& fn) {
    try {
        answer(res, fn());
        return;
    } catch (const json::exception&) {
        answer(res, Service::error(400, "the body is not valid JSON"));
        return;
    } catch (const StoreError& e) {
        if (config.logErrors) std::fprintf(stderr, "hordeline-backend: %s %s: %s\n", req.method.c_str(), req.path.c_str(), e.what());
    } catch (const std::bad_alloc&) {
        if (config.logErrors) std::fprintf(stderr, "hordeline-backend: %s %s: out of memory\n", req.method.c_str(), req.path.c_str());
    }
    answer(res, Service::error(503, "the store is not available; try again later"));
}

/// One file of the site, its compressed copy when the browser takes it; 404 when there is none.
void serveFile(const SiteFiles& site, const httplib::Request& req, httplib::Response& res) {
    const auto file = site.find(req.path, req.get_header_value("Accept-Encoding"));
    std::ifstream in;
    if (file) in.open(file->path, std::ios::binary);
    if (!file || !in) {
        res.status = 404;
        res.set_content("not found\n", "text/plain; charset=utf-8");
        return;
    }
    if (file->hasCopies) res.set_header("Vary", "Accept-Encoding");
    res.set_header("Cache-Control", "no-cache");   // always asked again, answered 304 while unchanged
    res.set_header("ETag", file->etag);
    res.set_header("X-Content-Type-Options", "nosniff");
    if (req.get_header_value("If-None-Match") == file->etag) {
        res.status = 304;
        return;
    }
    std::ostringstream body;
    body << in.rdbuf();
    // The file chosen is already in the coding the browser takes; httplib would compress a text
    // type once more on its own. The request is httplib's own non-const object.
    const_cast<httplib::Request&>(req).headers.erase("Accept-Encoding");
    if (!file->encoding.empty()) res.set_header("Content-Encoding", file->encoding);
    res.set_content(body.str(), file->contentType);
}

std::map<std::string, std::string> params(const httplib::Request& req) {
    std::map<std::string, std::string> out;
    for (const auto& [k, v] : req.params) out[k] = v;
    return out;
}

}  // namespace

Server::Server(ServerConfig config) {
    if (config.sqlitePath.empty() == config.postgresUrl.empty())
        throw std::runtime_error("a store is needed: a SQLite file or a PostgreSQL URL, not both");
    if (!config.postgresUrl.empty() && !config.openPostgres) throw std::runtime_error("this program has no PostgreSQL store");
    Crypto::init();
    std::optional<SiteFiles> site;
    if (!config.siteFolder.empty()) site.emplace(config.siteFolder);
    try {
        impl_ = std::make_unique<Impl>(std::move(config));
        impl_->store.createSchema();
    } catch (const StoreError& e) {
        throw std::runtime_error(e.what());
    }
    Impl& m = *impl_;
    m.site = std::move(site);
    auto& http = m.http;
    const int threads = m.config.threads;
    http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    http.set_payload_max_length(Validation::maxBodyBytes);
    http.set_read_timeout(5, 0);
    http.set_write_timeout(5, 0);
    http.set_keep_alive_max_count(1000);
    // Headers and body leave in two writes; without NODELAY the second waits for a delayed ACK
    // (40 ms a request). Accepted sockets inherit it from the listening one.
    http.set_socket_options([](socket_t sock) {
        int on = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    });

    auto body = [](const httplib::Request& req) { return json::parse(req.body); };
    auto auth = [](const httplib::Request& req) { return req.get_header_value("Authorization"); };
    const ServerConfig& c = m.config;
    Service& s = m.service;
    http.Post("/v1/login", [&, body](const httplib::Request& req, httplib::Response& res) {
        guarded(c, req, res, [&] { return s.login(body(req), req.remote_addr); });
    });
    http.Post("/v1/register", [&, body](const httplib::Request& req, httplib::Response& res) {
        guarded(c, req, res, [&] { return s.registerUser(body(req), req.remote_addr); });
    });
    http.Post("/v1/logout", [&, auth](const httplib::Request& req, httplib::Response& res) {
        guarded(c, req, res, [&] { return s.logout(auth(req)); });
    });
    http.Post("/v1/profile", [&, body, auth](const httplib::Request& req, httplib::Response& res) {
        guarded(c, req, res, [&] { return s.setProfile(auth(req), body(req)); });
    });
    http.Post("/v1/statistics/get", [&, body, auth](const httplib::Request& req, httplib::Response& res) {
        guarded(c, req, res, [&] { return s.getStatistics(auth(req), body(req)); });
    });
    http.Post("/v1/statistics/update", [&, body, auth](const httplib::Request& req, httplib::Response& res) {
        guarded(c, req, res, [&] { return s.updateStatistics(auth(req), body(req)); });
    });
    http.Get("/v1/leaderboard", [&, auth](const httplib::Request& req, httplib::Response& res) {
        guarded(c, req, res, [&] { return s.leaderboard(auth(req), params(req)); });
    });
    http.Get("/v1/leaderboard/around", [&, auth](const httplib::Request& req, httplib::Response& res) {
        guarded(c, req, res, [&] { return s.leaderboardAround(auth(req), params(req)); });
    });
    // Every other GET is a file of the site, when there is one.
    if (m.site) {
        http.Get(R"((?!/v1/).*)", [&m](const httplib::Request& req, httplib::Response& res) { serveFile(*m.site, req, res); });
    }
    // Whatever no route takes (a wrong path, a body over the limit) still answers in JSON.
    http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return;   // an operation's own error
        const char* why = res.status == 404   ? "no such operation"
                          : res.status == 413 ? "the body is too large"
                          : res.status == 405 ? "wrong method"
                                              : "bad request";
        res.set_content(json{{"error", why}}.dump(), "application/json");
    });

    port_ = m.config.port == 0 ? http.bind_to_any_port(m.config.host) : (http.bind_to_port(m.config.host, m.config.port) ? m.config.port : -1);
    if (port_ <= 0) throw std::runtime_error("cannot listen on " + m.config.host + ":" + std::to_string(m.config.port));
}

Server::~Server() {
    stop();
}

std::string Server::url() const { return "http://" + impl_->config.host + ":" + std::to_string(port_); }

void Server::run() { impl_->http.listen_after_bind(); }

void Server::start() {
    thread_ = std::thread([this] { run(); });
    // stop() only reaches a server that has begun to listen.
    while (!impl_->http.is_running()) std::this_thread::yield();
}

void Server::stop() {
    impl_->http.stop();
    if (thread_.joinable()) thread_.join();
}

}  // namespace backend
