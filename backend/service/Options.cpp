/*
 * Turns the command line, the environment and an optional config file into one Options value. A
 * single table, settings(), names every setting with its check, its destination and its help line;
 * parsing, the file reader, the environment lookup and the usage text all go through it. parse()
 * collects the texts by name first, lets the stronger source win, and only then checks and stores
 * them. Problems come back as text in Options::error, and the first one found ends the parse.
 */
#include "Options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>

namespace backend {
namespace {

// Accepts a plain decimal number that fills the whole text: "80x" stops early, "+5" and " 5" do
// not parse, and "" is refused. The value is written to out before the range test, so out means
// something only when the result is true.
bool wholeNumber(const std::string& s, long long lo, long long hi, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && p == s.data() + s.size() && out >= lo && out <= hi;
}

/// One setting: its name on the command line (--NAME), in the file (NAME = value) and in the
/// environment (HORDELINE_NAME, upper case, '-' as '_'); how it is stored; its help line.
struct Setting {
    const char* name;
    const char* help;
    // Called by parse() with the final text for this setting; a non-empty result becomes
    // Options::error.
    std::function<std::string(ServerConfig&, const std::string&)> set;   // why the value is bad, or empty
};

// Builds a numeric setting. The range is tested before put runs, so the casts to int in the table
// cannot overflow as long as hi fits an int.
Setting count(const char* name, long long lo, long long hi, std::function<void(ServerConfig&, long long)> put,
              const char* help) {
    // Captures by value because the function outlives this call; name is copied as a pointer, so
    // it has to be a string literal or something else that lasts as long as the table.
    return {name, help, [=](ServerConfig& c, const std::string& v) {
                long long n = 0;
                if (!wholeNumber(v, lo, hi, n))
                    return "--" + std::string(name) + " wants " + std::to_string(lo) + " to " + std::to_string(hi) + ", not '" + v + "'";
                put(c, n);
                return std::string();
            }};
}

// Takes every text unchecked; what it means is tested later, by parse() or by the server when it
// starts.
Setting text(const char* name, std::function<void(ServerConfig&, const std::string&)> put, const char* help) {
    return {name, help, [=](ServerConfig& c, const std::string& v) {
                put(c, v);
                return std::string();
            }};
}

Setting flag(const char* name, std::function<void(ServerConfig&, bool)> put, const char* help) {
    return {name, help, [=](ServerConfig& c, const std::string& v) {
                // Exactly these two lower-case words count; "true", "1" or "ON" are errors.
                if (v != "on" && v != "off") return "--" + std::string(name) + " wants on or off, not '" + v + "'";
                put(c, v == "on");
                return std::string();
            }};
}

const std::vector<Setting>& settings() {
    using C = ServerConfig;
    // Built at the first call and not changed afterwards, so the pointers find() returns stay
    // valid. A new row is at once an option, a file key, an environment variable and a usage line,
    // in this order in the help.
    static const std::vector<Setting> all = {
        count("port", 1, 65535, [](C& c, long long n) { c.port = static_cast<int>(n); }, "TCP port to listen on"),
        text("db", [](C& c, const std::string& v) { c.sqlitePath = v; }, "keep everything in this SQLite file (made when missing)"),
        text("postgres", [](C& c, const std::string& v) { c.postgresUrl = v; },
             "keep everything in PostgreSQL, e.g. postgresql://user@host:5432/hordeline"),
        text("host", [](C& c, const std::string& v) { c.host = v; },
             "address to listen on (default 127.0.0.1; 0.0.0.0 for every interface)"),
        count("threads", 1, 256, [](C& c, long long n) { c.threads = static_cast<int>(n); },
              "workers and store connections (default 8)"),
        text("site", [](C& c, const std::string& v) { c.siteFolder = v; },
             "also serve the web site in DIR (build/web/site) on the same port"),
        flag("access-log", [](C& c, bool on) { c.accessLog = on; },
             "on: a line per request on stderr (address, method, path, status, time; never a secret)"),
        text("trusted-proxy", [](C& c, const std::string& v) { c.trustedProxy = v; },
             "the address of a proxy in front (nginx) whose X-Real-IP names the caller"),
        count("max-connections", 1, 100000, [](C& c, long long n) { c.limits.connections = static_cast<int>(n); },
              "client connections open at once (default 1024)"),
        count("max-connections-per-address", 1, 100000,
              [](C& c, long long n) { c.limits.connectionsPerAddress = static_cast<int>(n); },
              "client connections open at once from one address (default 32)"),
        count("idle-seconds", 1, 3600, [](C& c, long long n) { c.limits.idleSeconds = static_cast<int>(n); },
              "a connection silent this long is closed (default 10)"),
        count("header-seconds", 1, 3600, [](C& c, long long n) { c.limits.headerSeconds = static_cast<int>(n); },
              "a request's headers must all arrive within this (default 10)"),
        count("session-seconds", 60, 365LL * 24 * 3600, [](C& c, long long n) { c.service.sessionSeconds = n; },
              "how long a login lasts (default 86400)"),
        count("max-sessions", 1, 1000, [](C& c, long long n) { c.service.maxSessions = static_cast<int>(n); },
              "sessions per account; a login past them ends the oldest (default 5)"),
        count("max-score", 1, 2147483647, [](C& c, long long n) { c.service.maxScore = n; },
              "the longest run believed, in seconds (default 604800)"),
        count("logins-per-address", 1, 1000000, [](C& c, long long n) { c.service.logins.perAddress = static_cast<int>(n); },
              "login tries a minute from one address (default 30)"),
        count("logins", 1, 1000000, [](C& c, long long n) { c.service.logins.overall = static_cast<int>(n); },
              "password checks a minute in all (default 3000)"),
        count("signups-per-address", 1, 1000000, [](C& c, long long n) { c.service.signups.perAddress = static_cast<int>(n); },
              "sign-ups an hour from one address (default 5)"),
        count("signups", 1, 1000000, [](C& c, long long n) { c.service.signups.overall = static_cast<int>(n); },
              "sign-ups an hour in all (default 60)"),
        count("board-cache-ms", 0, 60000, [](C& c, long long n) { c.service.boardCacheMs = n; },
              "leaderboard pages kept this long for the next callers; 0 reads every time (default 0)"),
        count("password-checks", 1, 64, [](C& c, long long n) { c.service.passwordChecks = static_cast<int>(n); },
              "password checks at once, 19 MiB each (default 2)"),
    };
    return all;
}

// Null when no setting has this name; the name comes without its leading dashes.
const Setting* find(const std::string& name) {
    for (const auto& s : settings())
        if (name == s.name) return &s;
    return nullptr;
}

std::string envName(const std::string& name) {
    std::string out = "HORDELINE_";
    // board-cache-ms becomes HORDELINE_BOARD_CACHE_MS. The cast to unsigned char is needed because
    // toupper is undefined for negative values.
    for (char ch : name) out += ch == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return out;
}

// Also drops a trailing carriage return, so a file with Windows line ends reads the same.
std::string trim(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.pop_back();
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    return s.substr(i);
}

/// NAME = value lines; '#' starts a comment line.
std::string readFile(const std::string& path, std::vector<std::pair<std::string, std::string>>& out) {
    std::ifstream in(path);
    if (!in) return "cannot read the config file " + path;
    std::string line;
    // n counts every line, blank ones and comments too, so the error messages point at the line an
    // editor shows.
    for (int n = 1; std::getline(in, line); ++n) {
        line = trim(line);
        // A '#' starts a comment only at the front of a line: in "port = 80 # web" the value is
        // "80 # web", which the number check refuses.
        if (line.empty() || line[0] == '#') continue;
        // Splits at the first '=', so a value may contain more of them, as a PostgreSQL URL ending
        // in ?sslmode=require does.
        const auto eq = line.find('=');
        if (eq == std::string::npos) return path + ":" + std::to_string(n) + ": wants NAME = value";
        const std::string key = trim(line.substr(0, eq));
        // Unknown names must stop here, because parse() later uses find(name) without a null test.
        // "config" is no setting, so one file cannot name another.
        if (!find(key)) return path + ":" + std::to_string(n) + ": unknown setting '" + key + "'";
        out.emplace_back(key, trim(line.substr(eq + 1)));
    }
    return {};
}

}  // namespace

Options Options::parse(const std::vector<std::string>& all) {
    Options o;
    // No valid port is negative, so -1 still being there at the end means that no source set one.
    o.server.port = -1;
    std::vector<std::string> args = all;
    // A command counts only as the first argument; anywhere else the word is an unknown option.
    if (!args.empty() && (args[0] == "backup" || args[0] == "admin")) {
        o.command = args[0];
        std::size_t operands = args[0] == "backup" ? 1 : 2;
        // The size is tested first, so args[1] exists when it is read. A leading "--" there means
        // the operand was left out, as in "backup --db game.db".
        if (args.size() < 1 + operands || args[1].starts_with("--")) {
            o.error = args[0] == "backup" ? "backup wants a FILE" : "admin wants an ACTION and a PLAYER id (see --help)";
            return o;
        }
        // Moves the operands out and leaves only options for the loop below: "admin ban 7 --db
        // game.db" gives the operands ban and 7, and the arguments --db and game.db.
        o.operands.assign(args.begin() + 1, args.begin() + 1 + static_cast<std::ptrdiff_t>(operands));
        args.erase(args.begin(), args.begin() + 1 + static_cast<std::ptrdiff_t>(operands));
    }
    // The command line first, then the environment and the file fill what it left unset.
    std::vector<std::pair<std::string, std::string>> given;
    std::string configFile;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Returns before the value checks, so help works without a port or a store.
        if (a == "--help") {
            o.help = true;
            return o;
        }
        // --config is accepted by name here because it is not in the table: it says where settings
        // are read, and is none itself.
        const bool known = a.starts_with("--") && (find(a.substr(2)) || a == "--config");
        if (!known) {
            o.error = "unknown option '" + a + "' (see --help)";
            return o;
        }
        // An empty value counts as missing, so the command line cannot blank out a setting.
        if (i + 1 >= args.size() || args[i + 1].empty()) {
            o.error = a + " needs a value";
            return o;
        }
        if (a == "--config") configFile = args[++i];
        else given.emplace_back(a.substr(2), args[++i]);
    }
    std::vector<std::pair<std::string, std::string>> fromFile;
    // The variable is consulted only when --config was not given, and an empty one means no file.
    if (configFile.empty())
        if (const char* f = std::getenv("HORDELINE_CONFIG"); f && *f) configFile = f;
    // readFile's message goes straight into o.error; a file that was named but cannot be read ends
    // the parse.
    if (!configFile.empty() && !(o.error = readFile(configFile, fromFile)).empty()) return o;
    auto isGiven = [&given](const std::string& name) {
        for (const auto& [k, v] : given)
            if (k == name) return true;
        return false;
    };
    // The last word on each setting is the one kept: a bad value overridden is no error.
    std::map<std::string, std::string> values(fromFile.begin(), fromFile.end());
    // Writes over what the file said, but leaves a name given on the command line alone.
    for (const auto& s : settings())
        if (const char* v = std::getenv(envName(s.name).c_str()); v && !isGiven(s.name)) values[s.name] = v;
    // Of an option repeated on the command line, the later value stays: "--port 80 --port 81"
    // listens on 81.
    for (const auto& [k, v] : given) values[k] = v;
    // find() cannot return null here: each name came from the table or was looked up in it. The
    // map is sorted, so of several bad values the alphabetically first is reported.
    for (const auto& [name, value] : values)
        if (!(o.error = find(name)->set(o.server, value)).empty()) return o;

