/*
 * Checks that Content::load fills a DB from the JSON tables and refuses tables that are malformed,
 * incomplete or at odds with each other. The fixture gives each test its own temporary copy of the
 * assets: edit() changes one table on disk, then error() loads the copy and returns the message,
 * empty on success. Edits stay on disk, so the tests that loop over cases rebuild the copy before
 * each one. Messages are largely compared as whole strings, which makes file, row index, field and
 * wording part of the contract.
 */
#include <gtest/gtest.h>

#include <algorithm>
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
// Holds one DB and one scratch folder for a test. `world` comes before `db` because the reference
// is taken from an object created in it.
struct ContentFixture : ::testing::Test {
    engine::World world;
    DB& db = world.createObject("DB", nullptr, false).addComponent<DB>();   // never created: no save is touched
    std::string dir;
    void SetUp() override {
        // mkdtemp replaces the six X's in this very buffer, so it cannot be given a constant.
        std::string t = (fs::temp_directory_path() / "hordeline-content-XXXXXX").string();
        dir = ::mkdtemp(t.data());
        // The target exists already, so the contents of the assets folder land directly in `dir`,
        // and a table is at `dir`/tables/<name>.json.
        fs::copy(Content::defaultAssetsDir(), dir, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Takes a table's bare name, without folder or extension. The table must exist, as the text
    // read is dereferenced at once; after a test has removed one, it has to be written anew
    // instead.
    void edit(const std::string& table, const std::function<void(json&)>& change) {
        const std::string file = dir + "/tables/" + table + ".json";
        json j = json::parse(*engine::Files::readText(file));
        change(j);
        engine::Files::writeAtomic(file, j.dump());
    }
    // Loads into the same `db` on each call. Only ContentError counts as a refusal; another
    // exception passes through and fails the test.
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
    // A hero's number is also its place in the table, from 0 to 3, so reordering the rows breaks
    // this even if each row is right.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(static_cast<int>(db.heroDatas[static_cast<std::size_t>(i)].name), i) << "roster order";
    EXPECT_TRUE(db.heroDatas[0].displayName && !db.heroDatas[0].displayName->japan.empty());
    EXPECT_EQ(db.heroDatas[0].penetrate, 1) << "not authored: the constructor's value";
    EXPECT_EQ(db.uniqueSkillDatas.size(), 4u);
    // One row for each of the game's automatic skills, and a look for each.
    EXPECT_EQ(db.autoSkillDatas.size(), std::size(EnumNames<AutoSkillData::Name>::names));
    for (std::string_view name : EnumNames<AutoSkillData::Name>::names) {
        // The count above would also fit a table with one skill twice and another missing. Looking
        // up each name closes that gap, in the skill table and in the table of looks.
        const auto value = enumFromName<AutoSkillData::Name>(name);
        ASSERT_TRUE(value) << name;
        EXPECT_TRUE(findByName(db.autoSkillDatas, *value)) << name;
        EXPECT_TRUE(findByName(db.autoAniSkillDatas, *value)) << name;
    }
    EXPECT_TRUE(findByName(db.upgradeSkillDatas, UpgradeSkillData::Name::BladeCircle));
    EXPECT_TRUE(findByName(db.upgradeSkillDatas, UpgradeSkillData::Name::Empty));
    EXPECT_TRUE(findByName(db.itemDatas, ItemData::Name::Heart));
    for (int s = 0; s < enumCount<StatData::Name>(); ++s)
        EXPECT_TRUE(findByName(db.statDatas, static_cast<StatData::Name>(s))) << s;
    for (const auto& h : db.heroDatas) {
        // Each hero needs a look and a unique skill, and both are found by name and not by
        // position.
        EXPECT_TRUE(findByName(db.heroAniDatas, h.name));
        EXPECT_TRUE(findByName(db.uniqueSkillDatas, h.uniqueSkillName));
    }
    for (const auto& a : db.autoSkillDatas) {
        EXPECT_EQ(a.type, SkillData::Type::AutoSkill);
        EXPECT_EQ(a.level, 1);
        // Fatal, because the loop below dereferences the pointer.
        ASSERT_TRUE(a.stats);
        for (const auto& st : *a.stats) EXPECT_TRUE(findByName(db.statDatas, st.name));
    }
    // These two names are the keys the fonts are found by. Each face has exactly one fallback, and
    // it must not be the face itself, which would add no glyphs.
    for (const char* font : {"BMJUA_ttf", "Arial"}) {
        const engine::Font* f = db.fonts.find(font);
        ASSERT_NE(f, nullptr) << font;
        EXPECT_TRUE(engine::Files::exists(f->path));
        EXPECT_NE(f->face(), nullptr) << "opened at load";
        ASSERT_EQ(f->face()->fallbacks.size(), 1u) << "falls back on the other face";
        EXPECT_NE(f->face()->fallbacks[0], f->face());
    }
}

// The offer is filled from both tables, so it is their sum that counts.
TEST_F(ContentFixture, SkillTablesThatCannotFillALevelUpOfferAreRefused) {
    const std::string autoFile = dir + "/tables/autoSkillDatas.json";
    // Both cases leave two cards, as 0 + 2 and as 1 + 1, and must give the same line, which names
    // autoSkillDatas.json even where each table was cut.
    const std::string expected = autoFile + ": autoSkillDatas and upgradeSkillDatas hold 2 cards together; "
                                            "a level-up offers 3";
    const std::function<void(ContentFixture&)> cases[] = {
        [](ContentFixture& f) {
            f.edit("autoSkillDatas", [](json& j) { j = json::array(); });
            f.edit("upgradeSkillDatas", [](json& j) { j = json::array({j[0], j[1]}); });
        },
        [](ContentFixture& f) {
            f.edit("autoSkillDatas", [](json& j) { j = json::array({j[0]}); });
            f.edit("upgradeSkillDatas", [](json& j) { j = json::array({j[0]}); });
        },
    };
    for (const auto& breakIt : cases) {
        // The old copy has to go first: without an overwrite option fs::copy reports an error for
        // a file that exists. It also undoes the edits of the case before.
        fs::remove_all(dir);
        fs::copy(Content::defaultAssetsDir(), dir, fs::copy_options::recursive);
        breakIt(*this);
        EXPECT_EQ(error(), expected);
    }
    fs::remove_all(dir);
    fs::copy(Content::defaultAssetsDir(), dir, fs::copy_options::recursive);
    edit("autoSkillDatas", [](json& j) { j = json::array(); });
    // The boundary from the other side: no automatic skill and three upgrades make exactly the 3
    // cards needed.
    edit("upgradeSkillDatas", [](json& j) { j = json::array({j[0], j[1], j[2]}); });
    edit("evolutionDatas", [](json& j) { j = json::array(); });   // their weapons are gone
    EXPECT_EQ(error(), "") << "three cards are enough";
}

TEST_F(ContentFixture, AFontThatIsCutShortOrNotAFontIsRefused) {
    // This test reads a font installed on the system and needs it to be there; the damaged
    // variants are cut from its bytes.
    const std::string real = "/usr/share/fonts/truetype/nanum/NanumSquareRoundR.ttf";
    const std::string bytes = *engine::Files::readText(real);
    // A real font's header and directory relabelled as CFF outlines ('OTTO'): never handed on.
    const std::string cff = "OTTO" + bytes.substr(4);
    const struct {
        const char* what;
        std::string content;
        // When null, only the start of the message is compared, as far as the font's path.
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
        // Written after the copy is rebuilt, since the rebuild empties `dir`. The table then gets
        // the absolute path.
        const std::string font = dir + "/bad.ttf";
        ASSERT_TRUE(engine::Files::writeAtomic(font, c.content));
        edit("fonts", [&](json& j) { j[0]["path"] = font; });
        const std::string e = error();
        const std::string start = dir + "/tables/fonts.json: fonts[0].path: font \"BMJUA_ttf\": " + font;
        if (c.why) {
            EXPECT_EQ(e, start + c.why) << c.what;
        }
        // Holds for all cases: the line starts with table, row, field, font name and font path, so
        // the author of the table can find the entry whatever the reason.
        EXPECT_EQ(e.rfind(start, 0), 0u) << c.what << ": " << e;
        EXPECT_EQ(e.find('\n'), std::string::npos) << c.what;
    }
}

TEST_F(ContentFixture, EnumerationsByNameOrNumber) {
    // One field is given as a number and the other as a name, and both must end in the same
    // enumeration values: 6 is Zombie.
    edit("monsterDatas", [](json& j) {
        j[0]["name"] = 6;
        j[0]["attackType"] = "Archer";
    });
    ASSERT_EQ(error(), "");
    EXPECT_EQ(db.monsterDatas[0].name, MonsterData::Name::Zombie);
    EXPECT_EQ(db.monsterDatas[0].attackType, MonsterData::AttackType::Archer);
}

// Each case damages one field, and the expected line gives its full path, with nested fields and
// list positions, as in displayName.korea or stats[0].sign.
TEST_F(ContentFixture, MalformedRowsNameTheFileAndTheField) {
    const std::string heroes = dir + "/tables/heroDatas.json";
    struct Case {
        const char* table;
        std::function<void(json&)> change;
        const char* expected;
    };
    // "Paladin" is not refused as an unknown name, since tables may add heroes, but because no
    // look goes with it. A number cannot add one: 4 is just past the built-in 0 to 3. The value
    // 1e39 is valid JSON and fits a double, but is beyond the largest float, about 3.4e38.
    const Case cases[] = {
        {"heroDatas", [](json& j) { j[2]["name"] = "Paladin"; },
         "heroDatas[2].name: no row for \"Paladin\" in heroAniDatas.json"},
        {"heroDatas", [](json& j) { j[2]["name"] = ""; }, "heroDatas[2].name: expected a name"},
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
    for (const auto& c : cases) {
        fs::remove_all(dir);
        fs::copy(Content::defaultAssetsDir(), dir, fs::copy_options::recursive);
        edit(c.table, c.change);
        const std::string file = dir + "/tables/" + c.table + ".json";
        // Since the whole line is compared, nothing may precede the file or follow the reason.
        EXPECT_EQ(error(), file + ": " + c.expected);
    }
    // The copy still has the bad font path of the last case; the missing table is what must be
    // reported.
    fs::remove(dir + "/tables/itemDatas.json");
    EXPECT_EQ(error(), dir + "/tables/itemDatas.json: missing or unreadable");
    // 17 << 20 is 17825792 spaces, more than the limit of 16777216, which is 16 << 20. The text is
    // a valid empty list, so its size is the only ground for refusal.
    engine::Files::writeAtomic(dir + "/tables/itemDatas.json", "[" + std::string(17 << 20, ' ') + "]");
    EXPECT_EQ(error(), dir + "/tables/itemDatas.json: larger than 16777216 bytes");
}

/// Content that loads plays: each broken link between the tables, or a number outside what a run
/// can play, is one line naming the file, the row and the field.
TEST_F(ContentFixture, EveryLinkBetweenTheTablesIsCheckedAtLoad) {
    struct Case {
        const char* table;      // the table edited
        std::function<void(json&)> change;
        // Often not the table edited: a broken link is reported at the row that points to the
        // missing one. Erasing a look from monsterAniDatas gives a line about monsterDatas.
        const char* file;       // the table the line names
        const char* expected;   // after "<file>: "
    };
    // Returns an edit that renames each stat in each row that has any, so the first row is the one
    // reported. The pointer is captured as it is, which is fine for the literals passed here.
    auto eachStat = [](const char* stat) {
        return [stat](json& j) {
            for (auto& row : j)
                if (row.contains("stats"))
                    for (auto& s : row["stats"]) s["name"] = stat;
        };
    };
    // A few cases hang on position. monsterAniDatas[3] is the Undead look, and monsterDatas[14] is
    // the first row to ask for it. Renaming look 1 to "Skull" makes a duplicate and also leaves
    // Slime without a look; the missing link is what gets reported. The copied stat row becomes
    // number 12 because the table has twelve rows. Two bosses with the same `at` are refused, so
    // the times must strictly rise.
    const Case cases[] = {
        {"monsterAniDatas", [](json& j) { j.erase(0); }, "monsterDatas",
         "monsterDatas[0].name: no row for \"Skull\" in monsterAniDatas.json"},
        {"monsterAniDatas", [](json& j) { j.erase(3); }, "monsterDatas",
         "monsterDatas[14].name: no row for \"Undead\" in monsterAniDatas.json"},
        {"monsterAniDatas", [](json& j) { j[1]["name"] = "Skull"; }, "monsterDatas",
         "monsterDatas[3].name: no row for \"Slime\" in monsterAniDatas.json"},
        {"heroAniDatas", [](json& j) { j.erase(2); }, "heroDatas",
         "heroDatas[2].name: no row for \"Wizard\" in heroAniDatas.json"},
        {"itemAniDatas", [](json& j) { j.erase(1); }, "itemDatas", "itemDatas[1].name: no row for \"Heart\" in itemAniDatas.json"},
        {"autoAniSkillDatas", [](json& j) { j.erase(1); }, "autoSkillDatas",
         "autoSkillDatas[1].name: no row for \"Slash\" in autoAniSkillDatas.json"},
        {"upgradeAniSkillDatas", [](json& j) { j.erase(0); }, "upgradeSkillDatas",
         "upgradeSkillDatas[0].name: no row for \"SpeedUp\" in upgradeAniSkillDatas.json"},
        {"uniqueSkillDatas", [](json& j) { j.erase(0); }, "heroDatas",
         "heroDatas[0].uniqueSkillName: no row for \"Rush\" in uniqueSkillDatas.json"},
        {"upgradeSkillDatas", eachStat("reload"), "upgradeSkillDatas",
         "upgradeSkillDatas[0].stats[0].name: \"reload\" is not a stat an upgrade changes"},
        {"autoSkillDatas", eachStat("ad"), "autoSkillDatas",
         "autoSkillDatas[0].stats[0].name: \"ad\" is not a stat an automatic skill's level changes"},
        {"statDatas", [](json& j) { j.erase(0); }, "upgradeSkillDatas",
         "upgradeSkillDatas[1].stats[0].name: no row for \"ad\" in statDatas.json"},
        {"statDatas", [](json& j) { j.push_back(j[0]); }, "statDatas", "statDatas[12].name: \"ad\" has a row already"},
        {"heroDatas", [](json& j) { j[3]["name"] = "Warrior"; }, "heroDatas", "heroDatas[3].name: \"Warrior\" has a row already"},
        {"heroDatas", [](json& j) { j = json::array(); }, "heroDatas", "heroDatas: no hero: the roster needs at least one"},
        {"monsterDatas", [](json& j) { j = json::array(); }, "monsterDatas",
         "monsterDatas: no monster kind: a run needs at least one"},
        {"monsterDatas", [](json& j) { for (auto& m : j) m["spawnStage"] = 99; }, "monsterDatas",
         "monsterDatas[0].spawnStage: no monster kind spawns in stage 0: the lowest spawnStage is 99"},
        {"monsterDatas", [](json& j) { j[0]["giveExp"] = -1e30; }, "monsterDatas",
         "monsterDatas[0].giveExp: expected a number from 0.0 to 1000000.0"},
        {"monsterDatas", [](json& j) { j[4]["cool"] = 0; }, "monsterDatas",
         "monsterDatas[4].cool: expected a number from 0.01 to 86400.0"},
        {"heroDatas", [](json& j) { j[1]["hp"] = -5; }, "heroDatas", "heroDatas[1].hp: expected a number from 0.01 to 1000000.0"},
        {"heroDatas", [](json& j) { j[0]["critical"] = 250; }, "heroDatas",
         "heroDatas[0].critical: expected a number from 0.0 to 100.0"},
        {"itemDatas", [](json& j) { j[0]["giveExp"] = -1; }, "itemDatas", "itemDatas[0].giveExp: expected a number from 0.0 to 1000000.0"},
        {"autoSkillDatas", [](json& j) { j[0]["stats"][0]["rate"] = -0.5; }, "autoSkillDatas",
         "autoSkillDatas[0].stats[0].rate: expected a number from 0.0 to 10.0"},
        {"uniqueSkillDatas", [](json& j) { j[2]["cool"] = 0; }, "uniqueSkillDatas",
         "uniqueSkillDatas[2].cool: expected a number from 0.01 to 86400.0"},
        {"bossDatas", [](json& j) { j[0]["attackType"] = "Follower2"; }, "bossDatas",
         "bossDatas[0].attackType: unknown name \"Follower2\""},
        {"bossDatas", [](json& j) { j[1]["attackType"] = "Jumper"; }, "bossDatas",
         "bossDatas[1].attackType: no behaviour is registered for \"Jumper\""},
        {"monsterAniDatas", [](json& j) { j.erase(j.size() - 1); }, "bossDatas",
         "bossDatas[1].name: no row for \"CrimsonGolem\" in monsterAniDatas.json"},
        {"bossDatas", [](json& j) { j[1]["at"] = j[0]["at"]; }, "bossDatas", "bossDatas[1].at: a boss enters after the one before it"},
        {"bossDatas", [](json& j) { j[0]["marks"] = 0; }, "bossDatas", "bossDatas[0].marks: expected a whole number from 1 to 16"},
        {"bossDatas", [](json& j) { j[0]["warning"].erase("japan"); }, "bossDatas", "bossDatas[0].warning.japan: missing"},
    };
    for (const auto& c : cases) {
        // Each case starts from whole tables, so the line expected can only come from its own
        // edit.
        fs::remove_all(dir);
        fs::copy(Content::defaultAssetsDir(), dir, fs::copy_options::recursive);
        edit(c.table, c.change);
        // The edited table is added to the failure text because the path in the message may name a
        // different one.
        EXPECT_EQ(error(), dir + "/tables/" + c.file + ".json: " + c.expected) << c.table;
    }
    // The risen ally wears the Undead look, also when no Undead monster spawns.
    fs::remove_all(dir);
    fs::copy(Content::defaultAssetsDir(), dir, fs::copy_options::recursive);
    edit("monsterDatas", [](json& j) {
        // remove_if only moves the rows to keep to the front; erase then cuts off the tail.
        j.erase(std::remove_if(j.begin(), j.end(), [](const json& m) { return m["name"] == "Undead"; }), j.end());
    });
    // With the Undead monsters gone, no row of monsterDatas asks for this look any more, so the
    // check of links passes and only the ally's own need is left. The message names the table
    // without a row, as there is no row to point at.
    edit("monsterAniDatas", [](json& j) { j.erase(3); });
    EXPECT_EQ(error(), dir + "/tables/monsterAniDatas.json: monsterAniDatas: no row for \"Undead\", the look of the risen ally");
}

/// Each of the four Part weapons grows with its own passive card into an evolved row of one level.
TEST_F(ContentFixture, EveryEvolutionGrowsAWeaponWithAPassiveCardIntoAnEvolvedForm) {
    Content::load(db, Content::defaultAssetsDir());
    using A = AutoSkillData::Name;
    using U = UpgradeSkillData::Name;
    // Spells out the expected recipes. `from` is an int because the source is a value of one of
    // two enumerations, and `type` tells which.
    const struct {
        A form;
        SkillData::Type type;
        int from;
        U partner;
    } expected[] = {
        {A::Inferno, SkillData::Type::AutoSkill, static_cast<int>(A::FireExplosion), U::AdUp},
        {A::Tempest, SkillData::Type::AutoSkill, static_cast<int>(A::Slash), U::SpeedUp},
        {A::Impaler, SkillData::Type::AutoSkill, static_cast<int>(A::Sting), U::PenetrateUp},
        {A::BladeStorm, SkillData::Type::UpgradeSkill, static_cast<int>(U::BladeCircle), U::HpUp},
    };
    for (const auto& e : expected) {
        const EvolutionData* row = findByName(db.evolutionDatas, e.form);
        ASSERT_TRUE(row) << enumName(e.form);
        EXPECT_EQ(row->fromType, e.type);
        // Only the field that belongs to the row's type is compared; the other has no meaning for
        // that row.
        EXPECT_EQ(e.type == SkillData::Type::AutoSkill ? static_cast<int>(row->fromSkill) : static_cast<int>(row->fromUpgrade),
                  e.from);
        EXPECT_EQ(row->partner, e.partner);
        const AutoSkillData* form = findByName(db.autoSkillDatas, e.form);
        ASSERT_TRUE(form);
        EXPECT_TRUE(form->evolved);
        EXPECT_EQ(form->maxLevel, 1);
        EXPECT_FALSE(form->displayName->korea.empty());
    }
    for (const AutoSkillData& a : db.autoSkillDatas) {
        // The three automatic weapons that evolve must be plain rows themselves. BladeCircle, the
        // fourth, is an upgrade and has no row in this table.
        const bool part = a.name == A::FireExplosion || a.name == A::Slash || a.name == A::Sting;
        EXPECT_TRUE(!part || !a.evolved) << enumName(a.name);
    }
}

TEST_F(ContentFixture, EveryLinkOfAnEvolutionIsCheckedAtLoad) {
    // As above, `table` is the one edited and `file` the one the message names; they differ where
    // a change breaks a rule seen from the other table.
    const struct {
        const char* table;
        std::function<void(json&)> change;
        const char* file;
        const char* expected;
    } cases[] = {
        {"evolutionDatas", [](json& j) { j[0]["name"] = "Slash"; }, "evolutionDatas",
         "evolutionDatas[0].name: \"Slash\" is not an evolved row of autoSkillDatas.json"},
        {"evolutionDatas", [](json& j) { j[0]["name"] = "Whip"; }, "evolutionDatas",
         "evolutionDatas[0].name: unknown name \"Whip\""},
        {"evolutionDatas", [](json& j) { j[1]["name"] = "Inferno"; }, "evolutionDatas",
         "evolutionDatas[1].name: \"Inferno\" has a row already"},
        {"evolutionDatas", [](json& j) { j[0]["from"] = "AdUp"; }, "evolutionDatas",
         "evolutionDatas[0].from: \"AdUp\" is not a weapon (a row of autoSkillDatas.json that is not evolved, or "
         "BladeCircle)"},
        {"evolutionDatas", [](json& j) { j[2]["from"] = "Tempest"; }, "evolutionDatas",
         "evolutionDatas[2].from: \"Tempest\" is not a weapon (a row of autoSkillDatas.json that is not evolved, or "
         "BladeCircle)"},
        {"evolutionDatas", [](json& j) { j[0]["from"] = "Whip"; }, "evolutionDatas",
         "evolutionDatas[0].from: unknown name \"Whip\""},
        {"evolutionDatas", [](json& j) { j[1]["from"] = "FireExplosion"; }, "evolutionDatas",
         "evolutionDatas[1].from: \"FireExplosion\" evolves in another row already"},
        {"evolutionDatas", [](json& j) { j[1]["partner"] = "BladeCircle"; }, "evolutionDatas",
         "evolutionDatas[1].partner: \"BladeCircle\" is not a passive card of upgradeSkillDatas.json"},
        {"evolutionDatas", [](json& j) { j[3]["partner"] = "Empty"; }, "evolutionDatas",
         "evolutionDatas[3].partner: \"Empty\" is not a passive card of upgradeSkillDatas.json"},
        {"evolutionDatas", [](json& j) { j[0]["partner"] = "ArmorUp"; }, "evolutionDatas",
         "evolutionDatas[0].partner: \"ArmorUp\" is not a passive card of upgradeSkillDatas.json"},
        {"evolutionDatas", [](json& j) { j[0]["what"] = 1; }, "evolutionDatas", "evolutionDatas[0].what: unknown field"},
        {"evolutionDatas", [](json& j) { j.erase(0); }, "autoSkillDatas",
         "autoSkillDatas[7].evolved: no row of evolutionDatas.json grows into \"Inferno\""},
        {"autoSkillDatas", [](json& j) { j[8]["maxLevel"] = 3; }, "autoSkillDatas",
         "autoSkillDatas[8].maxLevel: an evolved form has one level: expected 1"},
        {"autoSkillDatas", [](json& j) { j[1]["evolved"] = true; }, "evolutionDatas",
         "evolutionDatas[1].from: \"Slash\" is not a weapon (a row of autoSkillDatas.json that is not evolved, or "
         "BladeCircle)"},
    };
    for (const auto& c : cases) {
        fs::remove_all(dir);
        fs::copy(Content::defaultAssetsDir(), dir, fs::copy_options::recursive);
        // The line goes on to be compared in full, so a rule that fires earlier than the intended
        // one shows up as a different text.
        edit(c.table, c.change);
        EXPECT_EQ(error(), dir + "/tables/" + c.file + ".json: " + c.expected) << c.table;
    }
}

/// A hero, a monster kind or an upgrade the tables add is a kind of its own, numbered after the
/// built-in ones in row order (the number a save holds), and gone with the content that had it.
TEST_F(ContentFixture, KindsTheTablesAddAreNumberedAfterTheBuiltInOnes) {
    // The new hero is a copy of row 0 under another name, so its numbers are in range and its
    // unique skill is found.
    edit("heroDatas", [](json& j) {
        j.push_back(j[0]);
        j.back()["name"] = "Paladin";
    });
    // Without a look of the same name the load would be refused, as the "Paladin" case of the
    // malformed rows shows. "Bat" needs its look row for the same reason.
    edit("heroAniDatas", [](json& j) {
        j.push_back(j[0]);
        j.back()["name"] = "Paladin";
    });
    edit("monsterDatas", [](json& j) {
        j.push_back(j[0]);
        j.back()["name"] = "Bat";
    });
    edit("monsterAniDatas", [](json& j) {
        j.push_back(j[0]);
        j.back()["name"] = "Bat";
    });
    // Fatal, because the checks below index rows that exist only after a successful load.
    ASSERT_EQ(error(), "");
    ASSERT_EQ(db.heroDatas.size(), 5u);
    // The built-in heroes take 0 to 3, so the first one added gets 4.
    EXPECT_EQ(static_cast<int>(db.heroDatas[4].name), 4);
    EXPECT_EQ(enumName(db.heroDatas[4].name), "Paladin");
    EXPECT_EQ(enumFromName<HeroData::Name>("Paladin"), db.heroDatas[4].name);
    // Monster kinds are counted on their own: "Bat" gets 8 although the table has far more rows,
    // since several rows can share a kind.
    EXPECT_EQ(static_cast<int>(db.monsterDatas.back().name), 8);
    EXPECT_EQ(static_cast<int>(db.heroDatas[3].name), 3) << "the built-in ones keep theirs";

    // Names are looked up without a DB, so the added ones live in state shared by the whole
    // process. Loading the original content must clear them, or "Paladin" would still be known to
    // whatever runs next.
    Content::load(db, Content::defaultAssetsDir());
    EXPECT_EQ(enumFromName<HeroData::Name>("Paladin"), std::nullopt);
    // The count is back to the built-in four, so loops over enumCount do not meet a hero without a
    // row.
    EXPECT_EQ(enumCount<HeroData::Name>(), 4);
}
