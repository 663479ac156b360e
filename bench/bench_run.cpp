// The run's cost.
//
//   BM_RunStep/N      one whole physics step of a run (run manager, hero with its volleys and
//                     bullets, N followers closing on the hero, the physics world), in ms per
//                     step, with heap allocations per step and per volley once warm; N = 0 is
//                     the densest field the authored tables can make: every monster object of
//                     the authored pools in play at once
//   BM_GameStep/N     the real game's step with N monsters of the authored kinds on the field:
//                     four of every kind spawn on every step, so once the pools are full each spawn
//                     takes over a monster in play (its behaviour removed, a new one put on);
//                     the hero walks a circle, fires and takes the middle card of each offer
//   BM_BotChoice/N    the bot choosing a heading with N monsters in sight (a disc about the hero)
//   BM_AutoplayTenMinutes/H   the game as `hordeline --headless --autoplay` plays it, hero H
//                     (0 Warrior, 1 Thief, 2 Wizard, 3 Necromancer) made unbeatable so the bot
//                     plays ten whole minutes: wall seconds, times real time, heap
//                     allocations per step after the first minute, and the share of frames
//                     whose interface changed shape (walked again rather than laid out)
//   BM_TenMinuteRun   ten minutes of game time played headless on the authored content: cards
//                     picked as they come, the hero walking circles; wall seconds for the run
//
// Once warm a step allocates nothing: the volleys' target lists, the spawns' behaviours, the
// flashes' sequences and the physics arrays all come from storage that is already there.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <new>
#include <string>

#include "data/DB.h"
#include "data/EnumNames.h"
#include "data/Pool.h"
#include "engine/app/Options.h"
#include "engine/app/Platform.h"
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
#include "monsters/MonsterController.h"
#include "online/OnlineServices.h"
#include "run/Bosses.h"
#include "run/InGameManager.h"
#include "scene/Autoplay.h"
#include "scene/Content.h"
#include "scene/Game.h"
#include "scene/GameScene.h"
#include "scene/menu/MenuScene.h"
#include "scene/run/RunScene.h"

#include "AllocationCounter.h"
#include "RunWorld.h"


namespace {

/// A World with the run's systems, a database over the authored tables (or none of its monster
/// kinds, for the crowd) and the run's field, in a data folder of its own.
struct Field : bench::RunWorld {
    enum class Kinds { One, Authored, Flood };
    explicit Field(Kinds kinds, int monsterPool, int middlePool = 0, int bigPool = 0) : RunWorld("run") {
        if (kinds == Kinds::Flood) {
            // Four of every authored kind, each spawning on every step from the start: enough to
            // keep the pools full however fast the hero kills.
            const std::vector<MonsterData> authored = db->monsterDatas;
            for (int copy = 1; copy < 4; ++copy)
                db->monsterDatas.insert(db->monsterDatas.end(), authored.begin(), authored.end());
            for (MonsterData& k : db->monsterDatas) {
                k.cool = 0;
                k.spawnTime = 0;
            }
        }
        if (kinds == Kinds::One) {
            // One small kind that could fill any pool; the crowd's run then takes it out again.
            db->monsterDatas.resize(1);
            db->monsterDatas[0].size = UnitData::Size::Small;
            db->monsterDatas[0].cool = 0;
            db->monsterDatas[0].spawnTime = 0;
            db->monsterDatas[0].attackType = MonsterData::AttackType::Follower;
        }
        openDatabase();
        RunScene::Layout layout = RunScene::loadLayout(Content::defaultAssetsDir());
        if (monsterPool > 0) layout.smallMonsters = monsterPool;
        if (middlePool > 0) layout.middleMonsters = middlePool;
        if (bigPool > 0) layout.bigMonsters = bigPool;
        ig = &RunScene::build(world, *db, layout);
    }
    void frames(double seconds, float dt = 1.0f / 60.0f) {
        const double end = world.time().time + seconds;
        while (world.time().time < end) world.runFrame(dt);
    }

