// A whole run of the game executable, played headless from a script on the authored content:
// the tutorial dismissed by a tap, the stick dragged in circles, cards picked by call. Its dumps,
// two a second, must show the run as a player would see it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// One launch serves all the tests of this suite. They only read the static results, so their order
// does not matter, but a failed launch shows up in several of them at once.
class HeadlessRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process id keeps test processes running at the same time out of each other's
        // directories; the removal below clears what an earlier process with the same id may have
        // left.
        dir = fs::temp_directory_path() / ("hordeline-headless-run-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ostringstream script;
        script << "at 3 tap 1500 800\n";   // the tutorial panel covers the screen
        script << "at 3.5 down 300 300\n";
        int n = 0;
        // Steps from 3.6 to 119.6 give 233 drags. The angle grows by 0.3 radians a second, so the
        // finger circles the point where it went down in about 21 seconds, at a radius of 120.
        for (double t = 3.6; t < 120; t += 0.5) {
            const double a = t * 0.3;
            script << "at " << t << " drag " << std::lround(300 + 120 * std::cos(a)) << " "
                   << std::lround(300 + 120 * std::sin(a)) << "\n";
            // Cards are picked only now and then, so dumps catch offers standing open.
            if (std::fmod(t, 6.0) < 0.25) script << "at " << t << " call InGameManager.sellectCard 1\n";
            // The first step, 3.6, is skipped, so dump n is taken at 4.1 + 0.5 n seconds and 232
            // dumps are asked for. Tests that index dumps directly rely on this spacing.
            if (t > 4) script << "at " << t << " dump " << (dir / ("d" + std::to_string(n++) + ".json")).string() << "\n";
        }
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before the game is started.
        std::ofstream(dir / "run.script") << script.str();
        const std::string cmd = std::string(HORDELINE_BINARY) + " --headless --hero Warrior --seed 3 --seconds 120 --data-dir " +
                                (dir / "data").string() + " --script " + (dir / "run.script").string() +
                                " --dump " + (dir / "final.json").string() + " 2> " + (dir / "err.txt").string();
        status = std::system(cmd.c_str());
        // Stops at the first missing number, so the vector's index matches the dump's number; a
        // gap would hide all later dumps and lower the count.
        for (int i = 0;; ++i) {
            std::ifstream in(dir / ("d" + std::to_string(i) + ".json"));
            if (!in) break;
            dumps.push_back(json::parse(in));
        }
        std::ifstream in(dir / "final.json");
        // Without a final dump this stays null, for which contains("run") is false, so the first
        // test reports it.
        if (in) final = json::parse(in);
    }
    static void TearDownTestSuite() {
        // With an error code passed, a failed removal is ignored instead of throwing.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    static inline fs::path dir;
    // Starts at a value other than 0, so a launch that never happened cannot pass for a successful
    // one.
    static inline int status = -1;
    static inline std::vector<json> dumps;
    static inline json final;
};

TEST_F(HeadlessRun, RunsToTheEndAndWritesEveryDump) {
    ASSERT_EQ(status, 0);
    // Slightly below the 232 dumps the script asks for.
    EXPECT_GE(dumps.size(), 230u);
    ASSERT_TRUE(final.contains("run"));
}

TEST_F(HeadlessRun, TheTapDismissesTheTutorialAndTheClockTicksOnlyWhileRunning) {
    ASSERT_FALSE(dumps.empty());
    EXPECT_FALSE(dumps[0]["run"]["isStop"].get<bool>());   // 4.1 s: running after the tap at 3
    for (std::size_t i = 1; i < dumps.size(); ++i) {
        const json& a = dumps[i - 1]["run"];
        const json& b = dumps[i]["run"];
        const double ticks = b["score"]["time"].get<double>() - a["score"]["time"].get<double>();
        EXPECT_GE(ticks, 0);
        EXPECT_LE(ticks, 1);   // two dumps a second: never more than a tick between two
        // The same offer standing open at both: paused the whole second in between.
        if (a["offerOpen"].get<bool>() && b["offerOpen"].get<bool>() && a["level"] == b["level"]) {
            // The level tells one offer from the next. If it rose between the dumps, a card was
            // picked and the clock may have ticked before the new offer opened.
            EXPECT_EQ(ticks, 0) << "paused at dump " << i;
        }
    }
}

