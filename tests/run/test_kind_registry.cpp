// A kind added through its registry alone: a behaviour that only this test knows, and rows for it
// in a copy of the tables. The content reader takes the rows, the run offers the card, the level-up
// grants it and the skill's clock uses it; a monster attack type the same way, spawned and moving.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/io/Files.h"
#include "monsters/MonsterController.h"
#include "run/Kinds.h"
#include "RunTestScene.h"
#include "scene/Content.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

/// What the test kinds did, for the test to read.
struct Seen {
    int grants = 0, uses = 0, putAways = 0, lastNumber = 0;
    const AutoSkillData* granted = nullptr;
    engine::GameObject* part = nullptr;   // the skill's own object, built with the field
};
Seen seen;

/// A test-only automatic skill: each use heals the hero by its number of points.
[[maybe_unused]] const bool novaRegistered = AutoSkills::instance().add("TestNova", [] {
    AutoSkillKind k;
    k.build = [](engine::World& world, engine::GameObject& hero, const RunArt&) {
        seen.part = &world.createObject("TestNova", &hero);
        seen.part->setActive(false);
    };
    k.grant = [](PlayerController&, const AutoSkillData& skill) {
        ++seen.grants;
        seen.granted = &skill;
    };
    k.use = [](PlayerController& hero, AutoSkillData& skill) {
        ++seen.uses;
        seen.lastNumber = skill.number;
        if (seen.part) seen.part->setActive(true);
        hero.getHp(static_cast<float>(skill.number));
    };
    k.putAway = [](PlayerController&) {
        ++seen.putAways;
        if (seen.part) seen.part->setActive(false);
    };
    return k;
}());

/// A test-only monster attack type: drifts right, away from everything.
class DrifterController : public MonsterController {
public:
    const char* typeName() const override { return "DrifterController"; }
    void fixedUpdate() override {
        if (!InGameManager::isStop) transform().setPosition(transform().position() + engine::Vector3{md.speed * 0.01f, 0, 0});
    }
};
[[maybe_unused]] const bool drifterRegistered =
    MonsterKinds::instance().add("TestDrifter", monsterBehaviour<DrifterController>());

/// The built-in tables with the test kinds' rows: the skill beside two upgrades (so every offer
/// shows all three cards), and one monster kind that drifts.
std::string fixtureTables() {
    const std::string dir = (fs::temp_directory_path() / ("hordeline-kinds-" + std::to_string(::getpid()))).string();
    fs::remove_all(dir);
    fs::copy(Content::defaultAssetsDir(), dir, fs::copy_options::recursive);
    auto edit = [&](const char* table, const std::function<void(json&)>& change) {
        const std::string file = dir + "/tables/" + table + ".json";
        json j = json::parse(*engine::Files::readText(file));
        change(j);
        engine::Files::writeAtomic(file, j.dump());
    };
    edit("autoSkillDatas", [](json& j) {
        json nova = j[1];   // Slash's row: its texts, its number +1 and cool -10% per level
        nova["name"] = "TestNova";
        nova["cool"] = 1.0;
        j = json::array({nova});
    });
    edit("autoAniSkillDatas", [](json& j) {
        json look = j[1];
        look["name"] = "TestNova";
        j.push_back(look);
    });
    edit("upgradeSkillDatas", [](json& j) { j = json::array({j[0], j[1]}); });
    edit("evolutionDatas", [](json& j) { j = json::array(); });   // their weapons are gone
    edit("monsterDatas", [](json& j) {
        json drifter = j[0];
        drifter["attackType"] = "TestDrifter";
        drifter["cool"] = 1.0;
        drifter["spawnTime"] = 0;
        j = json::array({drifter});
    });
    return dir;
}

}  // namespace

