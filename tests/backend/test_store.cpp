// The board's places and pages against a plain sort of the same crowd, on both stores: the
// counting tree must agree with counting by hand after every kind of change.
#include <algorithm>
#include <random>

#include "BackendFixture.h"
#include "service/RankTree.h"
#include "service/Store.h"

namespace {

using backendtest::StoreKind;

// The test's own record of one player, kept in step with the store by hand. reached is the time
// the current score was set, which orders equal scores.
struct Player {
    std::int64_t id;
    std::string name;
    std::int64_t value;
    std::int64_t reached;
};

// Builds a fresh store of the kind under test and holds beside it the list of players it should
// contain. reference() turns that list into the expected board, and expectBoardAgrees() compares
// it with what the store returns.
struct StoreBoard : ::testing::TestWithParam<StoreKind> {
    void SetUp() override {
        // The skip has to come before the store is created, since there is no database to open.
        // GTEST_SKIP returns from SetUp and the test body does not run.
        if (GetParam() == StoreKind::Postgres && backendtest::postgresBase().empty())
            GTEST_SKIP() << "HORDELINE_TEST_POSTGRES is not set";
        where = std::make_unique<backendtest::TestStore>(GetParam());
        const bool pg = GetParam() == StoreKind::Postgres;
        pool = std::make_unique<backend::ConnectionPool>(pg ? backend::openPostgres : backend::openSqlite,
                                                         pg ? where->config.postgresUrl : where->config.sqlitePath, 1);
        store = std::make_unique<backend::Store>(*pool);
        store->createSchema();
    }

    /// The board by hand: sorted, places shared by equal scores.
    std::vector<backend::BoardEntry> reference() const {
        std::vector<Player> sorted = players;
        std::sort(sorted.begin(), sorted.end(), [](const Player& a, const Player& b) {
            // Highest score first, then the earlier time, then the lower id. Ids differ, so no two
            // players are equal and the order is the same on every sort.
            return a.value != b.value ? a.value > b.value : a.reached != b.reached ? a.reached < b.reached : a.id < b.id;
        });
        std::vector<backend::BoardEntry> out;
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            // An equal score takes over the place of the row before; any other row's place is its
            // index. Scores 9, 7, 7, 4 give 0, 1, 1, 3.
            const std::int64_t place = i > 0 && sorted[i].value == sorted[i - 1].value ? out.back().position
                                                                                      : static_cast<std::int64_t>(i);
            out.push_back({place, sorted[i].name, sorted[i].value});
        }
        return out;
    }
    void expectBoardAgrees() {
        const auto all = reference();
        // With the 60 players of the test below, 59 leaves a page of one row, while 60 and 61 lie
        // past the end and must give empty pages.
        for (std::int64_t start : {0, 1, 7, 30, 59, 60, 61}) {
            auto page = store->top(start, 16);
            // Clamped to the size so that a start past the end makes to - from zero and not a
            // wrapped unsigned number.
            const std::size_t from = std::min<std::size_t>(static_cast<std::size_t>(start), all.size());
            const std::size_t to = std::min<std::size_t>(from + 16, all.size());
            ASSERT_EQ(page.size(), to - from) << "start " << start;
            for (std::size_t i = 0; i < page.size(); ++i) {
                EXPECT_EQ(page[i].position, all[from + i].position) << "start " << start << " row " << i;
                EXPECT_EQ(page[i].displayName, all[from + i].displayName) << "start " << start << " row " << i;
                EXPECT_EQ(page[i].value, all[from + i].value);
            }
        }
        for (const Player& p : players) {
            auto mine = store->around(p.id, 1);
            ASSERT_EQ(mine.size(), 1u);
            // Finding the row by name works only while display names are unique, as they are in
            // the crowd below.
            auto it = std::find_if(all.begin(), all.end(), [&p](const auto& e) { return e.displayName == p.name; });
            EXPECT_EQ(mine[0].position, it->position) << p.name;
            EXPECT_EQ(mine[0].displayName, p.name);
            auto five = store->around(p.id, 5);
            const auto at = static_cast<std::size_t>(it - all.begin());
            // The expected window of five starts two rows above the player, held inside the board
            // at both ends. The inner min keeps the unsigned subtraction from going below zero.
            // With 60 players, row 1 gives min(0, 55) = 0 and row 59 gives min(57, 55) = 55, so
            // the last player sees rows 55 to 59.
            const std::size_t lo = std::min(at - std::min<std::size_t>(at, 2), all.size() - std::min<std::size_t>(all.size(), 5));
            ASSERT_EQ(five.size(), std::min<std::size_t>(5, all.size())) << p.name;
            for (std::size_t i = 0; i < five.size(); ++i) EXPECT_EQ(five[i].displayName, all[lo + i].displayName) << p.name;
        }
    }

