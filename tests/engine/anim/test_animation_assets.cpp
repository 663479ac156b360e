/*
 * Runs the animation and particle loaders on small JSON files written to a temporary folder. Each
 * entry's key becomes its name, sprites are resolved through a lookup callback, and results keep
 * the order of the file. The error cases check the message text, which has to lead an author to
 * the file and the entry at fault.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

#include "engine/anim/AnimationAssets.h"

using namespace engine;

namespace {
// The process id in the folder name keeps test processes that run at the same time apart. The
// destructor removes the folder with everything written to it.
struct TempDir {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("anim_assets_" + std::to_string(::getpid()));
    TempDir() { std::filesystem::create_directories(path); }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::filesystem::path write(const char* name, const char* text) const {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the path is handed back.
        std::ofstream(path / name) << text;
        return path / name;
    }
};
// Catches std::runtime_error only; another type of exception escapes and fails the test.
std::string errorOf(auto&& fn) {
    try {
        fn();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(no error)";
}
}  // namespace

TEST(AnimationAssets, LoadsNamedEntriesInFileOrderAndNamesTheFileAndEntryInErrors) {
    TempDir dir;
    Sprite a;
    a.name = "a";
    SpriteLookup lookup = [&](std::string_view n) -> const Sprite* { return n == "a" ? &a : nullptr; };

    // "zz" stands before "aa" so that a loader that sorted its keys would fail the order check.
    const auto anims = dir.write("animations.json", R"({"zz": {"states": [{"name": "idle", "frames": ["a"]}]},
        "aa": {"states": [{"name": "spin", "duration": 1, "spin": {}}]}})");
    const auto controllers = loadAnimatorControllers(anims, lookup);
    ASSERT_EQ(controllers.size(), 2u);
    EXPECT_EQ(controllers[0].name, "zz");
    EXPECT_EQ(findController(controllers, "aa"), &controllers[1]);
    EXPECT_EQ(findController(controllers, "bb"), nullptr);

    const auto fx = dir.write("particles.json", R"({"hit": {"capacity": 8}, "dust": {"rate": 3}})");
    const auto effects = loadParticleSettings(fx, lookup);
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0].first, "hit");
    EXPECT_EQ(effects[0].second.capacity, 8);
    EXPECT_FLOAT_EQ(effects[1].second.emissionRate, 3);

    // The first entry is good, so the message must name the second one, "broken", and not just the
    // file.
    const auto bad = dir.write("bad.json", R"({"ok": {"capacity": 8}, "broken": {"sprite": "b"}})");
    const std::string msg = errorOf([&] { loadParticleSettings(bad, lookup); });
    EXPECT_NE(msg.find("bad.json: \"broken\": particles: no sprite named \"b\""), std::string::npos) << msg;
    EXPECT_NE(errorOf([&] { loadAnimatorControllers(dir.path / "none.json", lookup); }).find("cannot read"),
              std::string::npos);
    const auto notJson = dir.write("nj.json", "{");
    EXPECT_NE(errorOf([&] { loadAnimatorControllers(notJson, lookup); }).find("not valid JSON"), std::string::npos);
}
