// hordeline-backend as an operator starts it: its options, and a clean stop on SIGTERM.
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/io/Files.h"

namespace fs = std::filesystem;

namespace {

/// A port nobody listens on now: the kernel picks one for a socket that is then closed.
int freePort() {
    // The address starts zeroed, and binding to port 0 is what asks the kernel to choose.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    // getsockname has replaced the zero with the chosen port, in network byte order.
    return ntohs(a.sin_port);
}

// Gives each test a folder of its own for stores, logs and captured output. Commands that end by
// themselves go through run(); tests that need a live server fork one and stop it with SIGTERM.
struct Cli : ::testing::Test {
    std::string dir;
    void SetUp() override {
        // mkdtemp writes the chosen name into its argument, so it needs a writable string rather
        // than a temporary or a literal.
        std::string t = (fs::temp_directory_path() / "hordeline-cli-XXXXXX").string();
        dir = ::mkdtemp(t.data());
    }
    void TearDown() override { fs::remove_all(dir); }

    struct Outcome {
        int status;
        std::string out, err;
    };
    // Waits for the command to end, so it must not be given a line that starts serving. The
    // arguments reach the shell as they are, which is why callers put quotes around paths
    // themselves.
    Outcome run(const std::string& args) const {
        // Leak checking is turned off because in a sanitizer build its report would add lines to
        // stderr and change the exit status, both of which the tests compare exactly.
        const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 '" + std::string(HORDELINE_BACKEND_BINARY) + "' " + args +
                                " >'" + dir + "/out' 2>'" + dir + "/err'";
        const int raw = std::system(cmd.c_str());
        // A status of -1 means the shell did not exit normally, which matches no expected code.
        // Both output files are truncated by each run, so nothing from an earlier command is read.
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, engine::Files::readText(dir + "/out").value_or(""),
                engine::Files::readText(dir + "/err").value_or("")};
    }
};

TEST_F(Cli, HelpNamesEveryOption) {
    Outcome o = run("--help");
    EXPECT_EQ(o.status, 0);
    for (const char* opt : {"--port", "--db", "--postgres", "--host", "--threads", "--site", "SIGTERM", "--config",
                            "--access-log", "--max-sessions", "HORDELINE_", "backup", "admin", "/metrics"})
        EXPECT_NE(o.out.find(opt), std::string::npos) << opt;
}

TEST_F(Cli, BadCommandLinesAreOneLineAndStatus2) {
    // In order: a port below and one above the valid range, no store, two stores, no port, an
    // option without its value, an unknown option, and zero threads.
    for (const char* args : {"--port 0 --db x", "--port 70000 --db x", "--port 8080", "--port 8080 --db a --postgres b",
                             "--db x", "--port 8080 --db", "--verbose", "--port 8080 --db x --threads 0"}) {
        Outcome o = run(args);
        EXPECT_EQ(o.status, 2) << args;
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << args << ": " << o.err;
        // rfind with position 0 can match at the start alone, so this tests for the prefix.
        EXPECT_EQ(o.err.rfind("hordeline-backend: ", 0), 0u) << o.err;
    }
}

TEST_F(Cli, AMissingSiteFolderIsOneLineAndAFailure) {
    Outcome o = run("--port 1 --db '" + dir + "/store.db' --site '" + dir + "/no-site'");
    // The line itself is well formed, so the status is 1 for a failed start, not the 2 of a bad
    // command line.
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "hordeline-backend: the site folder " + dir + "/no-site is not a folder\n");
}

