/*
 * Builds a complete run scene for tests and plays it frame by frame without a window. Helpers make
 * table rows and a small set of default tables; the scene class fills the database with them, lets
 * the test change them, and only then builds the field, so a changed table takes part in the
 * build. Tests then start a run and move time on, reading the scene through the database, run
 * manager and hero pointers. These point into the world and are good only while the scene lives.
 * Each scene saves into its own temporary folder and removes it at the end.
 */
#pragma once
// A whole run's field for tests: a World with input, physics and the run scene built over a
// database whose tables each test may shape first. Frames are the headless 1/60 s.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "data/DB.h"
#include "data/FindByName.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/DataFolder.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/ui/UISystem.h"
#include "hero/PlayerController.h"
#include "run/InGameManager.h"
#include "scene/run/RunScene.h"

namespace runtest {

// Makes a new list on each call, so rows built with it do not share their stats and a test may
// change one alone.
inline std::shared_ptr<std::vector<StatInSkill>> stats(std::initializer_list<StatInSkill> list) {
    return std::make_shared<std::vector<StatInSkill>>(list);
}

inline StatInSkill stat(StatData::Name name, float rate, StatInSkill::Sign sign = StatInSkill::Sign::Plus) {
    StatInSkill s;
    s.name = name;
    s.rate = rate;
    s.sign = sign;
    return s;
}

// A monster row with the fields tests tend to vary as parameters and small plain values for the
// rest: 10 hit points, 1 damage, and 1 each of experience and gold, so that sums are easy to
// follow.
inline MonsterData kind(MonsterData::Name name, MonsterData::AttackType type, UnitData::Size size, float cool,
                        float spawnTime = 0, int spawnStage = 0) {
    MonsterData m;
    m.name = name;
    m.attackType = type;
    m.size = size;
    m.cool = cool;
    m.spawnTime = spawnTime;
    m.spawnStage = spawnStage;
    m.hp = 10;
    m.ad = 1;
    m.speed = 1;
    m.reload = 2;
    m.giveExp = 1;
    m.giveGold = 1;
    return m;
}

/// Small tables: one hero, no monsters or items unless a test adds them, two automatic skills
/// and four upgrades so an offer always has three candidates.
inline void defaultTables(DB& db) {
    HeroData hero;
    hero.name = HeroData::Name::Warrior;
    hero.ad = 10;
    hero.hp = 100;
    hero.speed = 3;
    hero.reload = 1;
    hero.bulNum = 1;
    hero.uniqueSkillName = UniqueSKillData::Name::Rush;
    db.heroDatas = {hero};
    // The thief is a copy of the warrior with only name and speed changed. The warrior stays first
    // in the table, and `startRun` takes the first row.
    HeroData thief = hero;
    thief.name = HeroData::Name::Thief;
    thief.speed = 4;
    db.heroDatas.push_back(thief);
    for (auto n : {HeroData::Name::Warrior, HeroData::Name::Thief}) {
        HeroAniData look;
        look.name = n;
        look.rc = "hero";
        look.sprite = "hero";
        db.heroAniDatas.push_back(look);
    }
    UniqueSKillData rush;
    rush.name = UniqueSKillData::Name::Rush;
    rush.cool = 30;
    db.uniqueSkillDatas = {rush};
    // Looks are given for the names 0 to 7 although the monster table stays empty, so a test that
    // adds a monster of one of these names need not add its look as well.
    for (int i = 0; i < 8; ++i) {
        MonsterAniData look;
        look.name = static_cast<MonsterData::Name>(i);
        look.rc = look.sprite = "monster" + std::to_string(i);
        db.monsterAniDatas.push_back(look);
    }
    for (auto n : {ItemData::Name::Emerald, ItemData::Name::Heart}) {
        ItemAniData look;
        look.name = n;
        look.rc = look.sprite = n == ItemData::Name::Emerald ? "emerald" : "heart";
        db.itemAniDatas.push_back(look);
    }
    for (auto n : {AutoSkillData::Name::Slash, AutoSkillData::Name::FireExplosion}) {
        AutoSkillData a;
        a.name = n;
        a.type = SkillData::Type::AutoSkill;
        a.maxLevel = 5;
        a.cool = 2;
        // The texts are set to empty objects, not left null, so code that follows the pointer
        // finds a text to read. Each skill gets its own.
        a.displayName = std::make_shared<TransString>();
        a.explain = std::make_shared<TransString>();
        a.explain->usa = "explain auto";
        a.stats = stats({stat(StatData::Name::cool, 0.1f, StatInSkill::Sign::Minus)});
        db.autoSkillDatas.push_back(a);
        AutoSkillAniData look;
        look.name = n;
        look.sprite = "auto" + std::to_string(static_cast<int>(n));
        db.autoAniSkillDatas.push_back(look);
    }
    for (auto n : {UpgradeSkillData::Name::AdUp, UpgradeSkillData::Name::SpeedUp, UpgradeSkillData::Name::BulNumUp,
                   UpgradeSkillData::Name::Empty}) {
        UpgradeSkillData u;
        u.name = n;
        u.type = SkillData::Type::UpgradeSkill;
        u.maxLevel = 100;
        u.explain = std::make_shared<TransString>();
        u.explain->usa = "explain upgrade";
        // An empty list instead of a null pointer: the upgrade has no stats, but a loop over them
        // still works.
        u.stats = stats({});
        db.upgradeSkillDatas.push_back(u);
    }
    for (int i = 0; i < 12; ++i) {
        StatData s;
        s.name = static_cast<StatData::Name>(i);
        s.ts = std::make_shared<TransString>();
        s.ts->usa = "S" + std::to_string(i);
        // `cool` is the one stat marked minus, as a shorter cooldown is the gain; the others count
        // upwards.
        s.sign = i == static_cast<int>(StatData::Name::cool) ? StatData::Sign::minus : StatData::Sign::plus;
        db.statDatas.push_back(s);
    }
}

inline RunScene::Layout smallLayout() {
    RunScene::Layout l;
    l.runSeconds = 60;
    // The pools are kept small so that a scene is quick to build. A test that needs more objects
    // in play at once has to pass its own layout.
    l.smallMonsters = l.middleMonsters = l.bigMonsters = 64;
    l.bullets = l.items = l.hitParticles = l.dieParticles = 8;
    l.drawParticles = l.hDrawParticles = l.slashes = l.spears = l.undead = 2;
    l.sounds = 3;
    l.blades = 4;
    // One point on each side of the origin: right, left, above and below.
    l.spawnPoints = {{10.5f, 0}, {-10.5f, 0}, {0, 6.5f}, {0, -6.5f}};
    return l;
}

class RunTestScene {
public:
    /// `shape` changes the tables (and the save's data) before the field is built.
    explicit RunTestScene(const std::function<void(DB&)>& shape = {},
                          const RunScene::Layout& layout = smallLayout(), std::uint64_t seed = 7)
        : world(seed), input(world.time()), physics(world), ui(world, input) {
        engine::Log::setEcho(false);
        // The counter tells scenes of one process apart and the process id tells apart test
        // programs running at the same time, so no two share a save.
        static int counter = 0;
        dataDir = std::filesystem::temp_directory_path() /
                  ("hordeline-run-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(dataDir);
        // Has to come before the database wakes and the scene is built, or saves would be looked
        // for in the usual folder.
        engine::DataFolder::setOverride(dataDir.string() + "/data");
        world.addSystem(input);
        world.addSystem(physics);
        world.addSystem(ui);
        auto& camera = world.createObject("Main Camera");
        camera.transform().setPosition({0, 0, -10});
        camera.addComponent<engine::Camera>();
        // Created inactive so that the tables are filled before the component wakes; `setActive`
        // below then starts it with its rows in place.
        auto& dbObject = world.createObject("DB", nullptr, false);
        db = &dbObject.addComponent<DB>();
        defaultTables(*db);
        dbObject.setActive(true);
        db->userData->TutoNum = 10;   // no tutorial unless a test wants one
        // Runs after the defaults and the tutorial setting, so a test can override either, and
        // before the build, which reads the result.
        if (shape) shape(*db);
        ig = &RunScene::build(world, *db, layout);
        pc = ig->pc;
    }
    ~RunTestScene() {
        // The override holds for the whole process and must be lifted for the next test. The
        // removal takes an error code, so a file that cannot be deleted does not throw out of a
        // destructor.
        engine::DataFolder::setOverride({});
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    /// Runs headless frames until game time has moved on by `seconds`.
    void advance(double seconds) {
        // The small slack keeps rounding in the summed frame times from costing one extra frame.
        // Time can pass the target by up to a frame, and `advance(0)` runs none.
        const double end = world.time().time + seconds - 1e-9;
        while (world.time().time < end) world.runFrame(1.0f / 60.0f);
    }
    /// Starts a run with the first hero and plays the start sequence to its end.
    void startRun(int stage = 0) {
        // `GameStart` only begins the start sequence; without the time that follows, a test would
        // look at a run not yet under way.
        ig->GameStart(stage, db->heroDatas.front());
        advance(2.55);
    }
    double now() const { return world.time().time; }

    engine::World world;
    engine::Input input;
    engine::PhysicsWorld physics;
    engine::UISystem ui;
    DB* db = nullptr;
    InGameManager* ig = nullptr;
    PlayerController* pc = nullptr;
    std::filesystem::path dataDir;
};

}  // namespace runtest
