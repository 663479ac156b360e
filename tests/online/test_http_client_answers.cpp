// What the HTTP client makes of a server's numbers: whatever comes (1e300, 2^40, a string), no
// number becomes an int by overflow; an answer that is not of its shape is an error.
#include <gtest/gtest.h>

#include <climits>
#include <deque>
#include <memory>
#include <string>

#include "engine/net/HttpTransport.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "online/HttpBackendClient.h"
#include "online/RankingSloat.h"

namespace {

/// Answers every request with the next canned body, status 200, at the next delivery.
struct Canned : engine::net::HttpTransport {
    std::deque<std::string> bodies;
    std::deque<std::pair<engine::net::OnHttpAnswer, std::string>> out;
    void send(engine::net::HttpRequest, engine::net::OnHttpAnswer onAnswer) override {
        // The body is taken from the queue at send, not at delivery, so bodies pair with requests
        // in the order they were sent. A request sent with no body queued gets an empty object.
        out.emplace_back(std::move(onAnswer), bodies.empty() ? "{}" : bodies.front());
        if (!bodies.empty()) bodies.pop_front();
    }
    void deliver() override {
        // The waiting list is moved out before the callbacks run: a callback that sends again adds
        // to `out`, not to the deque being walked, and its answer waits for the next delivery.
        // `clear` gives the moved-from deque a known state.
        auto now = std::move(out);
        out.clear();
        for (auto& [answer, body] : now) answer({200, body, ""});
    }
    std::size_t pending() const override { return out.size(); }
};

struct ClientAnswers : ::testing::Test {
    Canned* http = nullptr;
    std::unique_ptr<online::HttpBackendClient> client;
    ClientAnswers() {
        auto h = std::make_unique<Canned>();
        // The client takes ownership of the transport, so the raw pointer must be taken before the
        // move and is good only as long as `client` lives.
        http = h.get();
        client = std::make_unique<online::HttpBackendClient>(std::move(h));
        // Signs in before the test's own body runs and uses up this answer, so the first body a
        // test pushes goes to the test's own request.
        http->bodies.push_back(R"({"token":"t","playerId":"p"})");
        client->loginWithEmail("a@b", "pw", {}, {});
        client->deliverAnswers(0);
    }
};

TEST_F(ClientAnswers, EveryNumberOfAnEntryTakesTheNearestInt) {
    struct Case {
        const char* number;
        int expected;
    };
    // Numbers beyond the range take the end of int on their side, such as 2^40 and 2^64 - 1 at the
    // top. A fraction is cut off, not rounded: 12.9 gives 12.
    const Case cases[] = {{"7", 7},
                          {"1e300", INT_MAX},
                          {"-1e300", INT_MIN},
                          {"1099511627776", INT_MAX},
                          {"-1099511627776", INT_MIN},
                          {"18446744073709551615", INT_MAX},
                          {"12.9", 12}};
    for (const Case& c : cases) {
        const std::string n = c.number;
        // The number is pasted in without quotes, so the JSON reader meets the literal itself,
        // once as position and once as value.
        http->bodies.push_back(R"({"entries":[{"position":)" + n + R"(,"displayName":"Ana","value":)" + n + "}]}");
        std::vector<online::LeaderboardEntry> got;
        std::string error;
        client->getLeaderboard("score", 0, 16, [&](const auto& e) { got = e; },
                               [&](const online::BackendError& e) { error = e.message; });
        client->deliverAnswers(0);
        // Stops the test here when the entry did not come, since the lines below index the first
        // element; the client's message then says why.
        ASSERT_EQ(got.size(), 1u) << n << ": " << error;
        EXPECT_EQ(got[0].position, c.expected) << n;
        EXPECT_EQ(got[0].value, c.expected) << n;

        http->bodies.push_back(R"({"statistics":[{"name":"score","value":)" + n + "}]}");
        std::vector<online::StatisticValue> stats;
        client->getPlayerStatistics({"score"}, [&](const auto& s) { stats = s; }, {});
        client->deliverAnswers(0);
        ASSERT_EQ(stats.size(), 1u) << n;
        EXPECT_EQ(stats[0].value, c.expected) << n;
    }
}

TEST(RankingRow, TheLastPlaceAnIntHoldsIsShownCountedFromOne) {
    engine::World world;
    auto& row = world.createObject("Row").addComponent<RankingSloat>();
    row.rankText = &world.createObject("Rank").addComponent<engine::Text>();
    row.nameText = &world.createObject("Name").addComponent<engine::Text>();
    row.levelText = &world.createObject("Level").addComponent<engine::Text>();
    // Places count from zero, so the last one is shown as INT_MAX + 1 = 2147483648. That does not
    // fit an int, so the sum has to be made in a wider type; the level is printed as it is.
    row.show({INT_MAX, "Ana", INT_MAX});
    EXPECT_EQ(row.rankText->text, "2147483648");
    EXPECT_EQ(row.levelText->text, "2147483647");
}

TEST_F(ClientAnswers, ANumberThatIsNotANumberIsAnAnswerThatCannotBeRead) {
    // Only the position is of the wrong type. The whole answer is refused all the same: the
    // success callback stays silent, and no row with a made-up place reaches the caller.
    http->bodies.push_back(R"({"entries":[{"position":"first","displayName":"Ana","value":3}]})");
    bool ok = false;
    std::string error;
    client->getLeaderboard("score", 0, 16, [&](const auto&) { ok = true; }, [&](const online::BackendError& e) { error = e.message; });
    client->deliverAnswers(0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, "the back end's answer could not be read");
}

}  // namespace