    InGameManager* ig = nullptr;
};

int authoredPoolsTotal() {
    const RunScene::Layout l = RunScene::loadLayout(Content::defaultAssetsDir());
    return l.smallMonsters + l.middleMonsters + l.bigMonsters;
}

/// Monster i of a crowd in play on a disc of radius 2 to 9 about the hero, evenly filled; small
/// enough that the whole crowd fits inside the field monsters stay on (24 by 20 units about the
/// hero) even packed, so none leaves play while it is measured.
void placeInDisc(engine::GameObject& m, int i, int crowd) {
    m.setActive(true);
    m.transform().setLocalScale({0.3f, 0.3f, 1});
    const float a = static_cast<float>(i) * 2.399963f;
    const float r = 2.0f + 7.0f * std::sqrt(static_cast<float>(i) / static_cast<float>(crowd));
    m.transform().setPosition({r * std::cos(a), r * 0.95f * std::sin(a), 0});
}

void BM_RunStep(benchmark::State& state) {
    const int crowd = state.range(0) > 0 ? static_cast<int>(state.range(0)) : authoredPoolsTotal();
    Field f(Field::Kinds::One, crowd);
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
        placeInDisc(m, i, crowd);
        auto& fc = m.addComponent<FollowerController>();
        fc.setting(f.ig, kind.clone(), nullptr);
        fc.addictiveSetting();
    }
    // Warm: the crowd gathers, pools and free lists grow to the peaks the volleys reach.
    f.frames(30.0, engine::Time::fixedDeltaTime);

    long long steps = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        f.world.runFrame(engine::Time::fixedDeltaTime);
        ++steps;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const auto step = [&] { f.world.runFrame(engine::Time::fixedDeltaTime); };
    const double allocs = bench::allocationsPerCall(500, step);   // a volley every fifth step
    state.counters["contact_pairs"] = f.physics.pairCount();
    state.counters["bullets_in_flight"] = static_cast<double>(Pool::getAllInActive(f.ig->bulObs).size());
    state.counters["ms_per_step"] = seconds * 1000.0 / static_cast<double>(steps);
    state.counters["allocs_per_step"] = allocs;
    state.counters["allocs_per_volley"] = allocs * (0.1 / engine::Time::fixedDeltaTime);
    // The same steps without volleys: what the step allocates besides the target lists.
    pc.curHd.reload = 1e9f;
    f.frames(0.2, engine::Time::fixedDeltaTime);
    state.counters["allocs_per_step_without_volleys"] = bench::allocationsPerCall(200, step);
    state.counters["monsters"] = Pool::getAllInActive(f.ig->monsterObs).size();
}
BENCHMARK(BM_RunStep)->Arg(0)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_BotChoice(benchmark::State& state) {
    const int crowd = static_cast<int>(state.range(0));
    Field f(Field::Kinds::One, crowd);
    f.ig->GameStart(0, f.db->heroDatas.front());
    f.ig->monsterDatas.clear();
    f.frames(2.6);
    for (int i = 0; i < crowd; ++i) placeInDisc(*f.ig->smMonsterObs[static_cast<std::size_t>(i)], i, crowd);
    const Autoplay& bot = Autoplay::attach(f.world, *f.ig);
    engine::Vector2 heading{};
    for (auto _ : state) {
        heading = bot.chooseDirection();
        benchmark::DoNotOptimize(heading);
    }
    state.counters["threats"] = static_cast<double>(Pool::getAllInActive(f.ig->monsterObs).size());
}
BENCHMARK(BM_BotChoice)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

/// The first boss of the table brought in now, its hit points past anything the run deals, so
/// it walks and slams for as long as the benchmark runs.
void bringTheFirstBoss(InGameManager& ig, const std::function<void()>& step) {
    if (!ig.bosses || ig.bosses->bosses.empty()) return;
    const Bosses::Boss& boss = ig.bosses->bosses.front();
    ig.score.time = boss.row->at;
    step();
    if (auto* m = boss.body->getComponent<MonsterController>()) m->md.hp = 1e12f;
}