TEST_F(HeadlessRun, MonstersSpawnAndTheHeroShootsThemForExperienceGoldAndKills) {
    ASSERT_FALSE(dumps.empty());
    bool sawMonsters = false, sawBullets = false;
    for (const json& d : dumps) {
        // Gathered over the whole run, since a single dump may fall in a moment without monsters
        // or bullets.
        sawMonsters |= d["run"]["active"]["monsters"]["total"].get<int>() > 0;
        sawBullets |= d["run"]["active"]["bullets"].get<int>() > 0;
    }
    EXPECT_TRUE(sawMonsters);
    EXPECT_TRUE(sawBullets);
    // Skulls alone spawn in the first 20 seconds, paying one gold and one experience each.
    const json& early = dumps[32]["run"];   // 20.1 s
    const int kills = early["score"]["killS"].get<int>();
    EXPECT_GT(kills, 0);
    EXPECT_DOUBLE_EQ(early["obtainGold"].get<double>(), kills);
    const json& last = final["run"];
    EXPECT_GT(last["score"]["killS"].get<int>(), kills);
    // Only a lower bound by now: later kills may pay more than one gold.
    EXPECT_GE(last["obtainGold"].get<double>(), last["score"]["killS"].get<double>());
}

TEST_F(HeadlessRun, SpawnClocksRunOnlyAfterTheirStartAndRestartAtEachSpawn) {
    ASSERT_FALSE(dumps.empty());
    for (const json& d : dumps) {
        const double clock = d["run"]["score"]["time"].get<double>();
        for (const json& k : d["run"]["monsterKinds"]) {
            const double t = k["time"].get<double>();
            // The start itself still counts as before: a kind's own clock must read 0 until the
            // run's clock has passed its spawnTime.
            if (clock <= k["spawnTime"].get<double>()) {
                EXPECT_EQ(t, 0) << k["name"] << " before its start";
            } else {
                EXPECT_LE(t, k["cool"].get<double>() + 0.021) << k["name"];   // a spawn restarts it
            }
        }
    }
    EXPECT_EQ(dumps[0]["run"]["spawners"].size(), 24u);
}

TEST_F(HeadlessRun, LevelUpOffersPauseTheRunUntilACardIsPicked) {
    int openDumps = 0;
    // Compares neighbouring dumps; with fewer than two the loop does not run, and the count after
    // it then fails the test.
    for (std::size_t i = 1; i < dumps.size(); ++i) {
        const json& a = dumps[i - 1]["run"];
        const json& b = dumps[i]["run"];
        if (!a["offerOpen"].get<bool>()) continue;
        ++openDumps;
        EXPECT_TRUE(a["isStop"].get<bool>());
        EXPECT_EQ(a["cards"].size(), 3u);
        if (b["offerOpen"].get<bool>() && a["level"] == b["level"]) {
            EXPECT_EQ(a["hero"]["position"], b["hero"]["position"]);   // nothing moves during an offer
            EXPECT_EQ(a["active"]["monsters"]["total"], b["active"]["monsters"]["total"]);
        }
    }
    // Without an open offer in the dumps, the checks in the loop would have passed without testing
    // anything. The script picks a card only every six seconds, at 6.1, 12.1 and so on, to leave
    // offers open.
    EXPECT_GT(openDumps, 0);
    EXPECT_GE(final["run"]["level"].get<int>(), 1);
    EXPECT_EQ(final["run"]["usd"].size() + final["run"]["asd"].size() > 0, true);
}

TEST_F(HeadlessRun, TheCameraAndTheMapFollowTheHero) {
    double travelled = 0;
    for (const json& d : dumps) {
        const json& hero = d["run"]["hero"]["position"];
        const json& map = d["run"]["map"];
        const json& cam = d["run"]["camera"];
        // The map re-centres on the run manager's step; the hero may walk one step after it.
        EXPECT_LT(std::abs(hero[0].get<double>() - map[0].get<double>()), 5.1);
        EXPECT_LT(std::abs(hero[1].get<double>() - map[1].get<double>()), 3.1);
        // The camera must match the hero's position at the dump itself, whereas the map is only
        // held within a distance on each axis.
        EXPECT_DOUBLE_EQ(cam[0].get<double>(), hero[0].get<double>());
        EXPECT_DOUBLE_EQ(cam[1].get<double>(), hero[1].get<double>());
        EXPECT_DOUBLE_EQ(cam[2].get<double>(), -10);
        // The greatest distance from the origin, not the length of the path, so circling back does
        // not lower it. It shows that the hero really moved, as a hero at rest would meet the
        // limits above trivially.
        travelled = std::max(travelled, std::hypot(hero[0].get<double>(), hero[1].get<double>()));
    }
    EXPECT_GT(travelled, 3);
}

