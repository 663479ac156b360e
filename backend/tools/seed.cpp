// Fills a back end's store with a crowd for the load script: N players with random scores, and
// login sessions for the first T of them, whose tokens go to a file (one a line) for wrk.
//
//   hordeline-backend-seed (--db PATH | --postgres URL) --players 100000 --tokens 2000 --out tokens.txt
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "service/Crypto.h"
#include "service/Store.h"

int main(int argc, char** argv) {
    std::string db, pg, out = "tokens.txt";
    long players = 100000, tokens = 2000;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i], v = argv[i + 1];
        if (a == "--db") db = v;
        else if (a == "--postgres") pg = v;
        else if (a == "--players") players = std::stol(v);
        else if (a == "--tokens") tokens = std::stol(v);
        else if (a == "--out") out = v;
        else {
            std::fprintf(stderr, "hordeline-backend-seed: unknown option '%s'\n", a.c_str());
            return 2;
        }
    }
    if (db.empty() == pg.empty() || tokens > players) {
        std::fprintf(stderr, "hordeline-backend-seed: give --db PATH or --postgres URL, and no more tokens than players\n");
        return 2;
    }
    backend::Crypto::init();
    backend::ConnectionPool pool(pg.empty() ? backend::openSqlite : backend::openPostgres, pg.empty() ? db : pg, 1);
    backend::Store store(pool);
    store.createSchema();
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count();
    // One hash for the whole crowd: nobody logs in with these passwords.
    const std::string hash = backend::Crypto::hashPassword("load-test-password", backend::Crypto::HashCost::Minimal);
    std::mt19937 random(7);
    std::gamma_distribution<double> survival(2.0, 150.0);   // most runs a few minutes, a long tail
    std::vector<std::int64_t> ids;
    for (long done = 0; done < players;) {
        std::vector<std::pair<backend::NewAccount, std::int64_t>> batch;
        for (; done < players && batch.size() < 10000; ++done) {
            const std::string n = "load" + std::to_string(done);
            batch.push_back({{n + "@load.test", n, "Load " + std::to_string(done), hash},
                             static_cast<std::int64_t>(survival(random))});
        }
        // A crowd that has played for a month: its accounts are old enough for any score sent.
        auto part = store.importPlayers(batch, now - 30LL * 24 * 3600 * 1000);
        ids.insert(ids.end(), part.begin(), part.end());
    }
    pool.lease()->execScript("ANALYZE");   // the planner learns the crowd now, not at autovacuum's leisure
    std::ofstream file(out);
    for (long i = 0; i < tokens; ++i) {
        const std::string token = backend::Crypto::randomToken();
        store.addSession(backend::Crypto::tokenHash(token), ids[static_cast<std::size_t>(i)], now + 24LL * 3600 * 1000, 5);
        file << token << "\n";
    }
    std::printf("seeded %ld players, %ld sessions\n", players, tokens);
    return file ? 0 : 1;
}