TEST(KindRegistry, ATestOnlySkillAndMonsterKindPlayFromTheirRowsAlone) {
    const std::string dir = fixtureTables();
    seen = {};
    runtest::RunTestScene s([&](DB& db) { Content::load(db, dir); });
    const AutoSkillData::Name nova = *enumFromName<AutoSkillData::Name>("TestNova");
    EXPECT_GE(static_cast<int>(nova), 3) << "numbered after the built-in skills";
    s.startRun();
    ASSERT_NE(seen.part, nullptr) << "its objects are built with the field";
    EXPECT_EQ(seen.part->parent(), &s.pc->gameObject());
    EXPECT_GE(seen.putAways, 1) << "a new run puts every registered skill away";

    // The level-up offers the three cards; the test kind's card grants it.
    s.ig->getExp(s.ig->maxExp);
    s.advance(1.1);
    ASSERT_TRUE(s.ig->isOfferOpen());
    int card = -1;
    for (std::size_t k = 0; k < s.ig->offeredSkills().size(); ++k)
        if (s.ig->offeredSkills()[k]->type == SkillData::Type::AutoSkill) card = static_cast<int>(k);
    ASSERT_NE(card, -1) << "the test kind's card is on offer";
    s.pc->curHd.hp = 50;
    s.ig->sellectCard(card);
    ASSERT_EQ(seen.grants, 1);
    ASSERT_EQ(s.ig->asd.size(), 1u);
    EXPECT_EQ(seen.granted, &s.ig->asd[0]) << "granted the run's own copy";
    EXPECT_EQ(s.ig->asd[0].name, nova);

    // Its clock starts full: it is used on the first running step, then once a second.
    s.advance(1.05);
    EXPECT_EQ(seen.uses, 1);
    EXPECT_FLOAT_EQ(s.pc->curHd.hp, 51) << "the behaviour plays: it heals by its number";
    EXPECT_TRUE(seen.part->activeSelf());
    s.advance(1.0);
    EXPECT_EQ(seen.uses, 2);

    // A second level takes the row's stats (number +1) on the run's copy.
    s.ig->getExp(s.ig->maxExp);
    s.advance(1.1);
    ASSERT_TRUE(s.ig->isOfferOpen());
    for (std::size_t k = 0; k < s.ig->offeredSkills().size(); ++k)
        if (s.ig->offeredSkills()[k]->type == SkillData::Type::AutoSkill) card = static_cast<int>(k);
    s.ig->sellectCard(card);
    EXPECT_EQ(seen.grants, 1) << "granted once";
    EXPECT_EQ(s.ig->asd[0].level, 3);
    s.advance(2.2);
    EXPECT_EQ(seen.lastNumber, 2);

    // The monster kind spawned from its row moves by its own behaviour.
    DrifterController* drifter = nullptr;
    for (engine::GameObject* m : s.ig->monsterObs)
        if (m->activeSelf())
            if (auto* d = m->getComponent<DrifterController>()) drifter = d;
    ASSERT_NE(drifter, nullptr) << "the row's attack type gave the monster its behaviour";
    const float x = drifter->transform().position().x;
    s.advance(0.1);
    EXPECT_GT(drifter->transform().position().x, x);

    // A new run puts the skill away: its object goes off until the skill is gained again.
    s.startRun();
    EXPECT_FALSE(seen.part->activeSelf());
    EXPECT_TRUE(s.ig->asd.empty());
    fs::remove_all(dir);
}

TEST(KindRegistry, ARowNamingAKindNobodyRegisteredIsRefusedAtLoad) {
    const std::string dir = fixtureTables();
    const std::string file = dir + "/tables/monsterDatas.json";
    json j = json::parse(*engine::Files::readText(file));
    j[0]["attackType"] = "Jumper";   // a built-in name with no behaviour
    engine::Files::writeAtomic(file, j.dump());
    engine::World world;
    DB& db = world.createObject("DB", nullptr, false).addComponent<DB>();
    try {
        Content::load(db, dir);
        ADD_FAILURE() << "loaded";
    } catch (const ContentError& e) {
        EXPECT_EQ(std::string(e.what()),
                  file + ": monsterDatas[0].attackType: no behaviour is registered for \"Jumper\"");
    }
    fs::remove_all(dir);
}