/// The real game's step over a crowd of the authored kinds; with `boss`, the first boss in play.
void gameStep(benchmark::State& state, bool boss) {
    const int crowd = static_cast<int>(state.range(0));
    Field f(Field::Kinds::Flood, crowd * 6 / 10, crowd * 3 / 10, crowd / 10);
    // Smaller than authored, so that the whole crowd fits on the field monsters stay on.
    for (engine::GameObject* m : f.ig->monsterObs) m->transform().setLocalScale({0.4f, 0.4f, 1});
    f.ig->GameStart(0, f.db->heroDatas.front());
    f.frames(2.6);
    PlayerController& pc = *f.ig->pc;
    pc.curHd.hp = pc.maxHd.hp = 1e12f;   // the crowd never ends the run
    auto* stick = pc.js->moveMent;
    auto step = [&] {
        // Walk a slow circle; take the middle card of every offer.
        const float a = static_cast<float>(f.world.time().stepCount) * 0.004f;
        stick->InputDirection = {std::cos(a), std::sin(a), 0};
        if (f.ig->isOfferOpen()) f.ig->sellectCard(1);
        f.world.runFrame(engine::Time::fixedDeltaTime);
    };
    // Warm: the pools fill and every free list and array reaches its size (and the boss slams).
    while (f.world.time().time < 30.0) step();
    if (boss) {
        bringTheFirstBoss(*f.ig, step);
        while (f.world.time().time < 40.0) step();
    }
    long long steps = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        step();
        ++steps;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.counters["ms_per_step"] = seconds * 1000.0 / static_cast<double>(steps);
    state.counters["allocs_per_step"] = bench::allocationsPerCall(500, step);
    state.counters["monsters"] = static_cast<double>(Pool::getAllInActive(f.ig->monsterObs).size());
    state.counters["contact_pairs"] = f.physics.pairCount();
    if (boss) state.counters["boss_alive"] = f.ig->bosses->onBar() ? 1 : 0;
}
void BM_GameStep(benchmark::State& state) { gameStep(state, false); }
BENCHMARK(BM_GameStep)->Arg(500)->Arg(1000)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);
void BM_GameStepWithBoss(benchmark::State& state) { gameStep(state, true); }
BENCHMARK(BM_GameStepWithBoss)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_AutoplayTenMinutes(benchmark::State& state) {
    static const char* const kHeroes[] = {"Warrior", "Thief", "Wizard", "Necromancer"};
    const char* hero = kHeroes[state.range(0)];
    engine::Log::setEcho(false);
    const auto dataDir = std::filesystem::temp_directory_path() / ("hordeline-bench-autoplay-" + std::to_string(::getpid()));
    for (auto _ : state) {
        std::filesystem::remove_all(dataDir);
        // Inside the scratch folder: the save and the identity lie beside the data folder.
        const std::string dir = (dataDir / "data").string();
        const char* argv[] = {"hordeline", "--headless", "--seed", "1", "--data-dir", dir.c_str()};
        auto parsed = engine::CommandLine().parse(static_cast<int>(std::size(argv)), argv);
        engine::DataFolder::setOverride(dir);
        const auto t0 = std::chrono::steady_clock::now();
        // Built as the game builds itself for `--headless --autoplay --hero H`.
        const std::string assets = Content::defaultAssetsDir();
        engine::World world(parsed.options.seed);
        engine::Platform platform(world, parsed.options, "Hordeline");
        auto online = online::OnlineServices::fromSettings(world.time(), Content::loadOnline(assets), true);
        auto [db, ig, og] = Game::build(world, *online, assets);
        MenuScene::startRun(og, hero);
        Autoplay::attach(world, ig);
        long long allocations = 0, warmSteps = 0;
        long long mark = 0;
        std::uint64_t markStep = 0;
        for (int frame = 0; frame < 60 * 600; ++frame) {
            if (frame == 60 * 3 && ig.pc) ig.pc->curHd.hp = ig.pc->maxHd.hp = 1e9f;   // after the start sequence
            if (frame == 60 * 60) {
                mark = bench::allocationCount();
                markStep = world.time().stepCount;
            }
            world.runFrame(engine::HeadlessFrames::kFrame);
        }
        allocations = bench::allocationCount() - mark;
        warmSteps = static_cast<long long>(world.time().stepCount - markStep);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.counters["wall_seconds"] = wall;
        state.counters["times_real_time"] = world.time().time / wall;
        state.counters["allocs_per_step"] = static_cast<double>(allocations) / static_cast<double>(warmSteps);
        state.counters["kills"] = ig.score.killS;
        state.counters["level"] = ig.level;
        // How often the interface had changed and was walked again, rather than only laid out.
        state.counters["ui_walks_per_frame"] = static_cast<double>(platform.ui().walks()) / (60.0 * 600);
    }
    engine::DataFolder::setOverride({});
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}
BENCHMARK(BM_AutoplayTenMinutes)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kSecond);

void BM_TenMinuteRun(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Field f(Field::Kinds::Authored, 0);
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