// Relies on this hero, seed and script losing within the 120 seconds, so a change to the balance
// of the tables can fail it without any fault in the ending itself.
TEST_F(HeadlessRun, TheRunEndsWhenTheHitPointsReachZero) {
    const json& last = final["run"];
    EXPECT_LE(last["hero"]["hp"].get<double>(), 0);
    EXPECT_TRUE(last["isStop"].get<bool>());
    EXPECT_TRUE(final["ui"]["InGameManager.gameOverPanel"]["active"].get<bool>());
}

}  // namespace

namespace {

TEST(HeadlessStart, HeroOptionPicksTheHeroOfTheRun) {
    const fs::path dir = fs::temp_directory_path() / ("hordeline-hero-option-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string base = std::string(HORDELINE_BINARY) + " --headless --seconds 3 --data-dir " + (dir / "data").string();
    // Must succeed before the dump is read, since parsing a missing file would throw.
    ASSERT_EQ(std::system((base + " --hero Thief --dump " + (dir / "thief.json").string()).c_str()), 0);
    std::ifstream in(dir / "thief.json");
    const json d = json::parse(in);
    EXPECT_EQ(d["run"]["hero"]["name"], "Thief");
    EXPECT_EQ(d["run"]["uqd"]["name"], "Stealth");
    // Without the option the game waits in the menu, the run's screen off.
    ASSERT_EQ(std::system((base + " --dump " + (dir / "stored.json").string()).c_str()), 0);
    std::ifstream in2(dir / "stored.json");
    const json menu = json::parse(in2)["menu"];
    EXPECT_TRUE(menu["menuShown"].get<bool>());
    EXPECT_FALSE(menu["runShown"].get<bool>());
    const int bad = std::system((base + " --hero Nobody 2> " + (dir / "err.txt").string()).c_str());
    // std::system returns a wait status, not the exit code: on Linux an exit with 2 comes back as
    // 512. The first macro also rules out an end by signal.
    EXPECT_TRUE(WIFEXITED(bad) && WEXITSTATUS(bad) == 2);
    std::ifstream err(dir / "err.txt");
    std::string line;
    std::getline(err, line);
    EXPECT_NE(line.find("Nobody"), std::string::npos);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace

namespace {

// Plays 25 seconds and returns the run part of the final dump, or null if the game fails. The
// caller must have written s.script into dir first. Each name has its own data directory, so
// nothing one launch stores there can influence the next.
json runSection(const fs::path& dir, const std::string& name, int seed) {
    const std::string cmd = std::string(HORDELINE_BINARY) + " --headless --hero Warrior --seconds 25 --seed " + std::to_string(seed) +
                            " --data-dir " + (dir / name).string() + " --script " + (dir / "s.script").string() +
                            " --dump " + (dir / (name + ".json")).string();
    if (std::system(cmd.c_str()) != 0) return {};
    std::ifstream in(dir / (name + ".json"));
    return json::parse(in)["run"];
}

TEST(HeadlessStart, TheSameSeedAndScriptPlayTheSameRun) {
    const fs::path dir = fs::temp_directory_path() / ("hordeline-repeat-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "s.script") << "at 3 tap 1500 800\nat 3.5 down 300 300\nat 4 drag 390 360\n"
                                       "at 12 drag 240 250\nat 20 call InGameManager.sellectCard 2\n";
    const json a = runSection(dir, "a", 11), b = runSection(dir, "b", 11), c = runSection(dir, "c", 12);
    ASSERT_FALSE(a.is_null());
    // Compares the whole run section value by value, so anything in it that depends on real time
    // or on the launch would break this test.
    EXPECT_EQ(a, b);
    EXPECT_GT(a["score"]["killS"].get<int>(), 0);
    EXPECT_NE(a["spawners"], json());   // a real run, not an empty one
    EXPECT_NE(a, c) << "another seed plays another run";   // monsters come in at other spawn points
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
