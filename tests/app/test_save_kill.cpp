// The real game killed with SIGKILL at random moments of its first start, while it writes the
// save: every time, what lies at the save's path is the old file or the new one, whole, and an
// old file that was not a save is never lost (it is at the path or kept beside it).
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "engine/io/Base64.h"
#include "engine/io/Files.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

const char* kFirstStart =
    "{\"heroSavers\":[{\"heroName\":0,\"proficiency\":0.0}],\"stageNum\":0,\"gold\":0.0,\"emerald\":0.0,"
    "\"curHeroName\":0,\"curCountry\":0,\"bestScore\":0,\"TutoNum\":0,\"isBGMOn\":true}";
const char* kOldBytes = "@@ an old file that is not a save @@";

pid_t start(const std::string& data) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stderr);
        ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        ::unsetenv("DISPLAY");
        ::execl(HORDELINE_BINARY, HORDELINE_BINARY, "--headless", "--seconds", "0", "--data-dir", data.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

}  // namespace

TEST(SaveUnderKill, EveryKillLeavesTheOldSaveOrTheNewOneWhole) {
    std::string t = (fs::temp_directory_path() / "hordeline-kill-XXXXXX").string();
    const std::string root = ::mkdtemp(t.data());
    const std::string data = root + "/data", save = data + "UserDatatxt";

    // How long a first start takes to have its save in place: kills land before and after it.
    const auto begin = Clock::now();
    const pid_t first = start(data);
    while (!engine::Files::exists(save) && Clock::now() - begin < std::chrono::seconds(20))
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    const double toSave = std::chrono::duration<double>(Clock::now() - begin).count();
    int status = 0;
    ::waitpid(first, &status, 0);
    ASSERT_TRUE(engine::Files::exists(save));

    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> when(0.5 * toSave, 1.3 * toSave);
    int kills = 0, old = 0, fresh = 0, none = 0, torn = 0, lost = 0;
    const auto until = Clock::now() + std::chrono::seconds(5);
    for (int i = 0; Clock::now() < until || kills < 20; ++i) {
        fs::remove_all(root);
        fs::create_directories(data);
        const bool withOld = i % 2 == 1;   // every other start finds an old file to set aside
        if (withOld) {
            ASSERT_TRUE(engine::Files::writeAtomic(save, kOldBytes));
        }
        const pid_t pid = start(data);
        std::this_thread::sleep_for(std::chrono::duration<double>(when(rng)));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        if (!WIFSIGNALED(status)) continue;   // it ended before the kill: not counted
        ++kills;
        const auto text = engine::Files::readText(save);
        const auto bytes = text ? engine::Base64::decode(*text) : std::nullopt;
        if (!text) ++none;
        else if (*text == kOldBytes) ++old;
        else if (bytes && *bytes == kFirstStart) ++fresh;
        else ++torn;
        if (withOld && text != kOldBytes) {
            int kept = 0;
            for (const auto& e : fs::directory_iterator(root))
                kept += e.path().filename().string().starts_with("dataUserDatatxt.corrupt-") &&
                        engine::Files::readText(e.path().string()) == kOldBytes;
            lost += kept != 1;
        }
    }
    fs::remove_all(root);
    std::printf("kills %d: no save yet %d, old file %d, new save %d, torn %d, old file lost %d\n", kills, none, old,
                fresh, torn, lost);
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(lost, 0);
    EXPECT_GE(kills, 20);
    EXPECT_GT(fresh, 0) << "some kills came after the save";
    EXPECT_GT(none + old, 0) << "some kills came before it";
}
