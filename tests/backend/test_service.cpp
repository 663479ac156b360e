// The back end's operations over HTTP, against the real server on a loopback port.
#include "BackendFixture.h"

namespace {

using backendtest::Answer;
using backendtest::BackendFixture;
using nlohmann::json;

// Drives the back end through HTTP requests and checks status codes and JSON bodies, with the
// suites instantiated per store kind by BACKEND_STORES. Tests get a token from account(), pass it
// to setScore(), scoreOf() and get(), and compare what comes back. They share a clock, nowMs,
// which moves only when a test adds to it, so token expiry, login waits and the kept leaderboard
// are tested to the millisecond without sleeping. Calling account() again with the same name
// yields a new token for the same player, whose scores remain.
struct Service : BackendFixture {};
BACKEND_STORES(Service);

// The address is registered in mixed case and used in lower case afterwards, so both spellings
// must lead to the same account and the same playerId.
TEST_P(Service, RegistersOnceThenLogsInWithATokenForEveryCall) {
    const json reg = {{"email", "Mia@Players.test"}, {"password", "long-enough"}, {"userName", "mia"}, {"displayName", "Mia"}};
    Answer first = post("/v1/register", reg);
    EXPECT_EQ(first.status, 201);
    EXPECT_EQ(post("/v1/register", reg).status, 409) << "an e-mail registers once";
    nowMs += 61'000;   // a score is at most the account's age
    EXPECT_EQ(post("/v1/login", {{"email", "mia@players.test"}, {"password", "wrong-password"}}).status, 401);
    Answer login = post("/v1/login", {{"email", "mia@players.test"}, {"password", "long-enough"}});
    ASSERT_EQ(login.status, 200);
    EXPECT_EQ(login.body["playerId"], first.body["playerId"]);
    EXPECT_EQ(login.body["token"].get<std::string>().size(), 64u);

    const std::string token = login.body["token"];
    EXPECT_EQ(scoreOf(token).body, json({{"statistics", json::array()}})) << "no score before the first run";
    // The clock has moved 61,000 ms since registration, so the account is 61 seconds old and a
    // score of 61 sits exactly on the limit. A higher score here would need a larger step of the
    // clock above.
    EXPECT_EQ(setScore(token, 61).status, 200);
    EXPECT_EQ(scoreOf(token).body["statistics"], json::parse(R"([{"name":"score","value":61}])"));
    // Whole entries are compared, so a field added to the public board, such as a player's id,
    // fails this test.
    EXPECT_EQ(get("/v1/leaderboard?statistic=score&start=0&max=16", token).body["entries"],
              json::parse(R"([{"position":0,"displayName":"Mia","value":61}])"));
}

TEST_P(Service, RefusesCallsWithoutAGoodToken) {
    const std::string token = account("ana");
    std::string forged = token;
    // Swaps the first character for one that surely differs: 'a' becomes 'b', anything else
    // becomes 'a'. The forged token keeps the right length, so only its content can give it away.
    forged[0] = forged[0] == 'a' ? 'b' : 'a';
    // Four ways to be wrong: no token, one changed character, too short, and a good token with one
    // character too many. Reads and writes must both answer 401.
    for (const std::string& t : {std::string(), forged, std::string("short"), token + "0"}) {
        EXPECT_EQ(scoreOf(t).status, 401) << t;
        EXPECT_EQ(setScore(t, 5).status, 401) << t;
        EXPECT_EQ(get("/v1/leaderboard?statistic=score", t).status, 401) << t;
        EXPECT_EQ(get("/v1/leaderboard/around?statistic=score", t).status, 401) << t;
    }
    EXPECT_EQ(scoreOf(token).body["statistics"].size(), 0u) << "nothing was written";
}

TEST_P(Service, ATokenExpiresADayAfterItsLogin) {
    const std::string token = account("bo");
    // A day is 86,400,000 ms. One millisecond before that the token still works; at exactly that
    // age it is refused. The successful call in between does not extend its life.
    nowMs += 24LL * 3600 * 1000 - 1;
    EXPECT_EQ(setScore(token, 10).status, 200);
    nowMs += 1;
    Answer late = setScore(token, 20);
    EXPECT_EQ(late.status, 401);
    EXPECT_NE(late.body["error"].get<std::string>().find("expired"), std::string::npos);
    // The account still exists, so this only fetches a new token. The score is the 10 written in
    // time, not the 20 sent with the expired token.
    const std::string fresh = account("bo");
    EXPECT_EQ(scoreOf(fresh).body["statistics"][0]["value"], 10);
}

TEST_P(Service, APlayerWritesOnlyTheirOwnStatistic) {
    const std::string ana = account("ana"), bo = account("bo");
    ASSERT_EQ(setScore(bo, 50).status, 200);
    // The id comes from a login with the address and password that account() gave Bo, so the calls
    // below name a player who really exists.
    const std::string boId = post("/v1/login", {{"email", "bo@players.test"}, {"password", "pw-bo-long"}}).body["playerId"];
    // Naming another player is not part of the call: refused, and Bo's score stays.
    Answer named = post("/v1/statistics/update",
                        {{"playerId", boId}, {"statistics", {{{"name", "score"}, {"value", 999}}}}}, ana);
    EXPECT_EQ(named.status, 400);
    // The same attempt with the id moved into the statistic's own entry: unknown fields must be
    // refused at both levels, not just at the top of the body.
    Answer inside = post("/v1/statistics/update",
                         {{"statistics", {{{"name", "score"}, {"value", 999}, {"playerId", boId}}}}}, ana);
    EXPECT_EQ(inside.status, 400);
    // Ana's token works for her own score, so the two refusals above came from the extra field and
    // not from her login.
    EXPECT_EQ(setScore(ana, 70).status, 200);
    EXPECT_EQ(scoreOf(bo).body["statistics"][0]["value"], 50);
    EXPECT_EQ(scoreOf(ana).body["statistics"][0]["value"], 70);
}

TEST_P(Service, RepeatedFailedLoginsAreSlowed) {
    account("cy");
    const json wrong = {{"email", "cy@players.test"}, {"password", "not-my-password"}};
    const json right = {{"email", "cy@players.test"}, {"password", "pw-cy-long"}};
    // The first five failures are each answered normally; the wait begins with the call after
    // them.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(post("/v1/login", wrong).status, 401) << i;
    // Sent through the client directly because the check needs a response header. The result is
    // empty if the request itself failed, so it is asserted before it is dereferenced.
    auto refused = http->Post("/v1/login", right.dump(), "application/json");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 429) << "even the right password waits";
    EXPECT_EQ(refused->get_header_value("Retry-After"), "1");
    nowMs += 1000;
    // After the 1 s wait a password is checked again, hence 401 and not 429. This sixth failure
    // starts a wait of 2 s: at 1 s the right password still gets 429, at 2 s it gets 200. The
    // refused try in between does not lengthen the wait.
    EXPECT_EQ(post("/v1/login", wrong).status, 401);
    nowMs += 1000;
    EXPECT_EQ(post("/v1/login", right).status, 429) << "the wait doubled to 2 s";
    nowMs += 1000;
    EXPECT_EQ(post("/v1/login", right).status, 200);
    // Had the count survived the good login, this failure would start another wait and the next
    // call would get 429 instead of 200.
    EXPECT_EQ(post("/v1/login", wrong).status, 401) << "a good login clears the count";
    EXPECT_EQ(post("/v1/login", right).status, 200);
}

