/*
 * Checks what Content::load makes of the JSON tables, both as they ship and after deliberate
 * damage. The fixture gives each test a private copy of the default assets; edit() rewrites one
 * table in that copy, and error() loads the copy and turns a ContentError into its text. Refusals
 * are therefore compared as strings, so the wording of the messages is part of what is tested.
 * Tests that try several cases rebuild the copy before each one, because edits otherwise pile up
 * in the same directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "data/DB.h"
#include "data/EnumNames.h"
#include "data/FindByName.h"
#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/ui/FontFace.h"
#include "scene/Content.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
struct ContentFixture : ::testing::Test {
    engine::World world;
    // Initialised from world, so it must stay declared after it: members are built in declaration
    // order.
    DB& db = world.createObject("DB", nullptr, false).addComponent<DB>();   // never created: no save is touched
    std::string dir;
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, which is why the template is a mutable
        // string rather than a literal.
        std::string t = (fs::temp_directory_path() / "hordeline-content-XXXXXX").string();
        dir = ::mkdtemp(t.data());
        fs::copy(Content::defaultAssetsDir(), dir, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Reads, changes and rewrites a whole table in the copy. The table must exist, since the text
    // is dereferenced without a check.
    void edit(const std::string& table, const std::function<void(json&)>& change) {
        const std::string file = dir + "/tables/" + table + ".json";
        json j = json::parse(*engine::Files::readText(file));
        change(j);
        engine::Files::writeAtomic(file, j.dump());
    }
    // Loads the edited copy and returns the refusal, or an empty string when the tables are
    // accepted. Another type of exception is not caught and fails the test by itself.
    std::string error() {
        try {
            Content::load(db, dir);
        } catch (const ContentError& e) {
            return e.what();
        }
        return "";
    }
};
}  // namespace

TEST_F(ContentFixture, TheBuiltInTablesLoad) {
    Content::load(db, Content::defaultAssetsDir());
    ASSERT_EQ(db.heroDatas.size(), 4u);
    // Rows must stand in the order of the enum: row 0 holds the hero with value 0, row 3 the one
    // with value 3.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(static_cast<int>(db.heroDatas[static_cast<std::size_t>(i)].name), i) << "roster order";
    EXPECT_TRUE(db.heroDatas[0].displayName && !db.heroDatas[0].displayName->japan.empty());
    EXPECT_EQ(db.heroDatas[0].penetrate, 1) << "not authored: the constructor's value";
    EXPECT_EQ(db.uniqueSkillDatas.size(), 4u);
    EXPECT_EQ(db.autoSkillDatas.size(), 3u);
    EXPECT_TRUE(findByName(db.upgradeSkillDatas, UpgradeSkillData::Name::BladeCircle));
    EXPECT_TRUE(findByName(db.upgradeSkillDatas, UpgradeSkillData::Name::Empty));
    EXPECT_TRUE(findByName(db.itemDatas, ItemData::Name::Heart));
    // Walks the enum by number, so a stat name added without a row in the table fails here, with
    // its number printed.
    for (int s = 0; s < enumCount<StatData::Name>(); ++s)
        EXPECT_TRUE(findByName(db.statDatas, static_cast<StatData::Name>(s))) << s;
    // Links between tables go by name, so each hero's name and unique skill must lead to a row
    // elsewhere.
    for (const auto& h : db.heroDatas) {
        EXPECT_TRUE(findByName(db.heroAniDatas, h.name));
        EXPECT_TRUE(findByName(db.uniqueSkillDatas, h.uniqueSkillName));
    }
    for (const auto& a : db.autoSkillDatas) {
        EXPECT_EQ(a.type, SkillData::Type::AutoSkill);
        EXPECT_EQ(a.level, 1);
        ASSERT_TRUE(a.stats);
        for (const auto& st : *a.stats) EXPECT_TRUE(findByName(db.statDatas, st.name));
    }
    for (const char* font : {"BMJUA_ttf", "Arial"}) {
        const engine::Font* f = db.fonts.find(font);
        ASSERT_NE(f, nullptr) << font;
        EXPECT_TRUE(engine::Files::exists(f->path));
        EXPECT_NE(f->face(), nullptr) << "opened at load";
        // The two faces point at each other, so code following fallbacks must not assume that the
        // chain ends.
        ASSERT_EQ(f->face()->fallbacks.size(), 1u) << "falls back on the other face";
        EXPECT_NE(f->face()->fallbacks[0], f->face());
    }
}

// The limit applies to the sum of the two tables, not to either one: 0 + 2 and 1 + 1 are both
// refused, while 0 + 3 loads although one table is empty.
TEST_F(ContentFixture, SkillTablesThatCannotFillALevelUpOfferAreRefused) {
    // The message names the autoSkillDatas file in both cases, even where the other table was cut
    // as well.
    const std::string autoFile = dir + "/tables/autoSkillDatas.json";
    const std::string expected = autoFile + ": autoSkillDatas and upgradeSkillDatas hold 2 cards together; "
                                            "a level-up offers 3";
    const std::function<void(ContentFixture&)> cases[] = {
        [](ContentFixture& f) {
            f.edit("autoSkillDatas", [](json& j) { j = json::array(); });
            // The new array is built from copies of the old rows before the assignment replaces
            // them, so j may appear on both sides.
            f.edit("upgradeSkillDatas", [](json& j) { j = json::array({j[0], j[1]}); });
        },
        [](ContentFixture& f) {
            f.edit("autoSkillDatas", [](json& j) { j = json::array({j[0]}); });
            f.edit("upgradeSkillDatas", [](json& j) { j = json::array({j[0]}); });
        },
    };
    for (const auto& breakIt : cases) {
        fs::remove_all(dir);
        fs::copy(Content::defaultAssetsDir(), dir, fs::copy_options::recursive);
        breakIt(*this);
        EXPECT_EQ(error(), expected);
    }
    fs::remove_all(dir);
    fs::copy(Content::defaultAssetsDir(), dir, fs::copy_options::recursive);
    edit("autoSkillDatas", [](json& j) { j = json::array(); });
    edit("upgradeSkillDatas", [](json& j) { j = json::array({j[0], j[1], j[2]}); });
    EXPECT_EQ(error(), "") << "three cards are enough";
}

TEST_F(ContentFixture, AFontThatIsCutShortOrNotAFontIsRefused) {
    const std::string real = "/usr/share/fonts/truetype/nanum/NanumSquareRoundR.ttf";
    const std::string bytes = *engine::Files::readText(real);
    // A real font's header and directory relabelled as CFF outlines ('OTTO'): never handed on.
    const std::string cff = "OTTO" + bytes.substr(4);
    // A null reason means that only the start of the message and its single line are checked.
    const struct {
        const char* what;
        std::string content;
        const char* why;   // the whole reason, where the case has one to tell
    } cases[] = {
        {"cut to 60 KB", bytes.substr(0, 60 * 1024), nullptr},
        {"cut inside its tables", bytes.substr(0, 300), nullptr},
        {"garbage", std::string(5000, '\x5a'), nullptr},
        {"empty", "", nullptr},
        {"CFF outlines", cff,
         " is not a usable TrueType font: its outlines are CFF (an 'OTTO' OpenType font); only TrueType (glyf) outlines "
         "are read"},
    };
    for (const auto& c : cases) {
        fs::remove_all(dir);
        fs::copy(Content::defaultAssetsDir(), dir, fs::copy_options::recursive);
        // The font lies inside the copy, so the next case wipes it together with the edited table.
        const std::string font = dir + "/bad.ttf";
        ASSERT_TRUE(engine::Files::writeAtomic(font, c.content));
        edit("fonts", [&](json& j) { j[0]["path"] = font; });
        const std::string e = error();
        const std::string start = dir + "/tables/fonts.json: fonts[0].path: font \"BMJUA_ttf\": " + font;
        if (c.why) {
            EXPECT_EQ(e, start + c.why) << c.what;
        }
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        EXPECT_EQ(e.rfind(start, 0), 0u) << c.what << ": " << e;
        EXPECT_EQ(e.find('\n'), std::string::npos) << c.what;
    }
}

TEST_F(ContentFixture, EnumerationsByNameOrNumber) {
    edit("monsterDatas", [](json& j) {
        j[0]["name"] = 6;
        j[0]["attackType"] = "Archer";
    });
    // Stops the test on a refusal, because the rows read below might then not be there.
    ASSERT_EQ(error(), "");
    EXPECT_EQ(db.monsterDatas[0].name, MonsterData::Name::Zombie);
    EXPECT_EQ(db.monsterDatas[0].attackType, MonsterData::AttackType::Archer);
}

TEST_F(ContentFixture, MalformedRowsNameTheFileAndTheField) {
    const std::string heroes = dir + "/tables/heroDatas.json";
    struct Case {
        const char* table;
        std::function<void(json&)> change;
        const char* expected;
    };
    // Each expected text is what follows the file name and a colon. The value 1e39 is valid JSON
    // and fits a double, but lies beyond the largest float, about 3.4e38, and is refused as if it
    // were no number.
    const Case cases[] = {
        {"heroDatas", [](json& j) { j[2]["name"] = "Paladin"; }, "heroDatas[2].name: unknown name \"Paladin\""},
        {"heroDatas", [](json& j) { j[0]["name"] = 4; }, "heroDatas[0].name: no value 4"},
        {"heroDatas", [](json& j) { j[0].erase("hp"); }, "heroDatas[0].hp: missing"},
        {"heroDatas", [](json& j) { j[0]["hpp"] = 1; }, "heroDatas[0].hpp: unknown field"},
        {"heroDatas", [](json& j) { j[0]["bulNum"] = 1.5; }, "heroDatas[0].bulNum: expected a whole number"},
        {"heroDatas", [](json& j) { j[1]["speed"] = 1e39; }, "heroDatas[1].speed: expected a number"},
        {"heroDatas", [](json& j) { j[3]["displayName"].erase("korea"); }, "heroDatas[3].displayName.korea: missing"},
        {"autoSkillDatas", [](json& j) { j[1]["stats"][0]["sign"] = "Up"; },
         "autoSkillDatas[1].stats[0].sign: unknown name \"Up\""},
        {"statDatas", [](json& j) { j = json::object(); }, "statDatas: expected a list of rows"},
        {"fonts", [](json& j) { j[0]["path"] = "/no/such.ttf"; }, "fonts[0].path: no font file /no/such.ttf"},
    };
    // A fresh copy per case leaves one fault at a time, so the message cannot come from an earlier
    // edit.
    for (const auto& c : cases) {
        fs::remove_all(dir);
        fs::copy(Content::defaultAssetsDir(), dir, fs::copy_options::recursive);
        edit(c.table, c.change);
        const std::string file = dir + "/tables/" + c.table + ".json";
        EXPECT_EQ(error(), file + ": " + c.expected);
    }
    fs::remove(dir + "/tables/itemDatas.json");
    EXPECT_EQ(error(), dir + "/tables/itemDatas.json: missing or unreadable");
    // Recreates the file removed above as an empty list padded with spaces: 17 << 20 is 17825792
    // spaces, over the limit of 16777216. The text is still valid JSON, so only its size can cause
    // the refusal.
    engine::Files::writeAtomic(dir + "/tables/itemDatas.json", "[" + std::string(17 << 20, ' ') + "]");
    EXPECT_EQ(error(), dir + "/tables/itemDatas.json: larger than 16777216 bytes");
}
