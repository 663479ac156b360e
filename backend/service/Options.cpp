/*
 * Turns the argument list into a ServerConfig in one pass and reports problems as text in `error`
 * instead of throwing. The loop stops at the first bad argument. What must be present is checked
 * only afterwards, when there was no error and no --help.
 */
#include "Options.h"

#include <charconv>

namespace backend {
namespace {

bool wholeNumber(const std::string& s, int lo, int hi, int& out) {
    // from_chars stops at the first character that does not fit, so p must also have reached the
    // end: "80x" parses as 80 and is still refused.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && p == s.data() + s.size() && out >= lo && out <= hi;
}

}  // namespace

Options Options::parse(const std::vector<std::string>& args) {
    Options o;
    // -1 marks the port as not given. The config's own default, 0, means any free port, which the
    // command line does not offer.
    o.server.port = -1;
    for (std::size_t i = 0; i < args.size() && o.error.empty(); ++i) {
        const std::string& a = args[i];
        if (a == "--help") {
            o.help = true;
            continue;
        }
        const bool known = a == "--port" || a == "--db" || a == "--postgres" || a == "--host" || a == "--threads" ||
                           a == "--site";
        if (!known) {
            o.error = "unknown option '" + a + "' (see --help)";
            break;
        }
        if (i + 1 >= args.size() || args[i + 1].empty()) {
            o.error = a + " needs a value";
            break;
        }
        const std::string& v = args[++i];
        // A good number makes this condition false and falls through the chain, where no later
        // name matches; wholeNumber has already stored it.
        if (a == "--port" && !wholeNumber(v, 1, 65535, o.server.port)) o.error = "--port wants 1 to 65535, not '" + v + "'";
        else if (a == "--threads" && !wholeNumber(v, 1, 256, o.server.threads)) o.error = "--threads wants 1 to 256, not '" + v + "'";
        else if (a == "--db") o.server.sqlitePath = v;
        else if (a == "--postgres") o.server.postgresUrl = v;
        else if (a == "--host") o.server.host = v;
        else if (a == "--site") o.server.siteFolder = v;
    }
    if (!o.error.empty() || o.help) return o;
    // Both stores empty or both set makes the two sides equal, so exactly one store passes.
    if (o.server.port < 0) o.error = "--port P is needed";
    else if (o.server.sqlitePath.empty() == o.server.postgresUrl.empty()) o.error = "give one store: --db PATH or --postgres URL";
    return o;
}

const char* Options::usage() {
    return "usage: hordeline-backend --port P (--db PATH | --postgres URL) [options]\n"
           "The game's online back end: accounts, the \"score\" statistic and its leaderboard, on HTTP/JSON.\n"
           "  --port P          TCP port to listen on\n"
           "  --db PATH         keep everything in this SQLite file (made when missing)\n"
           "  --postgres URL    keep everything in PostgreSQL, e.g. postgresql://user@host:5432/hordeline\n"
           "  --host H          address to listen on (default 127.0.0.1; 0.0.0.0 for every interface)\n"
           "  --threads N       request threads and store connections (default 8)\n"
           "  --site DIR        also serve the web site in DIR (build/web/site) on the same port\n"
           "  --help            this text\n"
           "SIGTERM or SIGINT: stops taking requests, lets those in progress finish, and exits 0.\n";
}

}  // namespace backend