TEST_P(Service, ErrorsAreJsonWithFittingCodes) {
    const std::string token = account("dee");
    // Sent with a valid token, so the 404 can only be about the route.
    Answer noRoute = get("/v1/nothing", token);
    EXPECT_EQ(noRoute.status, 404);
    EXPECT_TRUE(noRoute.body.contains("error"));
    // 5000 spaces are both too long and not JSON. Getting 413 rather than 400 shows that the size
    // is judged before the body is parsed.
    Answer big = postRaw("/v1/login", std::string(5000, ' '));
    EXPECT_EQ(big.status, 413);
    EXPECT_TRUE(big.body.contains("error"));
    Answer notJson = postRaw("/v1/login", "{\"email\":");
    EXPECT_EQ(notJson.status, 400);
    EXPECT_EQ(notJson.body["error"], "the body is not valid JSON");
}

// One request that must be refused, with the answer it must get.
struct BadInput {
    const char* label;
    const char* method;
    const char* path;
    const char* body;     // JSON; {T} is replaced by nothing (login/register) or sent with the token
    // When false the request goes out with an empty token, as registering and logging in need
    // none.
    bool withToken;
    int status;
    // Matched as a substring, so the message may be reworded around it, but it must still point to
    // the rule that was broken.
    const char* why;      // a fragment of the error
};

