// The run's cost.
//
//   BM_RunStep/N      one whole physics step of a run (run manager, hero with its volleys and
//                     bullets, N followers closing on the hero, the physics world), in ms per
//                     step, with heap allocations per step and per volley once warm; N = 0 is
//                     the densest field the authored tables can make: every monster object of
//                     the authored pools in play at once
//   BM_TenMinuteRun   ten minutes of game time played headless on the authored content: cards
//                     picked as they come, the hero walking circles; wall seconds for the run
//
// The target list of a volley (the monsters in play, then the chosen ones) is the one
// allocation a step may make; everything else must come from storage that is already warm.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "data/DB.h"
#include "data/Pool.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/DataFolder.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/ui/UISystem.h"
#include "hero/Handler.h"
#include "hero/JoyStick.h"
#include "hero/PlayerController.h"
#include "monsters/FollowerController.h"
#include "run/InGameManager.h"
#include "scene/Content.h"
#include "scene/RunScene.h"

#include "AllocationCounter.h"


namespace {

/// A World with the run's systems, a database over the authored tables (or none of its monster
/// kinds, for the crowd) and the run's field, in a data folder of its own.
struct Field {
    explicit Field(bool authoredMonsters, int monsterPool)
        : input(world.time()), physics(world), ui(world, input) {
        engine::Log::setEcho(false);
        dataDir = std::filesystem::temp_directory_path() / ("hordeline-bench-run-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dataDir);
        engine::DataFolder::setOverride(dataDir.string() + "/data");
        world.addSystem(input);
        world.addSystem(physics);
        world.addSystem(ui);
        auto& camera = world.createObject("Main Camera");
        camera.transform().setPosition({0, 0, -10});
        camera.addComponent<engine::Camera>();
        auto& dbObject = world.createObject("DB", nullptr, false);
        db = &dbObject.addComponent<DB>();
        Content::load(*db, Content::defaultAssetsDir());
        if (!authoredMonsters) {
            // One small kind that could fill any pool; the crowd's run then takes it out again.
            db->monsterDatas.resize(1);
            db->monsterDatas[0].size = UnitData::Size::Small;
            db->monsterDatas[0].cool = 0;
            db->monsterDatas[0].spawnTime = 0;
            db->monsterDatas[0].attackType = MonsterData::AttackType::Follower;
        }
        dbObject.setActive(true);
        db->userData->TutoNum = 10;   // no tutorial panel
        RunScene::Layout layout = RunScene::loadLayout(Content::defaultAssetsDir());
        if (monsterPool > 0) layout.smallMonsters = monsterPool;
        ig = &RunScene::build(world, *db, layout);
    }
    ~Field() {
        engine::DataFolder::setOverride({});
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    void frames(double seconds, float dt = 1.0f / 60.0f) {
        const double end = world.time().time + seconds;
        while (world.time().time < end) world.runFrame(dt);
    }

    engine::World world;
    engine::Input input;
    engine::PhysicsWorld physics;
    engine::UISystem ui;
    DB* db = nullptr;
    InGameManager* ig = nullptr;
    std::filesystem::path dataDir;
};

int authoredPoolsTotal() {
    const RunScene::Layout l = RunScene::loadLayout(Content::defaultAssetsDir());
    return l.smallMonsters + l.middleMonsters + l.bigMonsters;
}

void BM_RunStep(benchmark::State& state) {
    const int crowd = state.range(0) > 0 ? static_cast<int>(state.range(0)) : authoredPoolsTotal();
    Field f(false, crowd);
    f.ig->GameStart(0, f.db->heroDatas.front());
    f.ig->monsterDatas.clear();         // the crowd is placed, not spawned
    f.frames(2.6);
    PlayerController& pc = *f.ig->pc;
    pc.curHd.hp = pc.maxHd.hp = 1e12f;   // the crowd never ends the run
    pc.curHd.reload = 0.1f;              // a volley of ten every fifth step
    pc.curHd.bulNum = 10;
    pc.curHd.penetrate = 1000000;        // bullets stay in flight their whole two seconds

    MonsterData kind;
    kind.name = MonsterData::Name::Skull;
    kind.speed = 1.5f;
    kind.hp = 1e12f;                     // hit, flashed, never killed: the crowd stays the same size
    kind.ad = 1;
    for (int i = 0; i < crowd; ++i) {
        engine::GameObject& m = *f.ig->smMonsterObs[static_cast<std::size_t>(i)];
        m.setActive(true);
        // Small enough that the whole crowd fits inside the field monsters stay on (24 by 20
        // units about the hero) even packed, so none leaves play while it is measured.
        m.transform().setLocalScale({0.3f, 0.3f, 1});
        // A disc of radius 2 to 9 about the hero, evenly filled.
        const float a = static_cast<float>(i) * 2.399963f;
        const float r = 2.0f + 7.0f * std::sqrt(static_cast<float>(i) / static_cast<float>(crowd));
        m.transform().setPosition({r * std::cos(a), r * 0.95f * std::sin(a), 0});
        auto& fc = m.addComponent<FollowerController>();
        fc.setting(f.ig, kind.clone(), nullptr);
        fc.addictiveSetting();
    }
    f.frames(8.0, engine::Time::fixedDeltaTime);   // warm: the crowd gathers, pools and free lists grow

    long long steps = 0;
    const long long before = bench::allocationCount();
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        f.world.runFrame(engine::Time::fixedDeltaTime);
        ++steps;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const long long allocations = bench::allocationCount() - before;
    state.counters["contact_pairs"] = f.physics.pairCount();
    state.counters["bullets_in_flight"] = static_cast<double>(Pool::getAllInActive(f.ig->bulObs).size());
    const double volleys = static_cast<double>(steps) * engine::Time::fixedDeltaTime / 0.1;
    state.counters["ms_per_step"] = seconds * 1000.0 / static_cast<double>(steps);
    state.counters["allocs_per_step"] = static_cast<double>(allocations) / static_cast<double>(steps);
    state.counters["allocs_per_volley"] = static_cast<double>(allocations) / volleys;
    // The same steps without volleys: what the step allocates besides the target lists.
    pc.curHd.reload = 1e9f;
    f.frames(0.2, engine::Time::fixedDeltaTime);
    const long long quiet = bench::allocationCount();
    for (int i = 0; i < 200; ++i) f.world.runFrame(engine::Time::fixedDeltaTime);
    state.counters["allocs_per_step_without_volleys"] = static_cast<double>(bench::allocationCount() - quiet) / 200.0;
    state.counters["monsters"] = Pool::getAllInActive(f.ig->monsterObs).size();
}
BENCHMARK(BM_RunStep)->Arg(0)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_TenMinuteRun(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Field f(true, 0);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        f.ig->GameStart(0, f.db->heroDatas.front());
        f.frames(2.6);
        PlayerController& pc = *f.ig->pc;
        pc.curHd.hp = pc.maxHd.hp = 1e9f;   // ten minutes of play, whatever the player's skill
        auto* stick = pc.js->moveMent;
        int picks = 0;
        std::size_t peakSmall = 0, peakMiddle = 0, peakBig = 0, peakItems = 0, peakBullets = 0, peakSpears = 0;
        for (int second = 0; second < 600; ++second) {
            // Walk a slow circle; take the middle card of every offer.
            const float a = static_cast<float>(second) * 0.2f;
            stick->InputDirection = {std::cos(a), std::sin(a), 0};
            if (f.ig->isOfferOpen()) {
                f.ig->sellectCard(1);
                ++picks;
            }
            for (int k = 0; k < 10; ++k) {
                f.frames(0.1);
                peakSmall = std::max(peakSmall, Pool::getAllInActive(f.ig->smMonsterObs).size());
                peakMiddle = std::max(peakMiddle, Pool::getAllInActive(f.ig->mdMonsterObs).size());
                peakBig = std::max(peakBig, Pool::getAllInActive(f.ig->bigMonsterObs).size());
                peakItems = std::max(peakItems, Pool::getAllInActive(f.ig->itemObs).size());
                peakBullets = std::max(peakBullets, Pool::getAllInActive(f.ig->bulObs).size());
                peakSpears = std::max(peakSpears, Pool::getAllInActive(f.ig->spearObs).size());
            }
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.counters["wall_seconds"] = wall;
        state.counters["game_seconds"] = f.world.time().time;
        state.counters["run_clock"] = f.ig->score.time;
        state.counters["kills"] = f.ig->score.killS;
        state.counters["level"] = f.ig->level;
        state.counters["picks"] = picks;
        state.counters["peak_small"] = static_cast<double>(peakSmall);
        state.counters["peak_middle"] = static_cast<double>(peakMiddle);
        state.counters["peak_big"] = static_cast<double>(peakBig);
        state.counters["peak_items"] = static_cast<double>(peakItems);
        state.counters["peak_bullets"] = static_cast<double>(peakBullets);
        state.counters["peak_spears"] = static_cast<double>(peakSpears);
        state.counters["monsters_at_end"] = Pool::getAllInActive(f.ig->monsterObs).size();
    }
}
BENCHMARK(BM_TenMinuteRun)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