    // The checks that need all settings together, in order: the first that fails is the message.
    // Only serving needs a port. The two empty() results are equal when both stores are given or
    // neither is, and both cases are refused.
    if (o.command.empty() && o.server.port < 0) o.error = "--port P is needed";
    else if (o.server.sqlitePath.empty() == o.server.postgresUrl.empty()) o.error = "give one store: --db PATH or --postgres URL";
    else if (o.command == "backup" && o.server.sqlitePath.empty())
        o.error = "backup copies a SQLite store; for PostgreSQL use pg_dump (docs/operations.md)";
    else if (o.command == "admin" && o.operands[0] != "remove-score" && o.operands[0] != "ban" &&
             o.operands[0] != "revoke-sessions")
        o.error = "admin wants remove-score, ban or revoke-sessions, not '" + o.operands[0] + "'";
    return o;
}

std::string Options::usage() {
    std::string out =
        "usage: hordeline-backend --port P (--db PATH | --postgres URL) [options]\n"
        "       hordeline-backend backup FILE --db PATH            a consistent copy while it runs\n"
        "       hordeline-backend admin ACTION PLAYER (--db PATH | --postgres URL)\n"
        "         ACTION: remove-score, ban (its sessions and score go too), revoke-sessions\n"
        "The game's online back end: accounts, the \"score\" statistic and its leaderboard, on HTTP/JSON.\n"
        "Every option can also be set as HORDELINE_NAME in the environment (--max-sessions:\n"
        "HORDELINE_MAX_SESSIONS) or as NAME = value in a file named by --config FILE or HORDELINE_CONFIG;\n"
        "the command line wins over the environment, the environment over the file.\n";
    for (const auto& s : settings()) {
        std::string left = std::string("  --") + s.name + " V";
        // Pads the left column to 34 characters, with at least one space after it: "  --port V"
        // has 10 and gets 24 more, while --max-connections-per-address has 33 and gets one.
        left.resize(std::max<std::size_t>(left.size() + 1, 34), ' ');
        out += left + s.help + "\n";
    }
    out += "  --config FILE                   read settings from FILE\n"
           "  --help                          this text\n"
           "GET /healthz, /readyz (the store answers) and /metrics (Prometheus, loopback callers only).\n"
           "SIGTERM or SIGINT: stops taking connections, lets the operations in progress answer, and exits 0.\n";
    return out;
}

}  // namespace backend