// Several rows sit just past a limit: the long display name has 33 characters where 32 are
// allowed, 2147483648 is one more than a signed 32-bit integer holds, and a page of 101 is one
// over the 100 that the test below uses successfully.
const BadInput badInputs[] = {
    {"EmailWithoutAt", "POST", "/v1/register", R"({"email":"nobody","password":"long-enough","userName":"x","displayName":"x"})", false, 400, "@"},
    {"EmailTwoAts", "POST", "/v1/register", R"({"email":"a@b@c","password":"long-enough","userName":"x","displayName":"x"})", false, 400, "one @"},
    {"EmailBadDomain", "POST", "/v1/register", R"({"email":"a@-b.test","password":"long-enough","userName":"x","displayName":"x"})", false, 400, "domain"},
    {"EmailWithSpace", "POST", "/v1/register", R"({"email":"a b@c.test","password":"long-enough","userName":"x","displayName":"x"})", false, 400, "not allowed"},
    {"ShortPassword", "POST", "/v1/register", R"({"email":"a@c.test","password":"short","userName":"x","displayName":"x"})", false, 400, "password"},
    {"EmptyUserName", "POST", "/v1/register", R"({"email":"a@c.test","password":"long-enough","userName":"","displayName":"x"})", false, 400, "userName"},
    {"ControlInDisplayName", "POST", "/v1/register", R"({"email":"a@c.test","password":"long-enough","userName":"x","displayName":"a\u0007b"})", false, 400, "control"},
    {"NewlineInUserName", "POST", "/v1/register", R"({"email":"a@c.test","password":"long-enough","userName":"a\nb","displayName":"x"})", false, 400, "control"},
    {"LongDisplayName", "POST", "/v1/register", R"({"email":"a@c.test","password":"long-enough","userName":"x","displayName":"123456789012345678901234567890123"})", false, 400, "32"},
    {"OuterSpaceInName", "POST", "/v1/register", R"({"email":"a@c.test","password":"long-enough","userName":" x","displayName":"x"})", false, 400, "space"},
    {"MissingDisplayName", "POST", "/v1/register", R"({"email":"a@c.test","password":"long-enough","userName":"x"})", false, 400, "displayName"},
    {"NumberAsEmail", "POST", "/v1/login", R"({"email":5,"password":"long-enough"})", false, 400, "text"},
    {"ArrayBody", "POST", "/v1/login", R"([1,2])", false, 400, "object"},
    {"UnknownStatistic", "POST", "/v1/statistics/update", R"({"statistics":[{"name":"gold","value":5}]})", true, 400, "unknown statistic"},
    {"NegativeScore", "POST", "/v1/statistics/update", R"({"statistics":[{"name":"score","value":-1}]})", true, 400, "0 to"},
    {"HugeScore", "POST", "/v1/statistics/update", R"({"statistics":[{"name":"score","value":2147483648}]})", true, 400, "0 to"},
    {"FractionScore", "POST", "/v1/statistics/update", R"({"statistics":[{"name":"score","value":1.5}]})", true, 400, "whole"},
    {"TextScore", "POST", "/v1/statistics/update", R"({"statistics":[{"name":"score","value":"9"}]})", true, 400, "whole"},
    {"EmptyUpdate", "POST", "/v1/statistics/update", R"({"statistics":[]})", true, 400, "1 to 8"},
    {"ScoreTwice", "POST", "/v1/statistics/update", R"({"statistics":[{"name":"score","value":5},{"name":"score","value":6}]})", true, 400, "twice"},
    {"StatsNotAList", "POST", "/v1/statistics/get", R"({"names":"score"})", true, 400, "list"},
    {"PageTooLarge", "GET", "/v1/leaderboard?statistic=score&start=0&max=101", "", true, 400, "max"},
    {"PageZero", "GET", "/v1/leaderboard?statistic=score&max=0", "", true, 400, "max"},
    {"NegativeStart", "GET", "/v1/leaderboard?statistic=score&start=-1", "", true, 400, "start"},
    {"StartNotANumber", "GET", "/v1/leaderboard?statistic=score&start=1x", "", true, 400, "start"},
    {"BoardOfUnknownStatistic", "GET", "/v1/leaderboard?statistic=gold", "", true, 400, "unknown statistic"},
    {"AroundUnknownParameter", "GET", "/v1/leaderboard/around?statistic=score&player=1", "", true, 400, "unknown parameter"},
};

struct BadInputs : BackendFixture {};
BACKEND_STORES(BadInputs);

// The rows run one after another against one server and one account, so a refused request that
// still wrote something shows up in the three checks after the loop.
TEST_P(BadInputs, GetClearErrorsAndChangeNothing) {
    const std::string token = account("eve");
    ASSERT_EQ(setScore(token, 42).status, 200);
    for (const BadInput& c : badInputs) {
        const std::string t = c.withToken ? token : std::string();
        // postRaw() sends the text exactly as the table has it, wrong types and all. GET rows
        // carry their input in the query, and their body is unused.
        Answer a = std::string(c.method) == "GET" ? get(c.path, t) : postRaw(c.path, c.body, t);
        EXPECT_EQ(a.status, c.status) << c.label;
        // Stops the test here if there is no error field, since the next line reads it as a
        // string.
        ASSERT_TRUE(a.body.is_object() && a.body.contains("error")) << c.label;
        EXPECT_NE(a.body["error"].get<std::string>().find(c.why), std::string::npos) << c.label << ": " << a.body["error"];
    }
    EXPECT_EQ(scoreOf(token).body["statistics"][0]["value"], 42);
    // Many register rows use this well-formed address and fail on another field. A 401 shows that
    // none of them created the account halfway.
    EXPECT_EQ(post("/v1/login", {{"email", "a@c.test"}, {"password", "long-enough"}}).status, 401) << "no account was made";
    EXPECT_EQ(get("/v1/leaderboard?statistic=score&max=100", token).body["entries"].size(), 1u);
}

