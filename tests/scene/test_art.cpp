// The drawn art: every name the tables and the field ask for has a drawing, the units animate,
// and a broken art file stops the game with one line naming the file and the entry.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "../support/CaseNames.h"
#include "data/DB.h"
#include "data/EnumNames.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "scene/Content.h"
#include "scene/run/RunArt.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Gives each test the loaded tables and a writable copy of the art. Tests that damage art work on
// the copy through edit() and then build from `dir`, so the real assets stay as they are.
struct ArtFixture : ::testing::Test {
    // Declared before `db` and `art`: members are initialised in declaration order, and both
    // references come from objects created in this world.
    engine::World world;
    DB& db = world.createObject("DB", nullptr, false).addComponent<DB>();   // never created: no save is touched
    RunArt& art = world.createObject("Art").addComponent<RunArt>();
    std::string dir;
    void SetUp() override {
        Content::load(db, Content::defaultAssetsDir());
        // mkdtemp writes the unique name over the six X's in place, so it needs a mutable buffer
        // that outlives the call.
        std::string t = (fs::temp_directory_path() / "hordeline-art-XXXXXX").string();
        dir = ::mkdtemp(t.data());
        // Copying a folder into one that exists already puts its contents there, so the files end
        // up as `dir`/monsters.json and not under a further art folder.
        fs::copy(Content::defaultAssetsDir() + "/art", dir, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Reads the file, lets `change` alter the parsed document and writes it back whole. The file
    // must exist, as the text is dereferenced without a test.
    void edit(const std::string& file, const std::function<void(json&)>& change) {
        json j = json::parse(*engine::Files::readText(dir + "/" + file));
        change(j);
        engine::Files::writeAtomic(dir + "/" + file, j.dump());
    }
    // Returns a reference into `j`, so a change made through it is part of what edit() writes
    // back.
    json& sprite(json& j, const std::string& name) {
        for (json& s : j["sprites"])
            if (s["name"] == name) return s;
        // A name that is gone from the art ends the test here, instead of leaving the file
        // unchanged and the case meaningless.
        throw std::runtime_error("no drawing " + name);
    }
    // Builds from the copy and returns the message of the refusal, or an empty string when the art
    // was accepted. Another kind of exception is not caught and fails the test.
    std::string error() {
        try {
            art.build(db, dir);
        } catch (const ContentError& e) {
            return e.what();
        }
        return "";
    }
};

// A state that does not exist counts as 0 frames, so one check for at least 2 covers both a
// missing state and a still one.
std::size_t frames(const engine::AnimatorController& c, std::string_view state) {
    for (int i = 0; i < c.stateCount(); ++i)
        if (c.state(i).name == state) return c.state(i).clip.frames.size();
    return 0;
}

TEST_F(ArtFixture, EveryNameTheTablesAndTheFieldAskForIsDrawn) {
    art.build(db);
    std::vector<std::string> names = RunArt::sceneNames();
    for (const auto& r : db.heroAniDatas) names.push_back(r.sprite);
    for (const auto& r : db.monsterAniDatas) names.push_back(r.sprite);
    for (const auto& r : db.itemAniDatas) names.push_back(r.sprite);
    for (const auto& r : db.autoAniSkillDatas) names.push_back(r.sprite);
    for (const auto& r : db.upgradeAniSkillDatas) names.push_back(r.sprite);
    for (const std::string& n : names) {
        const engine::Sprite* s = art.sprite(n);
        ASSERT_NE(s, nullptr) << n;
        EXPECT_GT(s->w, 0) << n;
        // Compares addresses, not contents: each sprite must point at the very texture object of
        // the atlas.
        EXPECT_EQ(s->texture, &art.atlas().texture()) << n << ": one atlas for the whole field";
    }
    // Drawings that stand for a hit area are as large as it: the fire's radius of one unit, the
    // sting's reach of 1.5 units from the hero outwards.
    EXPECT_FLOAT_EQ(art.sprite("field_fire")->worldWidth(), 2);
    // A radius of one unit makes the drawing two units across, in height as in width.
    EXPECT_FLOAT_EQ(art.sprite("field_fire")->worldHeight(), 2);
    EXPECT_FLOAT_EQ(art.sprite("field_sting")->worldWidth(), 1.5f);
    // A pivot at x = 0 puts the left edge on the hero's position, so all 1.5 units lie in front.
    EXPECT_FLOAT_EQ(art.sprite("field_sting")->pivot.x, 0);
    // The ground covers the field the map object stands for: 34 by 22 units.
    EXPECT_FLOAT_EQ(art.sprite("field_map")->worldWidth(), 34);
    EXPECT_FLOAT_EQ(art.sprite("field_map")->worldHeight(), 22);
}

TEST_F(ArtFixture, EveryHeroAndMonsterKindWalksAndBreathesAndArchersDrawTheirShot) {
    art.build(db);
    // For a kind that is not an archer the third frame check repeats the one for "run"; only
    // archers need an "attack" state.
    auto check = [&](const std::string& rc, bool archer) {
        const engine::AnimatorController* c = art.controller(rc);
        ASSERT_NE(c, nullptr) << rc;
        EXPECT_GE(frames(*c, "idle"), 2u) << rc;
        EXPECT_GE(frames(*c, "run"), 2u) << rc;
        EXPECT_GE(frames(*c, archer ? "attack" : "run"), 2u) << rc;
        EXPECT_EQ(c->state(0).name, "idle") << rc << " starts standing";
    };
    for (const auto& r : db.heroAniDatas) check(r.rc, false);
    for (const auto& r : db.monsterAniDatas) {
        bool archer = false;
        // The look rows hold no attack type, so it is looked up by name in monsterDatas. Several
        // rows may share a name, and one archer among them is enough.
        for (const auto& m : db.monsterDatas)
            if (m.name == r.name && m.attackType == MonsterData::AttackType::Archer) archer = true;
        check(r.rc, archer);
    }
    // Every kind the game knows is drawn, whether or not today's tables field it.
    for (int k = 0; k <= static_cast<int>(MonsterData::Name::BigMount); ++k) {
        // Frames are sprites of their own, named after the drawing, the state and a number, as in
        // "monster_Skull.idle.1". The loop ends at BigMount, so a kind numbered after it is not
        // covered here.
        const std::string name = "monster_" + std::string(enumName(static_cast<MonsterData::Name>(k)));
        EXPECT_NE(art.sprite(name + ".idle.1"), nullptr) << name;
        EXPECT_NE(art.sprite(name + ".run.1"), nullptr) << name;
    }
}

TEST_F(ArtFixture, ALookRowAheadOfItsArtGetsTheStandInAndALogLine) {
    // Only the row in memory is renamed; the art files stay whole, which leaves the table ahead of
    // the art.
    db.monsterAniDatas.front().sprite = "monster_NotYetDrawn";
    engine::Log::setEcho(false);
    // Emptied first, so that the line found below can only come from this build. The echo is
    // switched back on at the end because the log's settings are shared with the other tests.
    engine::Log::clear();
    art.build(db, dir);
    const engine::Sprite* s = art.sprite("monster_NotYetDrawn");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 8);
    EXPECT_TRUE(engine::Log::contains("monster_NotYetDrawn"));
    engine::Log::setEcho(true);
}

TEST_F(ArtFixture, FramesOfOneDrawingShareItsSizeSoAnimationsDoNotJump) {
    art.build(db);
    for (const auto& r : db.monsterAniDatas) {
        const engine::AnimatorController& c = *art.controller(r.rc);
        const engine::Sprite& still = *art.sprite(r.sprite);
        // Frames of all states are measured against the one still drawing, so switching from
        // "idle" to "run" keeps the size too, not just stepping within a state.
        for (int i = 0; i < c.stateCount(); ++i)
            for (const engine::Sprite* f : c.state(i).clip.frames) {
                EXPECT_EQ(f->w, still.w) << f->name;
                EXPECT_EQ(f->h, still.h) << f->name;
            }
    }
}

// One way to damage the art. An empty `file` means that no single file is at fault and the message
// names the folder instead.
struct BrokenCase {
    const char* what;
    const char* file;
    std::function<void(ArtFixture&)> breakIt;
    const char* entry;   // in the message beside the file's path
};

// The parameter is an index into brokenCases(), not the case itself.
class BrokenArt : public ArtFixture, public ::testing::WithParamInterface<int> {};

// The list is a local static because the suite below calls this function while globals are still
// being initialised; it is built on that first call, whatever the order.
const std::vector<BrokenCase>& brokenCases() {
    static const std::vector<BrokenCase> c{
        {"missing file", "monsters.json", [](ArtFixture& f) { fs::remove(f.dir + "/monsters.json"); },
         "missing or unreadable"},
        {"not JSON", "ui.json", [](ArtFixture& f) { engine::Files::writeAtomic(f.dir + "/ui.json", "{\"sprites\": ["); },
         "not valid JSON"},
        {"unknown colour", "heroes.json",
         [](ArtFixture& f) {
             // '#' stands for no colour of the palette. The message is expected to lead to the
             // frame: state 1, frame 0.
             f.edit("heroes.json", [&](json& j) { f.sprite(j, "hero_Thief")["states"][1]["frames"][0][3] = "...#............"; });
         },
         "hero_Thief.states[1].frames[0]"},
        {"ragged rows", "pickups.json",
         [](ArtFixture& f) { f.edit("pickups.json", [&](json& j) { f.sprite(j, "ui_gold")["rows"][2] = "kk"; }); },
         "ui_gold.rows"},
        {"bad colour", "palette.json",
         [](ArtFixture& f) { f.edit("palette.json", [](json& j) { j["colours"]["k"] = "black"; }); }, "colours.k"},
        {"drawn twice", "skills.json",
         [](ArtFixture& f) {
             // The first entry is field_fire, which is why the message must carry that name.
             f.edit("skills.json", [](json& j) { j["sprites"].push_back(j["sprites"][0]); });
         },
         "field_fire: drawn twice"},
        {"a part of the field not drawn", "",
         [](ArtFixture& f) {
             // The file stays well formed and the renamed drawing is accepted. What fails is the
             // field's own request for field_spear, which could have been drawn in any file, so
             // the folder is named.
             f.edit("skills.json", [&](json& j) { f.sprite(j, "field_spear")["name"] = "field_spears"; });
         },
         "field_spear: no drawing"},
        {"a row too wide for the atlas", "pickups.json",
         [](ArtFixture& f) {
             // The braces make a JSON list with a single row, 4095 cells wide and one high. Its
             // shape is regular, so only its width can be refused.
             f.edit("pickups.json", [&](json& j) { f.sprite(j, "ui_gold")["rows"] = {std::string(4095, 'k')}; });
         },
         "ui_gold"},
        {"a pixel scale whose ground overflows", "palette.json",
         [](ArtFixture& f) { f.edit("palette.json", [](json& j) { j["pixelsPerUnit"] = 900; }); }, "pixelsPerUnit"},
        {"a pivot beyond a float", "pickups.json",
         [](ArtFixture& f) { f.edit("pickups.json", [&](json& j) { f.sprite(j, "ui_gold")["pivot"] = {1e39, 0}; }); },
         "ui_gold.pivot"},
    };
    return c;
}

TEST_P(BrokenArt, NamesTheFileAndTheEntry) {
    const BrokenCase& c = brokenCases()[static_cast<std::size_t>(GetParam())];
    c.breakIt(*this);
    const std::string e = error();
    // With a file the message must hold "<dir>/ui.json", say; without one it must hold "<dir>:",
    // where the colon shows that no file name follows.
    EXPECT_NE(e.find(*c.file ? dir + "/" + c.file : dir + ":"), std::string::npos) << c.what << ": " << e;
    EXPECT_NE(e.find(c.entry), std::string::npos) << c.what << ": " << e;
    EXPECT_EQ(e.find('\n'), std::string::npos) << c.what << ": one line";
}

// Range leaves out its upper end, so the indices run from 0 to size - 1 and a case added to the
// list is run without a change here. Test names may hold only letters, digits and underscores,
// hence caseName.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenArt, ::testing::Range(0, static_cast<int>(brokenCases().size())), [](const auto& i) {
    return testsupport::caseName(brokenCases()[static_cast<std::size_t>(i.param)].what);
});

