// The real game killed with SIGKILL at random moments while it buys and refunds upgrades, one
// after another, on one save: after every kill and the next start, the gold in the save and the
// gold the bought levels cost add up to the gold the save began with. A purchase is never lost
// (gold gone, no level) nor handed out twice (a level and the gold back), and neither file is
// ever torn. `scripts/kill-progress N` runs it with N kills; `make test` with a few.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>

#include "data/UserData.h"
#include "engine/io/Base64.h"
#include "engine/io/Files.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

namespace {

constexpr float kStartGold = 3000000;
constexpr int kUpgrades = 9;

pid_t start(const std::string& data, const std::string& script, const char* seconds) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stderr);
        std::freopen("/dev/null", "w", stdout);
        ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        ::unsetenv("DISPLAY");
        if (script.empty())
            ::execl(HORDELINE_BINARY, HORDELINE_BINARY, "--headless", "--seconds", seconds, "--data-dir", data.c_str(),
                    static_cast<char*>(nullptr));
        else
            ::execl(HORDELINE_BINARY, HORDELINE_BINARY, "--headless", "--seconds", seconds, "--data-dir", data.c_str(),
                    "--script", script.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

int finish(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

/// The prices of every level, by kind name, as the game reads them.
std::map<std::string, std::vector<float>> prices() {
    std::ifstream in(std::string(HORDELINE_ASSETS_DIR) + "/tables/upgradeDatas.json");
    std::map<std::string, std::vector<float>> out;
    for (const json& row : json::parse(in)) out[row["name"]] = row["prices"].get<std::vector<float>>();
    return out;
}

/// A script of purchases every few frames from the menu's start on, with a refund now and then.
std::string writeScript(const std::string& file) {
    std::ofstream out(file);
    for (int i = 0; i < 300; ++i) {
        out << "at " << 2.1 + i * 0.03 << " call ";
        if (i % 25 == 24) out << "UpgradeShop.refundAll\n";
        else out << "UpgradeShop.buy " << (i * 4) % kUpgrades << "\n";
    }
    return file;
}

struct State {
    bool whole = false;        // both files read and parse
    bool noted = false;        // the upgrades file still holds the note of a move
    float gold = 0, spent = 0;
};

State read(const std::string& data, const std::map<std::string, std::vector<float>>& price) {
    State s;
    const auto save = engine::Files::readText(data + "UserDatatxt");
    const auto bytes = save ? engine::Base64::decode(*save) : std::nullopt;
    const auto user = bytes ? UserData::fromJson(*bytes) : nullptr;
    if (!user) return s;
    s.gold = user->gold;
    const auto text = engine::Files::readText(data + "Progress.json");
    if (!text) {   // nothing bought yet
        s.whole = true;
        return s;
    }
    const json p = json::parse(*text, nullptr, false);
    if (!p.is_object() || !p.contains("upgrades")) return s;
    s.noted = p.contains("move");
    for (const auto& [name, level] : p["upgrades"].items())
        for (int l = 0; l < level.get<int>(); ++l) s.spent += price.at(name).at(static_cast<std::size_t>(l));
    s.whole = true;
    return s;
}

int kills() {
    const char* n = std::getenv("HORDELINE_KILLS");
    return n ? std::max(1, std::atoi(n)) : 12;
}

}  // namespace

TEST(ProgressUnderKill, EveryKillLosesNothingAndDuplicatesNothing) {
    std::string t = (fs::temp_directory_path() / "hordeline-pkill-XXXXXX").string();
    const std::string root = ::mkdtemp(t.data());
    const std::string data = root + "/data", script = writeScript(root + "/buy.txt");
    const auto price = prices();
    auto user = UserData();
    user.heroSavers.push_back({});
    user.gold = kStartGold;
    user.TutoNum = 9;
    ASSERT_TRUE(engine::Files::writeAtomic(data + "UserDatatxt", engine::Base64::encode(user.toJson())));

    // How long a whole session of purchases takes: the kills land anywhere in it.
    const auto begin = Clock::now();
    const pid_t first = start(data, script, "12");
    ASSERT_TRUE(WIFEXITED(finish(first)));
    const double whole = std::chrono::duration<double>(Clock::now() - begin).count();
    ASSERT_EQ(read(data, price).gold + read(data, price).spent, kStartGold);

    std::mt19937 rng(2027);
    std::uniform_real_distribution<double> when(0.3 * whole, whole);
    const int wanted = kills();
    int killed = 0, torn = 0, unsettled = 0, lost = 0, noted = 0, attempts = 0;
    while (killed < wanted && attempts++ < wanted * 4) {
        // A session far longer than the kill can wait, so a kill timed from the first session
        // always lands, even when this session runs quicker than the first: a headless menu plays
        // some 700 game seconds a wall second, so 600 of them outlasted the wait only about half
        // the time on a loaded machine. Ten hours are never reached: the kill comes first.
        const pid_t pid = start(data, script, "36000");
        std::this_thread::sleep_for(std::chrono::duration<double>(when(rng)));
        ::kill(pid, SIGKILL);
        if (!WIFSIGNALED(finish(pid))) continue;   // it ended before the kill: not counted
        ++killed;
        const State cut = read(data, price);
        torn += !cut.whole;
        noted += cut.noted;
        // The next start settles what the kill cut short, and touches nothing else.
        ASSERT_TRUE(WIFEXITED(finish(start(data, "", "0"))));
        const State after = read(data, price);
        unsettled += after.noted;
        if (!after.whole || after.gold + after.spent != kStartGold) {
            ++lost;
            std::printf("kill %d: gold %g + spent %g != %g\n", killed, after.gold, after.spent, kStartGold);
        }
    }
    fs::remove_all(root);
    std::printf("kills %d (of %d starts): torn %d, cut mid-purchase %d, left unsettled %d, gold lost or doubled %d\n",
                killed, attempts, torn, noted, unsettled, lost);
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(unsettled, 0);
    EXPECT_EQ(lost, 0);
    EXPECT_GE(killed, wanted / 2);
}