TEST_F(Cli, ServesAndStopsCleanlyOnSigterm) {
    const int port = freePort();
    const std::string db = dir + "/store.db";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must leave through _exit if the exec fails; returning would run the rest of the
    // tests a second time in the copy.
    if (child == 0) {
        ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        ::execl(HORDELINE_BACKEND_BINARY, "hordeline-backend", "--port", std::to_string(port).c_str(), "--db", db.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    httplib::Client client("127.0.0.1", port);
    int status = 0;
    // Posts fail until the server listens, so this retries for about 5 seconds and stops at the
    // first answer. A fresh store has no such account, and the expected 401 therefore shows that
    // the store is open too.
    for (int i = 0; i < 200 && status == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        if (auto r = client.Post("/v1/login", R"({"email":"a@b.test","password":"long-enough"})", "application/json"))
            status = r->status;
    }
    ASSERT_EQ(status, 401) << "the server never answered, or wrongly";
    ASSERT_EQ(::kill(child, SIGTERM), 0);
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A process killed by the signal's default action would not count as exited, so this proves
    // that SIGTERM was handled.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(engine::Files::exists(db));
}

}  // namespace

namespace {

TEST_F(Cli, SettingsComeFromTheLineTheEnvironmentAndAFileInThatOrder) {
    // The file's port is out of range on purpose: whether the error mentions it tells which source
    // supplied the value.
    engine::Files::writeAtomic(dir + "/conf", "# the operator's file\nmax-sessions = 3\nport = 70000\n");
    // The file's bad port is overridden by the environment's good one, then the line's bad one wins.
    EXPECT_EQ(run("--config '" + dir + "/conf' --db x").status, 2);
    EXPECT_NE(run("--config '" + dir + "/conf' --db x").err.find("70000"), std::string::npos);
    // Both ports are bad, and the message quotes the line's 0 instead of the file's 70000, so the
    // line was preferred.
    Outcome lineWins = run("--config '" + dir + "/conf' --db x --port 0");
    EXPECT_NE(lineWins.err.find("'0'"), std::string::npos) << lineWins.err;
    // The line's port 1 replaces the bad one from the file, so the settings pass. The host is no
    // valid IPv4 address, since 300 exceeds 255, which makes the start fail with 1 and keeps run()
    // from waiting on a live server.
    Outcome envOverFile = run("--config '" + dir + "/conf' --db x --max-sessions 9 --host 300.1.1.1 --port 1");
    EXPECT_EQ(envOverFile.status, 1) << "past the settings: the address is refused, " << envOverFile.err;
    // run() has no place for a variable ahead of the program, so this command is built by hand.
    // The setting max-sessions is read from HORDELINE_MAX_SESSIONS, and its refused 0 must be
    // reported under the setting's name.
    const std::string env = "HORDELINE_MAX_SESSIONS=0 ";
    const std::string cmd = env + "ASAN_OPTIONS=detect_leaks=0 '" + std::string(HORDELINE_BACKEND_BINARY) + "' --db x --port 1 2>'" +
                            dir + "/err'";
    const int raw = std::system(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(raw), 2);
    EXPECT_NE(engine::Files::readText(dir + "/err").value_or("").find("max-sessions"), std::string::npos);
    EXPECT_NE(run("--config '" + dir + "/none' --db x --port 1").err.find("cannot read the config file"), std::string::npos);
}

TEST_F(Cli, BackupCopiesALiveStoreAndAdminBansRemovesAndRevokes) {
    const std::string db = dir + "/live.db";
    // The old store brings a known player 1, ana, with a score and an open session. The admin
    // commands below change this same file from other processes while the server has it open.
    fs::copy_file(std::string(HORDELINE_BACKEND_TEST_DATA) + "/store-made-by-v1.sqlite", db);
    const int port = freePort();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl(HORDELINE_BACKEND_BINARY, "hordeline-backend", "--port", std::to_string(port).c_str(), "--db", db.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    httplib::Client c("127.0.0.1", port);
    auto login = c.Post("/v1/login", R"({"email":"ana@players.test","password":"pw-ana-long"})", "application/json");
    // Retries only while there is no answer, so exactly one login succeeds; the metrics check at
    // the end relies on that count.
    for (int i = 0; i < 200 && !login; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        login = c.Post("/v1/login", R"({"email":"ana@players.test","password":"pw-ana-long"})", "application/json");
    }
    ASSERT_TRUE(login);
    ASSERT_EQ(login->status, 200);
    // The session is in the live store's log, not yet in its main file: the backup has it.
    Outcome b = run("backup '" + dir + "/copy.db' --db '" + db + "'");
    EXPECT_EQ(b.status, 0) << b.err;
    // The revocation runs on the copy, so the live session survives and its token can still read
    // the board below.
    EXPECT_EQ(run("admin revoke-sessions 1 --db '" + dir + "/copy.db'").out, "player 1: 2 sessions revoked\n")
        << "the session the old file held and the new one, still in the live store's log";

    EXPECT_EQ(run("admin remove-score 1 --db '" + db + "'").out, "player 1: score removed\n");
    const std::string token = nlohmann::json::parse(login->body)["token"];
    auto board = c.Get("/v1/leaderboard?statistic=score", {{"Authorization", "Bearer " + token}});
    // The running server must see the removal without a restart.
    EXPECT_EQ(nlohmann::json::parse(board->body)["entries"].size(), 0u);
    EXPECT_EQ(run("admin ban 1 --db '" + db + "'").status, 0);
    // The ban ends the open session as well as blocking new logins: the old token gets 401, and
    // the right password gets 403.
    EXPECT_EQ(c.Get("/v1/leaderboard?statistic=score", {{"Authorization", "Bearer " + token}})->status, 401);
    auto again = c.Post("/v1/login", R"({"email":"ana@players.test","password":"pw-ana-long"})", "application/json");
    EXPECT_EQ(again->status, 403);
    // An unknown player is a failed command, status 1; an unknown verb is a bad command line,
    // status 2.
    EXPECT_EQ(run("admin ban 99 --db '" + db + "'").status, 1);
    EXPECT_EQ(run("admin smite 1 --db '" + db + "'").status, 2);

    // What an operator's probes read.
    EXPECT_EQ(c.Get("/healthz")->status, 200);
    EXPECT_EQ(c.Get("/readyz")->status, 200);
    const std::string metrics = c.Get("/metrics")->body;
    // The counts follow from the steps above: one login answered 200, one refused with 403 after
    // the ban, and one unauthorized request, the board read with the banned player's token.
    // Another request added to this test may change them.
    for (const char* line : {"hordeline_requests_total{route=\"login\",status=\"200\"} 1",
                             "hordeline_requests_total{route=\"login\",status=\"403\"} 1", "hordeline_request_seconds_bucket",
                             "hordeline_store_seconds_count", "hordeline_errors_total{kind=\"unauthorized\"} 1"})
        EXPECT_NE(metrics.find(line), std::string::npos) << line << "\n" << metrics;
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(Cli, TheAccessLogNamesEachRequestAndNoSecret) {
    const int port = freePort();
    const std::string db = dir + "/store.db";
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The access log is read from stderr, so the child's descriptor 2 is pointed at a file
        // before the exec, which keeps it open.
        const int err = ::open((dir + "/log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(err, 2);
        ::execl(HORDELINE_BACKEND_BINARY, "hordeline-backend", "--port", std::to_string(port).c_str(), "--db", db.c_str(),
                "--access-log", "on", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    httplib::Client c("127.0.0.1", port);
    const std::string reg = R"({"email":"z@x.test","password":"secret-password-1","userName":"z","displayName":"Z"})";
    auto r = c.Post("/v1/register", reg, "application/json");
    // A retry follows only when nothing answered, so the account is not registered twice and the
    // log can show 201.
    for (int i = 0; i < 200 && !r; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        r = c.Post("/v1/register", reg, "application/json");
    }
    ASSERT_TRUE(r);
    auto login = c.Post("/v1/login", R"({"email":"z@x.test","password":"secret-password-1"})", "application/json");
    const std::string token = nlohmann::json::parse(login->body)["token"];
    c.Get("/v1/leaderboard?statistic=score", {{"Authorization", "Bearer " + token}});
    // %0A decodes to a newline. Written unchanged, it would let the caller start a log line with
    // text of their choice.
    c.Get("/v1/x%0Aforged-line");   // a line of the caller's own
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Read after waitpid, when the server has ended and can write no more lines.
    const std::string log = engine::Files::readText(dir + "/log").value_or("");
    EXPECT_NE(log.find("127.0.0.1 POST /v1/register 201"), std::string::npos) << log;
    // The status follows the path directly, so the query string is left out of the log.
    EXPECT_NE(log.find("127.0.0.1 GET /v1/leaderboard 200"), std::string::npos) << log;
    EXPECT_EQ(log.find("secret-password-1"), std::string::npos);
    // The token was both issued in an answer and sent in a header, and neither may leave a trace.
    EXPECT_EQ(log.find(token), std::string::npos);
    EXPECT_EQ(log.find("z@x.test"), std::string::npos);
    EXPECT_EQ(log.find("\nforged-line"), std::string::npos) << "a decoded newline ends no line";
    // The newline appears as a question mark, which keeps the request on one line and still
    // recognisable.
    EXPECT_NE(log.find("/v1/x?forged-line 404"), std::string::npos) << log;
}

}  // namespace