// Runs the real executable on a copy of the assets that lacks one art file, to see the exit status
// and stderr as a player's shell would.
TEST(ArtAtStart, ABrokenArtFileStopsTheGameWithOneLineAndExitTwo) {
    std::string t = (fs::temp_directory_path() / "hordeline-artrun-XXXXXX").string();
    const std::string dir = ::mkdtemp(t.data());
    const std::string assets = dir + "/assets";
    fs::copy(HORDELINE_ASSETS_DIR, assets, fs::copy_options::recursive);
    fs::remove(assets + "/art/map.json");
    const std::string err = dir + "/stderr";
    // Without the display variables the run cannot depend on a desktop session. Leak detection is
    // off because a sanitizer report would add lines to stderr and could change the exit status,
    // and both are compared exactly below.
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 '" +
                            std::string(HORDELINE_BINARY) + "' --headless --seconds 1 --data-dir '" + dir +
                            "/data' --assets '" + assets + "' 2>'" + err + "'";
    const int raw = std::system(cmd.c_str());
    // Read before the folder is removed. An unreadable file becomes an empty text and fails the
    // comparison below.
    const std::string out = engine::Files::readText(err).value_or("");
    fs::remove_all(dir);
    // WEXITSTATUS has a meaning only when WIFEXITED holds, so this check has to come first.
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 2);
    EXPECT_EQ(out, "hordeline: " + assets + "/art/map.json: missing or unreadable\n");
}

}  // namespace
