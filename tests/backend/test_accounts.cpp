// What keeps the board honest and the logins slow: the best score kept, scores no account could
// have reached refused, a few sessions per account, logout, chosen display names, and failed
// logins counted in the store so parallel clients get no more tries than one.
#include <filesystem>
#include <future>
#include <vector>

#include "BackendFixture.h"

namespace {

using backendtest::Answer;
using backendtest::BackendFixture;
using nlohmann::json;

// Both suites using BackendFixture run once per store. The settings below widen the per-address
// limits, so what these tests meet are the limits on one account, one session or one score.
struct Accounts : BackendFixture {
    void configure(backend::ServerConfig& c) override {
        // The first number is how many logins one address may make within the third, in
        // milliseconds: 1000 a minute here. The 128 wrong logins of
        // ParallelClientsGetNoMoreTriesThanOne come from one address with the clock standing
        // still, so a small allowance would refuse them before the account's own limit showed.
        c.service.logins = {1000, 1000, 60'000};
        c.limits.connectionsPerAddress = 128;   // the 64 parallel clients all come from loopback
    }
};
BACKEND_STORES(Accounts);

// A score of 2000 needs an account at least 2000 seconds old; account() has already moved the
// clock on by 3600 seconds after registering, so it fits.
TEST_P(Accounts, TheBoardKeepsEachPlayersBest) {
    const std::string token = account("ana", "Ana");
    ASSERT_EQ(setScore(token, 2000).status, 200);
    nowMs += 1000;
    EXPECT_EQ(setScore(token, 10).status, 200) << "a lower run is no error";
    EXPECT_EQ(setScore(token, 2000).status, 200);
    EXPECT_EQ(scoreOf(token).body["statistics"][0]["value"], 2000);
    const std::string bo = account("bo", "Bo");
    ASSERT_EQ(setScore(bo, 2000).status, 200);
    // Both players hold 2000 here, and Ana reached it more than an hour of test time before Bo, so
    // she is expected first.
    auto entries = get("/v1/leaderboard?statistic=score&max=16", token).body["entries"];
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]["displayName"], "Ana") << "an equal post keeps the time the best was reached";
    // One point above the best is enough to replace it, where 10 and a second 2000 changed
    // nothing.
    EXPECT_EQ(setScore(token, 2001).status, 200);
    EXPECT_EQ(scoreOf(token).body["statistics"][0]["value"], 2001);
}

// Registers by hand instead of through account(), which would age the account by an hour. Here its
// age is exactly 60 seconds when the first scores are posted, so the limit of one point per second
// can be tested at its edge.
TEST_P(Accounts, AScoreLongerThanTheAccountOrAnyRunIsRefused) {
    const json reg = {{"email", "new@players.test"}, {"password", "long-enough"}, {"userName", "n"}, {"displayName", "N"}};
    ASSERT_EQ(post("/v1/register", reg).status, 201);
    nowMs += 60'000;
    auto login = [&] { return post("/v1/login", {{"email", "new@players.test"}, {"password", "long-enough"}}).body["token"]; };
    std::string token = login();
    struct Case {
        std::int64_t value;
        int status;
    };
    // At an age of 60 seconds, 61 is refused and 60 accepted. The 0 comes last on purpose: it is
    // accepted as well, yet the stored value must still read 60 afterwards.
    for (Case c : {Case{2147483647, 400}, Case{61, 400}, Case{60, 200}, Case{0, 200}}) {
        Answer a = setScore(token, static_cast<int>(c.value));
        EXPECT_EQ(a.status, c.status) << c.value << ": " << a.body.dump();
    }
    EXPECT_EQ(scoreOf(token).body["statistics"][0]["value"], 60);
    nowMs += 30LL * 24 * 3600 * 1000;   // old enough for anything: the cap still holds
    // A new login, so that the two posts below don't depend on a session surviving a 30-day jump
    // of the clock.
    token = login();
    // The account's age would now allow over 2.5 million points, so the fixed cap of seven days in
    // seconds decides: 604801 is refused and 604800 accepted.
    EXPECT_EQ(setScore(token, 7 * 24 * 3600 + 1).status, 400);
    EXPECT_EQ(setScore(token, 7 * 24 * 3600).status, 200);
}

TEST_P(Accounts, AnAccountKeepsItsNewestSessionsAndLogsOut) {
    std::vector<std::string> tokens;
    // The first call registers the player and moves the clock an hour; the next six find the
    // account taken, leave the clock alone and just log in. The extra millisecond gives the
    // sessions distinct times, so which ones are newest is never a tie.
    for (int i = 0; i < 7; ++i) {
        tokens.push_back(account("cy"));
        nowMs += 1;
    }
    // With seven sessions and five kept, numbers 0 and 1 are gone and 2 to 6 still answer.
    for (std::size_t i = 0; i < tokens.size(); ++i)
        EXPECT_EQ(scoreOf(tokens[i]).status, i < 2 ? 401 : 200) << "session " << i << " of 7, 5 kept";
    EXPECT_EQ(post("/v1/logout", json::object(), tokens[6]).status, 200);
    EXPECT_EQ(scoreOf(tokens[6]).status, 401) << "logged out";
    // The token died with the first logout, so repeating it is answered like a request from a
    // stranger.
    EXPECT_EQ(post("/v1/logout", json::object(), tokens[6]).status, 401);
    EXPECT_EQ(scoreOf(tokens[5]).status, 200) << "the account's other sessions stay";
}