TEST_P(Service, PlacesAreSharedByEqualScoresAndCountFromTheTop) {
    const std::string a = account("a", "Ana"), b = account("b", "Bo"), c = account("c", "Cy"), d = account("d", "Dee");
    setScore(a, 100);
    // The writes are 10 ms apart, so Bo reaches 90 before Cy and is expected ahead of him in the
    // list, though both have the same place.
    nowMs += 10;
    setScore(b, 90);
    nowMs += 10;
    setScore(c, 90);
    nowMs += 10;
    setScore(d, 80);
    // A place is the number of players with a higher score: Bo and Cy each have one above them,
    // Dee has three, so place 2 is skipped.
    EXPECT_EQ(get("/v1/leaderboard?statistic=score&start=0&max=16", a).body["entries"], json::parse(R"([
        {"position":0,"displayName":"Ana","value":100}, {"position":1,"displayName":"Bo","value":90},
        {"position":1,"displayName":"Cy","value":90}, {"position":3,"displayName":"Dee","value":80}])"));
    // start counts rows, not places. Skipping two rows passes Ana and Bo and lands on Cy, whose
    // place is still 1.
    EXPECT_EQ(get("/v1/leaderboard?statistic=score&start=2&max=1", a).body["entries"],
              json::parse(R"([{"position":1,"displayName":"Cy","value":90}])"));
    // Starting past the last of the four rows is not an error; it gives an empty list.
    EXPECT_EQ(get("/v1/leaderboard?statistic=score&start=4&max=5", a).body["entries"], json::array());
    // With room for one entry, the board around a player is that player alone.
    EXPECT_EQ(get("/v1/leaderboard/around?statistic=score&max=1", c).body["entries"],
              json::parse(R"([{"position":1,"displayName":"Cy","value":90}])"));
    EXPECT_EQ(get("/v1/leaderboard/around?statistic=score&max=3", d).body["entries"].size(), 3u) << "short below: more above";
    const std::string none = account("e");
    EXPECT_EQ(get("/v1/leaderboard/around?statistic=score&max=1", none).body["entries"], json::array());
}

}  // namespace

namespace {

// Lets the server keep a leaderboard answer for 1000 ms, measured on the test's clock.
struct CachedBoard : BackendFixture {
    void configure(backend::ServerConfig& c) override { c.service.boardCacheMs = 1000; }
};
BACKEND_STORES(CachedBoard);

TEST_P(CachedBoard, OwnWritesShowAtOnceAndOthersWithinTheTimeKept) {
    const std::string ana = account("ana", "Ana"), bo = account("bo", "Bo");
    ASSERT_EQ(setScore(ana, 100).status, 200);
    // Repeats exactly the same query, so each call could be answered from what an earlier one left
    // behind.
    auto top = [&] { return get("/v1/leaderboard?statistic=score&max=16", ana).body["entries"]; };
    // This call also fills the kept board. Without it the next check would pass even if writing a
    // score cleared nothing.
    EXPECT_EQ(top().size(), 1u);
    ASSERT_EQ(setScore(bo, 200).status, 200);
    EXPECT_EQ(top()[0]["displayName"], "Bo") << "a score through this instance clears what it kept";
    ASSERT_EQ(post("/v1/profile", {{"displayName", "Bora"}}, bo).status, 200);
    EXPECT_EQ(top()[0]["displayName"], "Bora");

    // Another instance's write, straight to the store: seen once the time kept has passed.
    const bool pg = GetParam() == backendtest::StoreKind::Postgres;
    // A second pool on the same database, with a store of its own. Its write bypasses the server,
    // which therefore has no occasion to clear its kept board.
    backend::ConnectionPool pool(pg ? backend::openPostgres : backend::openSqlite,
                                 pg ? config.postgresUrl : config.sqlitePath, 1);
    backend::Store other(pool);
    const std::string anaId = post("/v1/login", {{"email", "ana@players.test"}, {"password", "pw-ana-long"}}).body["playerId"];
    other.setScore(std::stoll(anaId), 300, nowMs);
    EXPECT_EQ(top()[0]["displayName"], "Bora") << "kept";
    // nowMs has not moved since the board was last read, so this makes it exactly 1000 ms old,
    // which already counts as expired.
    nowMs += 1000;
    EXPECT_EQ(top()[0]["displayName"], "Ana") << "read again";
}

}  // namespace
