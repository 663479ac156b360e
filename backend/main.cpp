// hordeline-backend: the game's online back end as a service of its own.
#include <csignal>
#include <cstdio>
#include <thread>

#include "service/Options.h"

int main(int argc, char** argv) {
    const backend::Options options = backend::Options::parse(std::vector<std::string>(argv + 1, argv + argc));
    if (options.help) {
        std::fputs(backend::Options::usage(), stdout);
        return 0;
    }
    if (!options.error.empty()) {
        std::fprintf(stderr, "hordeline-backend: %s\n", options.error.c_str());
        return 2;
    }
    // The signals wait for one thread that asks the server to stop; every other thread (the
    // server's pool, made after this) inherits the mask and never sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    try {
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
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hordeline-backend: %s\n", e.what());
        return 1;
    }
    return 0;
}
