// hordeline-backend as an operator starts it: its options, and a clean stop on SIGTERM.
#include <gtest/gtest.h>
#include <httplib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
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
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    // The braces zero the port too, and binding to port 0 is what asks the kernel to choose one.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    // getsockname has put the chosen port into the address in network byte order, so it is
    // converted before use.
    return ntohs(a.sin_port);
}

struct Cli : ::testing::Test {
    std::string dir;
    void SetUp() override {
        std::string t = (fs::temp_directory_path() / "hordeline-cli-XXXXXX").string();
        dir = ::mkdtemp(t.data());
    }
    void TearDown() override { fs::remove_all(dir); }

    struct Outcome {
        int status;
        std::string out, err;
    };
    Outcome run(const std::string& args) const {
        // Both streams go to files in the test's folder, kept apart so that the tests can compare
        // stderr exactly.
        const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 '" + std::string(HORDELINE_BACKEND_BINARY) + "' " + args +
                                " >'" + dir + "/out' 2>'" + dir + "/err'";
        const int raw = std::system(cmd.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, engine::Files::readText(dir + "/out").value_or(""),
                engine::Files::readText(dir + "/err").value_or("")};
    }
};

TEST_F(Cli, HelpNamesEveryOption) {
    Outcome o = run("--help");
    EXPECT_EQ(o.status, 0);
    // SIGTERM is no option, but the help must also say how the server is stopped.
    for (const char* opt : {"--port", "--db", "--postgres", "--host", "--threads", "--site", "SIGTERM"})
        EXPECT_NE(o.out.find(opt), std::string::npos) << opt;
}

TEST_F(Cli, BadCommandLinesAreOneLineAndStatus2) {
    // In turn: ports outside 1 to 65535, no store, two stores, no port, an option without its
    // value, an unknown option, and no threads.
    for (const char* args : {"--port 0 --db x", "--port 70000 --db x", "--port 8080", "--port 8080 --db a --postgres b",
                             "--db x", "--port 8080 --db", "--verbose", "--port 8080 --db x --threads 0"}) {
        Outcome o = run(args);
        EXPECT_EQ(o.status, 2) << args;
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << args << ": " << o.err;
        EXPECT_EQ(o.err.rfind("hordeline-backend: ", 0), 0u) << o.err;
    }
}

TEST_F(Cli, AMissingSiteFolderIsOneLineAndAFailure) {
    Outcome o = run("--port 1 --db '" + dir + "/store.db' --site '" + dir + "/no-site'");
    // Status 1 and not 2: the command line itself is well formed, and the start fails on what it
    // names.
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "hordeline-backend: the site folder " + dir + "/no-site is not a folder\n");
}

TEST_F(Cli, ServesAndStopsCleanlyOnSigterm) {
    const int port = freePort();
    const std::string db = dir + "/store.db";
    // Forked directly and not run through a shell, so the pid is the server's own and waitpid can
    // collect its exit status.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // If execl fails, the child must leave by _exit, or a second copy of the test program would
    // run on from here.
    if (child == 0) {
        ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        ::execl(HORDELINE_BACKEND_BINARY, "hordeline-backend", "--port", std::to_string(port).c_str(), "--db", db.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    httplib::Client client("127.0.0.1", port);
    int status = 0;
    // Tries for about 5 s. While nothing listens yet, the result is empty and status stays 0; the
    // first HTTP answer of any kind ends the loop.
    for (int i = 0; i < 200 && status == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        if (auto r = client.Post("/v1/login", R"({"email":"a@b.test","password":"long-enough"})", "application/json"))
            status = r->status;
    }
    // A new store holds no such account, so a working login route refuses with 401.
    ASSERT_EQ(status, 401) << "the server never answered, or wrongly";
    ASSERT_EQ(::kill(child, SIGTERM), 0);
    // `status` held an HTTP code until now; from here on it is the wait status.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // True only if the server caught SIGTERM and exited by itself; a process ended by the signal's
    // default action would fail here.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(engine::Files::exists(db));
}

}  // namespace
