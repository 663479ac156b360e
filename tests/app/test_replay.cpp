// A session played in a window by real input events (xdotool on a virtual X server of the test's
// own), recorded with --record, then played again with --script: headless and in a window, to
// the same dump byte for byte.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/io/Files.h"
#include "scene/Content.h"

namespace fs = std::filesystem;

namespace {

// The player: waits for the run's tutorial (2 s into the run), dismisses it with a click, walks
// the hero with a drag on the stick and the D key, pauses and resumes with Escape. Then the same
// session again in a window, while the mouse clicks about in it: a replay ignores the player.
const char* kDrive = R"(set -eu
bin=$1; dir=$2
play() { rm -rf "$dir/play"; mkdir -p "$dir/play"; }
play
ASAN_OPTIONS=detect_leaks=0 "$bin" --windowed --hero Warrior --seconds 8 --data-dir "$dir/play/data" \
  --record "$dir/session.txt" --dump "$dir/window.json" 2>"$dir/window.err" &
game=$!
wid=$(timeout 60 xdotool search --sync --name '^Hordeline$' | head -1)
for i in $(seq 600); do
  awk '$3 == "frame" && $2 >= 2.5 { found = 1 } END { exit !found }' "$dir/session.txt" 2>/dev/null && break
  sleep 0.1
done
xdotool mousemove --window "$wid" 860 480
sleep 0.2
xdotool click 1
sleep 0.3
xdotool mousedown 1
for i in $(seq 10); do xdotool mousemove_relative -- 12 -6; sleep 0.05; done
sleep 0.4
xdotool mouseup 1
xdotool keydown d; sleep 0.4; xdotool keyup d
xdotool key Escape; sleep 0.3; xdotool key Escape
wait $game
play
ASAN_OPTIONS=detect_leaks=0 "$bin" --windowed --hero Warrior --data-dir "$dir/play/data" \
  --script "$dir/session.txt" --dump "$dir/replay-window.json" 2>"$dir/replay-window.err" &
game=$!
wid=$(timeout 60 xdotool search --sync --name '^Hordeline$' | head -1)
sleep 1
xdotool mousemove --window "$wid" 300 300 click 1 key Escape || true
wait $game
)";

bool have(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null").c_str()) == 0; }

struct Replay : ::testing::Test {
    std::string dir;
    void SetUp() override {
        std::string t = (fs::temp_directory_path() / "hordeline-replay-XXXXXX").string();
        dir = ::mkdtemp(t.data());
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string read(const std::string& name) const { return engine::Files::readText(dir + "/" + name).value_or(""); }
    int run(const std::string& cmd) const {
        const int raw = std::system(cmd.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
};

}  // namespace

TEST_F(Replay, AWindowedSessionDrivenByRealInputPlaysAgainToTheSameDump) {
    if (!have("xvfb-run") || !have("xdotool")) {
        if (std::getenv("HORDELINE_REQUIRE_WINDOW")) FAIL() << "xvfb-run and xdotool must be here (scripts/install-deps)";
        GTEST_SKIP() << "no xvfb-run or xdotool";
    }
    std::ofstream(dir + "/drive.sh") << kDrive;
    const std::string bin = HORDELINE_BINARY;
    ASSERT_EQ(run("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER xvfb-run -a -s '-screen 0 1920x1080x24' "
                  "bash '" + dir + "/drive.sh' '" + bin + "' '" + dir + "' >'" + dir + "/drive.log' 2>&1"),
              0)
        << read("drive.log") << read("window.err") << read("replay-window.err");

    // Every kind of input reached the recording, at its frame.
    const std::string session = read("session.txt");
    ASSERT_NE(session.find("\nseed 1\n"), std::string::npos) << session.substr(0, 300);
    for (const char* kind : {" frame ", " down ", " drag ", " up ", " keydown d\n", " keyup d\n", " keydown escape\n"})
        EXPECT_NE(session.find(kind), std::string::npos) << "no" << kind << "in the recording";
    const std::string window = read("window.json");
    ASSERT_FALSE(window.empty());
    const auto hero = nlohmann::json::parse(window)["run"]["hero"]["position"];
    EXPECT_TRUE(hero[0] != 0.0 || hero[1] != 0.0) << "the hero walked: " << hero;

    EXPECT_EQ(read("replay-window.json"), window) << "in a window, the player's own input ignored";

    fs::remove_all(dir + "/play");
    ASSERT_EQ(run("env -u DISPLAY -u WAYLAND_DISPLAY ASAN_OPTIONS=detect_leaks=0 '" + bin +
                  "' --headless --hero Warrior --data-dir '" + dir + "/play/data' --script '" + dir +
                  "/session.txt' --dump '" + dir + "/headless.json' 2>'" + dir + "/headless.err'"),
              0)
        << read("headless.err");
    EXPECT_EQ(read("headless.json"), window) << "headless";

    // It keeps what shaped it besides the seed; played with other content or options it would
    // diverge, so it is refused in one line.
    EXPECT_NE(session.find("\nwith content " + Content::contentHash(Content::defaultAssetsDir()) + "\n"), std::string::npos);
    EXPECT_NE(session.find("\nwith autoplay off\nwith hero Warrior\n"), std::string::npos) << session.substr(0, 300);
    fs::copy(Content::defaultAssetsDir(), dir + "/assets", fs::copy_options::recursive);
    std::ofstream(dir + "/assets/tables/heroDatas.json", std::ios::app) << "\n";
    struct Mismatch {
        std::string options;
        std::string says;
    };
    const Mismatch mismatches[] = {{"--hero Thief", "recorded with hero Warrior, not Thief"},
                                   {"--hero Warrior --autoplay", "recorded with autoplay off, not on"},
                                   {"--hero Warrior --assets '" + dir + "/assets'", "recorded with content "}};
    for (const Mismatch& m : mismatches) {
        fs::remove_all(dir + "/play");
        EXPECT_EQ(run("env -u DISPLAY -u WAYLAND_DISPLAY ASAN_OPTIONS=detect_leaks=0 '" + bin + "' --headless " + m.options +
                      " --data-dir '" + dir + "/play/data' --script '" + dir + "/session.txt' 2>'" + dir + "/mismatch.err'"),
                  2)
            << m.options;
        const std::string err = read("mismatch.err");
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(m.says), std::string::npos) << err;
    }
}
