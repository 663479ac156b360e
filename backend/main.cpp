// hordeline-backend: the game's online back end as a service of its own, and its operator's
// commands (backup, admin).
#include <csignal>
#include <cstdio>
#include <thread>

#include "service/Options.h"
#include "service/Store.h"

namespace {

/// The admin actions, on the store alone (the running server sees them at its next request).
int admin(const backend::Options& o) {
    const backend::ServerConfig& c = o.server;
    const bool pg = !c.postgresUrl.empty();
    backend::ConnectionPool pool(pg ? backend::openPostgres : backend::openSqlite, pg ? c.postgresUrl : c.sqlitePath, 1);
    backend::Store store(pool);
    store.createSchema();
    long long id = 0;
    try {
        id = std::stoll(o.operands[1]);
    } catch (const std::exception&) {
        std::fprintf(stderr, "hordeline-backend: '%s' is no player id\n", o.operands[1].c_str());
        return 2;
    }
    if (!store.account(id)) {
        std::fprintf(stderr, "hordeline-backend: no player %lld\n", id);
        return 1;
    }
    const std::string& action = o.operands[0];
    if (action == "remove-score") {
        std::printf("player %lld: %s\n", id, store.removeScore(id) ? "score removed" : "had no score");
    } else if (action == "ban") {
        using namespace std::chrono;
        store.ban(id, duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
        std::printf("player %lld: banned, sessions and score removed\n", id);
    } else {
        std::printf("player %lld: %lld sessions revoked\n", id, static_cast<long long>(store.dropSessions(id)));
    }
    return 0;
}

int serve(const backend::Options& options) {
    // The signals wait for one thread that asks the server to stop; every other thread (the
    // server's, made after this) inherits the mask and never sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    backend::ServerConfig config = options.server;
    config.openPostgres = backend::openPostgres;
    backend::Server server(config);
    std::fprintf(stderr, "hordeline-backend: listening on %s:%d (%s)\n", options.server.host.c_str(), server.port(),
                 options.server.postgresUrl.empty() ? "SQLite" : "PostgreSQL");
    if (!options.server.siteFolder.empty())
        std::fprintf(stderr, "hordeline-backend: serving the site in %s at http://%s:%d/\n",
                     options.server.siteFolder.c_str(), options.server.host.c_str(), server.port());
    std::thread waiter([&server, &stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.stop();
    });
    server.run();
    pthread_kill(waiter.native_handle(), SIGTERM);   // run() ended on its own: free the waiter
    waiter.join();
    std::fprintf(stderr, "hordeline-backend: stopped\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const backend::Options options = backend::Options::parse(std::vector<std::string>(argv + 1, argv + argc));
    if (options.help) {
        std::fputs(backend::Options::usage().c_str(), stdout);
        return 0;
    }
    if (!options.error.empty()) {
        std::fprintf(stderr, "hordeline-backend: %s\n", options.error.c_str());
        return 2;
    }
    try {
        if (options.command == "backup") {
            backend::backupSqlite(options.server.sqlitePath, options.operands[0]);
            std::printf("hordeline-backend: %s copied to %s\n", options.server.sqlitePath.c_str(), options.operands[0].c_str());
            return 0;
        }
        if (options.command == "admin") return admin(options);
        return serve(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hordeline-backend: %s\n", e.what());
        return 1;
    }
}
