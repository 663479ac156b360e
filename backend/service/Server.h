#pragma once
// The service on HTTP: one running back end with its store, on a SQLite file or PostgreSQL,
// listening on a port of its own thread pool. Used by the hordeline-backend executable, by the
// game when it runs the back end inside itself, and by the tests. With a site folder it also serves
// the browser build's page, so the page and the API share one origin.
//
//   backend::Server server({.sqlitePath = "scores.db", .port = 0});   // 0: any free port
//   server.start();  ...  server.stop();   // stop lets the requests in progress finish
#include <memory>
#include <string>
#include <thread>

#include "Service.h"
#include "Sql.h"

namespace backend {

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

    void run();     // serves on this thread until stop()
    void start();   // serves on a thread of its own
    void stop();    // no new requests; those in progress finish; returns when all have

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace backend