    // Declared in the order they are built, because members are destroyed in reverse: the store
    // goes before the pool it was given, and the pool before the database.
    std::unique_ptr<backendtest::TestStore> where;
    std::unique_ptr<backend::ConnectionPool> pool;
    std::unique_ptr<backend::Store> store;
    std::vector<Player> players;
};

TEST_P(StoreBoard, PagesAndPlacesMatchASortAfterEveryChange) {
    // A fixed seed repeats the same sequence on each run, so a failure can be reproduced.
    std::mt19937 random(3);
    std::uniform_int_distribution<std::int64_t> small(0, 12);   // many equal scores
    std::vector<std::pair<backend::NewAccount, std::int64_t>> crowd;
    for (int i = 0; i < 60; ++i) {
        const std::string n = "p" + std::to_string(i);
        // The first player gets the highest score allowed, which tests the far end of the counting
        // tree; the others crowd into 0 to 12.
        crowd.push_back({{n + "@x.test", n, n, "hash"}, i == 0 ? backend::RankTree::maxScore : small(random)});
    }
    auto ids = store->importPlayers(crowd, 1000);
    // Relies on the ids coming back in the order of the crowd. All share the time 1000, so equal
    // scores are ordered by id at first.
    for (std::size_t i = 0; i < ids.size(); ++i) players.push_back({ids[i], crowd[i].first.displayName, crowd[i].second, 1000});
    expectBoardAgrees();

    // Raised, lowered, unchanged, zero: each moves the player and keeps everyone else's count.
    std::int64_t t = 2000;
    for (int round = 0; round < 40; ++round) {
        Player& p = players[static_cast<std::size_t>(random() % players.size())];
        const std::int64_t v = round % 10 == 0 ? 0 : small(random) * 3;
        // Writing the same score again must not cost a player their place among equals, so the
        // time changes only with the value. It must be read before t++ below, so that the list and
        // the store record the same time.
        if (v != p.value) p.reached = t;
        p.value = v;
        store->setScore(p.id, v, t++);
    }
    expectBoardAgrees();
}

// An account alone does not put a player on the board: until a score is set, pages and the
// player's surroundings are empty, also for a start past the end.
TEST_P(StoreBoard, AnEmptyBoardHasNoPagesAndAPlayerWithoutAScoreNoPlace) {
    auto id = store->createAccount({"a@x.test", "a", "A", "hash"}, 1);
    ASSERT_TRUE(id);
    EXPECT_TRUE(store->top(0, 16).empty());
    EXPECT_TRUE(store->top(5, 16).empty());
    EXPECT_TRUE(store->around(*id, 1).empty());
    EXPECT_FALSE(store->createAccount({"a@x.test", "b", "B", "hash"}, 2)) << "an e-mail is taken once";
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreBoard, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         [](const auto& store) { return backendtest::storeName(store.param); });

TEST(RankTree, CountsAboveAScoreFromAtMost32Nodes) {
    // Every score's path and every prefix stays within the tree and its 32 levels.
    for (std::int64_t s : {std::int64_t{0}, std::int64_t{1}, std::int64_t{12345}, backend::RankTree::maxScore}) {
        EXPECT_LE(backend::RankTree::nodesAbove(s).size(), 32u) << s;
        std::map<std::int64_t, std::int64_t> changes;
        // Gathers the change for each node on the score's path in the map, keyed by node. The
        // largest key must be the root, which counts every player.
        backend::RankTree::addPath(changes, s, 1);
        EXPECT_LE(changes.size(), 32u);
        EXPECT_EQ(changes.rbegin()->first, backend::RankTree::treeSize) << "every path reaches the root";
        backend::RankTree::addPath(changes, s, -1);
        // Entries that return to zero must be dropped, not kept as 0, or the map would not be
        // empty here.
        EXPECT_TRUE(changes.empty()) << "a path and its undoing cancel";
    }
    EXPECT_TRUE(backend::RankTree::nodesAbove(backend::RankTree::maxScore).empty()) << "nobody beats the top score";
}

}  // namespace
