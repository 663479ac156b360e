#pragma once
// The service on HTTP: one running back end with its store, on a SQLite file or PostgreSQL.
// libmicrohttpd's event loop reads and writes every connection, within hard limits (below); the
// operations run on a few worker threads, the password checks on their own, so a slow client or
// a slow login holds up nobody else. Used by the hordeline-backend executable, by the game when it
// runs the back end inside itself, and by the tests. With a site folder it also serves the
// browser build's page, so the page and the API share one origin.
//
//   GET /healthz   200 while the process runs;   GET /readyz   200 while the store answers
//   GET /metrics   Prometheus text, to loopback callers only
//
//   backend::Server server({.sqlitePath = "scores.db", .port = 0});   // 0: any free port
//   server.start();  ...  server.stop();   // stop lets the requests in progress finish
#include <memory>
#include <string>
#include <cstddef>

#include "Service.h"
#include "Sql.h"

namespace backend {

/// What one connection may cost. A request over a limit is answered 413 or 431, or its
/// connection closed; a client past the connection limits is refused at accept.
struct HttpLimits {
    int connections = 1024;           // open at once, in all
    int connectionsPerAddress = 32;   // open at once from one address
    int idleSeconds = 10;             // a connection that sends nothing for this long is closed
    int headerSeconds = 10;           // a request's line and headers must all arrive within this
    std::size_t headerBytes = 8192;   // request line and headers together
    int headerLines = 64;
    int queuedJobs = 1024;            // operations waiting for a worker; past them 503
};

struct ServerConfig {
    std::string sqlitePath;      // one of the two
    std::string postgresUrl;
    /// How a PostgreSQL URL is opened: backend::openPostgres where the program links PostgreSQL
    /// (the back end's own and the tests). The game keeps its built-in back end in SQLite and
    /// loads no PostgreSQL client at start.
    ConnectionFactory openPostgres = nullptr;
    std::string host = "127.0.0.1";
    int port = 0;                // 0: any free port, see port()
    int threads = 8;             // request threads, and as many store connections
    std::string siteFolder;      // when set, the web site's files are served beside the API
    bool logErrors = true;       // one line on stderr per failed request (no bodies, no tokens)
    bool accessLog = false;      // one line on stderr per request: address, method, path, status, time
    /// A proxy in front (nginx) at this address: its X-Real-IP names the caller.
    std::string trustedProxy;
    HttpLimits limits;
    ServiceConfig service;
};

class Server {
public:
    explicit Server(ServerConfig config);   // opens the store and binds the port; throws std::runtime_error
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    int port() const { return port_; }
    std::string url() const;   // "http://127.0.0.1:PORT"

    void run();     // serves until stop()
    void start();   // serves, and returns at once
    void stop();    // no new connections; the operations in progress finish; every connection closes

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
};

}  // namespace backend