TEST_P(Accounts, PlayersChooseADisplayNameTheBoardShows) {
    const std::string token = account("dee", "Player 4821");
    // The board lists players by score, so without one the name check at the end would have no
    // entry to read.
    ASSERT_EQ(setScore(token, 30).status, 200);
    struct Case {
        const char* label;
        std::string name;
        int status;
    };
    // Some literals are split in two because a hex escape takes in all the hex digits that follow:
    // "\x81abc" would be read as one oversized character, while "\x81" "abc" ends the escape where
    // it should. One added combining mark is accepted, a stack of three is not.
    const Case cases[] = {
        {"Japanese", "勇者さくら", 200},
        {"Korean", "용사 하나", 200},
        {"Vietnamese, two marks on a letter", "Nguyê\xcc\xa3n", 200},
        {"Voiced kana by a combining mark", "か\xe3\x82\x99", 200},
        {"A tower of combining marks", "Z\xcc\x81\xcc\x82\xcc\x83", 400},
        {"A combining mark first", "\xcc\x81" "abc", 400},
        {"A control character", "a\x07" "b", 400},
        {"A right-to-left override", "ab\xe2\x80\xae" "cd", 400},
        {"Thirty-three characters", std::string(33, 'x'), 400},
        {"Empty", "", 400},
        {"Not UTF-8", "\xff\xfe", 400},
    };
    for (const Case& c : cases) {
        // Raw bytes in a JSON string: bad UTF-8 reaches the check as it was sent.
        std::string raw = "{\"displayName\":\"";
        // JSON forbids raw control characters inside a string, so 0x07 is sent as an escape;
        // otherwise the body would be malformed and the name never judged. The other bytes go out
        // unchanged through postRaw, since post() would throw when dumping invalid UTF-8.
        for (char ch : c.name) raw += ch == '\x07' ? std::string("\\u0007") : std::string(1, ch);
        Answer a = postRaw("/v1/profile", raw + "\"}", token);
        EXPECT_EQ(a.status, c.status) << c.label << ": " << a.body.dump();
    }
    ASSERT_EQ(post("/v1/profile", {{"displayName", "Mira"}}, token).status, 200);
    EXPECT_EQ(get("/v1/leaderboard?statistic=score&max=1", token).body["entries"][0]["displayName"], "Mira");
    EXPECT_EQ(post("/v1/profile", {{"displayName", "Mira"}}).status, 401) << "only for the logged-in player";
    // The player is taken from the token, and a body that also names one is refused as a whole.
    EXPECT_EQ(post("/v1/profile", {{"displayName", "Mira"}, {"playerId", "1"}}, token).status, 400);
}

/// `clients` at once, each one wrong login; how many had their password checked (401).
int passwordChecks(const std::string& url, const std::string& email, int clients) {
    std::vector<std::future<int>> answers;
    // The tasks capture url and email by reference. That holds because the loop below collects
    // each answer before the function returns.
    for (int i = 0; i < clients; ++i)
        answers.push_back(std::async(std::launch::async, [&] {
            // A client of its own for each task, so the logins travel on separate connections and
            // really overlap.
            httplib::Client c(url);
            auto r = c.Post("/v1/login", json{{"email", email}, {"password", "not-the-password"}}.dump(),
                            "application/json");
            // No answer at all becomes 0, which the status check below reports as a failure.
            return r ? r->status : 0;
        }));
    int checked = 0;
    for (auto& a : answers) {
        const int status = a.get();
        // Besides 401, an attempt may be told to wait (429) or be turned away by a busy server
        // (503); neither counts as a password check.
        EXPECT_TRUE(status == 401 || status == 429 || status == 503) << status;
        checked += status == 401;
    }
    return checked;
}

TEST_P(Accounts, ParallelClientsGetNoMoreTriesThanOne) {
    account("eve");
    account("fay");
    int alone = 0;
    // The clock never moves in this loop, so a wait once begun does not run out: 5 of the 64 tries
    // are checked and 59 are not, however slow the machine is.
    for (int i = 0; i < 64; ++i) alone += passwordChecks(server->url(), "eve@players.test", 1);
    EXPECT_EQ(alone, 5) << "the free tries, then the wait";
    // A second account starts with its own free tries. If counting a failure and allowing the next
    // try were separate steps, parallel clients could slip between them and the total would exceed
    // 5.
    EXPECT_EQ(passwordChecks(server->url(), "fay@players.test", 64), alone);
}

