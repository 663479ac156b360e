// The built game against a running back end: a headless run that ends right after its game over
// leaves its score on the board, and a best the save holds beyond the board's reaches it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "../../backend/BackendFixture.h"
#include "engine/io/Base64.h"
#include "engine/io/Files.h"

namespace fs = std::filesystem;

namespace {

const std::string kId = "0123456789abcdef0123456789abcdef", kSecret = "fedcba9876543210fedcba9876543210";

struct GameBoard : backendtest::BackendFixture {
    std::string dir;
    void SetUp() override {
        BackendFixture::SetUp();
        if (IsSkipped()) return;
        std::string t = (fs::temp_directory_path() / "hordeline-board-XXXXXX").string();
        dir = ::mkdtemp(t.data());
        fs::create_directories(data());
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
        BackendFixture::TearDown();
    }
    std::string data() const { return dir + "/data"; }
    void writeSave(const std::string& json) const { engine::Files::writeAtomic(data() + "UserDatatxt", engine::Base64::encode(json)); }
    int savedBest() const {
        auto b = engine::Base64::decode(engine::Files::readText(data() + "UserDatatxt").value_or(""));
        return nlohmann::json::parse(b.value_or("{}"), nullptr, false).value("bestScore", -1);
    }
    /// A run that calls its game over at `overAt` game seconds and exits a few frames later.
    int play(double overAt) const {
        const std::string script = dir + "/over.txt";
        engine::Files::writeAtomic(script, "at " + std::to_string(overAt) + " call InGameManager.gameOver\n");
        const std::string cmd = "env -u DISPLAY ASAN_OPTIONS=detect_leaks=0 '" + std::string(HORDELINE_BINARY) +
                                "' --headless --hero Warrior --seconds " + std::to_string(overAt + 0.1) +
                                " --script '" + script + "' --data-dir '" + data() + "' --backend " + server->url() +
                                " 2>'" + dir + "/stderr'";
        const int raw = std::system(cmd.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    nlohmann::json board() {
        return get("/v1/leaderboard?statistic=score&max=16", account("reader")).body["entries"];
    }
};
BACKEND_STORES(GameBoard);

TEST_P(GameBoard, ARunEndingAtItsGameOverLeavesItsScore) {
    writeSave(R"({"heroSavers":[{"heroName":0,"proficiency":0.0}],"TutoNum":9})");
    ASSERT_EQ(play(4), 0) << engine::Files::readText(dir + "/stderr").value_or("");
    const int best = savedBest();
    ASSERT_GT(best, 0);
    const nlohmann::json entries = board();
    ASSERT_EQ(entries.size(), 1u) << entries.dump();
    EXPECT_EQ(entries[0]["value"], best);
}

TEST_P(GameBoard, TheSavedBestBeyondTheBoardsReachesItWhateverTheRun) {
    // The player is on the board with 456 s; 620 s were saved while offline.
    engine::Files::writeAtomic(data() + "Identity.json", nlohmann::json{{"playerId", kId}, {"secret", kSecret}}.dump());
    const std::string email = kId + "@players.hordeline.example";
    post("/v1/register", {{"email", email}, {"password", kSecret}, {"userName", "Mia"}, {"displayName", "Mia"}});
    const std::string token = post("/v1/login", {{"email", email}, {"password", kSecret}}).body.value("token", "");
    ASSERT_EQ(setScore(token, 456).status, 200);
    writeSave(R"({"heroSavers":[{"heroName":0,"proficiency":0.0}],"bestScore":620,"TutoNum":9})");
    ASSERT_EQ(play(2), 0) << engine::Files::readText(dir + "/stderr").value_or("");
    EXPECT_EQ(scoreOf(token).body["statistics"][0]["value"], 620);
}

}  // namespace