struct AddressLimits : BackendFixture {
    void configure(backend::ServerConfig& c) override {
        c.service.logins = {3, 1000, 60'000};
        // Two sign-ups per 3,600,000 ms, which is the 3600 seconds the third one is told to wait.
        c.service.signups = {2, 1000, 3'600'000};
        c.service.addressBackoff = {4, 300'000, 3'600'000};
    }
};
BACKEND_STORES(AddressLimits);

TEST_P(AddressLimits, SignUpsAndLoginsFromOneAddressAreLimited) {
    // Posts through http directly because Answer drops the headers and Retry-After is needed.
    // Unlike account(), it leaves the clock alone, so all three sign-ups fall into the same hour.
    auto reg = [&](const std::string& who) {
        return http->Post("/v1/register",
                          json{{"email", who + "@x.test"}, {"password", "long-enough"}, {"userName", who}, {"displayName", who}}
                              .dump(),
                          "application/json");
    };
    EXPECT_EQ(reg("a")->status, 201);
    EXPECT_EQ(reg("b")->status, 201);
    auto third = reg("c");
    EXPECT_EQ(third->status, 429);
    EXPECT_EQ(third->get_header_value("Retry-After"), "3600") << "the hour's window";
    auto login = [&](const char* who, const char* pw) {
        return http->Post("/v1/login", json{{"email", std::string(who) + "@x.test"}, {"password", pw}}.dump(),
                          "application/json");
    };
    // Good and bad logins alike use up the address's three per minute, so the fourth is refused
    // although its password is right.
    EXPECT_EQ(login("a", "long-enough")->status, 200);
    EXPECT_EQ(login("b", "wrong-password")->status, 401);
    EXPECT_EQ(login("a", "long-enough")->status, 200);
    auto fourth = login("a", "long-enough");
    EXPECT_EQ(fourth->status, 429) << "three logins a minute from this address";
    EXPECT_EQ(fourth->get_header_value("Retry-After"), "60");
    // This empties the one-minute login window, but b's earlier failure stays on the address's
    // count.
    nowMs += 60'000;
    // Failed logins count on the address across accounts: 4 free, the one before and 3 more.
    EXPECT_EQ(login("nobody", "wrong-password")->status, 401);
    // The failures are spread over several names, with b reaching two and the others one, so no
    // single account comes near the five tries seen above.
    EXPECT_EQ(login("b", "wrong-password")->status, 401);
    EXPECT_EQ(login("a", "wrong-password")->status, 401);
    EXPECT_EQ(login("a", "long-enough")->status, 429) << "the address waits now, right password or not";
}

// Not parameterised, because the stored file is SQLite. The server works on a copy, so opening it
// can't alter the test data.
TEST(OldStore, AFileMadeBeforeTheLimitsOpensAndWorks) {
    const auto dir = std::filesystem::temp_directory_path() / ("hordeline-old-store-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(std::string(HORDELINE_BACKEND_TEST_DATA) + "/store-made-by-v1.sqlite", dir / "old.sqlite",
                               std::filesystem::copy_options::overwrite_existing);
    {
        // Apart from the path and the thread count the settings stay at their defaults, including
        // the real clock. The enclosing block ends the server and client before the folder is
        // removed.
        backend::ServerConfig config;
        config.sqlitePath = (dir / "old.sqlite").string();
        config.threads = 2;
        backend::Server server(config);
        server.start();
        httplib::Client c(server.url());
        auto login = c.Post("/v1/login", R"({"email":"ana@players.test","password":"pw-ana-long"})", "application/json");
        ASSERT_TRUE(login);
        ASSERT_EQ(login->status, 200) << login->body;
        const std::string token = json::parse(login->body)["token"];
        const httplib::Headers auth = {{"Authorization", "Bearer " + token}};
        auto top = c.Get("/v1/leaderboard?statistic=score&max=16", auth);
        EXPECT_EQ(json::parse(top->body)["entries"], json::parse(R"([{"position":0,"displayName":"root","value":77}])"));
        EXPECT_EQ(c.Post("/v1/profile", auth, R"({"displayName":"Ana"})", "application/json")->status, 200);
        EXPECT_EQ(c.Post("/v1/statistics/update", auth, R"({"statistics":[{"name":"score","value":5}]})",
                         "application/json")->status, 200);
        top = c.Get("/v1/leaderboard?statistic=score&max=16", auth);
        // The rename shows at once on the board, while the lower score of 5 leaves 77 standing.
        // Comparing whole arrays also means that an extra entry or field fails the test.
        EXPECT_EQ(json::parse(top->body)["entries"], json::parse(R"([{"position":0,"displayName":"Ana","value":77}])"));
        EXPECT_EQ(c.Post("/v1/login", R"({"email":"bo@players.test","password":"pw-bo-long"})", "application/json")->status,
                  200);
        server.stop();
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
