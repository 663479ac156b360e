// The skills' cost in a crowd.
//
//   BM_SkillStep/N/S   one whole physics step of a run with N followers closing on the hero;
//                      S = 1 with every skill out at a brisk pace (five slashes every 0.5 s, a
//                      three-stab sting every second, a fire explosion every 0.6 s, eight
//                      blades circling, a chain of eight strikes and three boomerangs every
//                      0.5 s, the aura's tick every 0.3 s, three meteors every 0.6 s),
//                      S = 0 with none, S = 2 with every evolution granted as well (the
//                      evolved forms in the weapons' places, each at a brisk pace): ms per
//                      step and heap allocations per step once warm. The difference is what
//                      the skills cost.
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
#include "hero/PlayerController.h"
#include "hero/skills/BladeController.h"
#include "monsters/FollowerController.h"
#include "run/Evolutions.h"
#include "run/InGameManager.h"
#include "run/Kinds.h"
#include "scene/Content.h"
#include "scene/run/RunScene.h"

#include "AllocationCounter.h"
#include "RunWorld.h"


namespace {

bool owned(const InGameManager& ig, const SkillData* s) {
    if (s->type == SkillData::Type::AutoSkill) {
        for (const AutoSkillData& a : ig.asd)
            if (a.name == static_cast<const AutoSkillData*>(s)->name) return true;
    } else {
        for (const UpgradeSkillData& u : ig.usd)
            if (u.name == static_cast<const UpgradeSkillData*>(s)->name) return true;
    }
    return false;
}

void BM_SkillStep(benchmark::State& state) {
    const int crowd = static_cast<int>(state.range(0));
    const bool skills = state.range(1) != 0;
    const bool evolutions = state.range(1) == 2;
    {
        bench::RunWorld run("skills");
        engine::World& world = run.world;
        engine::PhysicsWorld& physics = run.physics;
        DB& db = *run.db;
        db.monsterDatas.resize(1);   // one small kind: room for the crowd; the crowd is placed, not spawned
        db.monsterDatas[0].size = UnitData::Size::Small;
        db.monsterDatas[0].cool = 0;
        db.monsterDatas[0].spawnTime = 0;
        db.monsterDatas[0].attackType = MonsterData::AttackType::Follower;
        // The automatic skills, the blade circle and a card that does nothing are the only cards.
        const std::vector<UpgradeSkillData> allCards = db.upgradeSkillDatas;   // the partners among them
        std::erase_if(db.upgradeSkillDatas, [](const UpgradeSkillData& u) {
            return u.name != UpgradeSkillData::Name::BladeCircle && u.name != UpgradeSkillData::Name::Empty;
        });
        run.openDatabase();
        RunScene::Layout layout = RunScene::loadLayout(Content::defaultAssetsDir());
        layout.smallMonsters = crowd;
        InGameManager& ig = RunScene::build(world, db, layout);
        auto frames = [&](double seconds, float dt) {
            const double end = world.time().time + seconds;
            while (world.time().time < end) world.runFrame(dt);
        };
        ig.GameStart(0, db.heroDatas.front());
        ig.monsterDatas.clear();
        frames(2.6, 1.0f / 60.0f);
        PlayerController& pc = *ig.pc;
        pc.curHd.hp = pc.maxHd.hp = 1e12f;
        pc.curHd.reload = 1e9f;   // no volleys: the skills alone

        if (skills) {
            // Through the cards, as a player gains them.
            auto hasBlades = [&] {
                for (const UpgradeSkillData& u : ig.usd)
                    if (u.name == UpgradeSkillData::Name::BladeCircle) return true;
                return false;
            };
            const auto weapons = static_cast<std::size_t>(std::count_if(
                db.autoSkillDatas.begin(), db.autoSkillDatas.end(), [](const AutoSkillData& a) { return !a.evolved; }));
            while (ig.asd.size() < weapons || !hasBlades()) {
                ig.showCards();
                int k = 0;
                for (std::size_t i = 0; i < ig.offeredSkills().size(); ++i)
                    if (!owned(ig, ig.offeredSkills()[i])) k = static_cast<int>(i);
                ig.sellectCard(k);
                frames(1.1, 1.0f / 60.0f);
            }
            if (evolutions) {
                // Every weapon at its top with its partner owned; then the chests' grants, one by one.
                for (AutoSkillData& a : ig.asd) a.level = a.maxLevel;
                for (UpgradeSkillData& u : ig.usd) u.level = u.maxLevel;
                for (const EvolutionData& e : db.evolutionDatas)
                    if (std::none_of(ig.usd.begin(), ig.usd.end(), [&](const UpgradeSkillData& u) { return u.name == e.partner; }))
                        for (const UpgradeSkillData& u : allCards)
                            if (u.name == e.partner) ig.usd.push_back(u.clone());
                while (Evolutions::grantReady(ig)) {
                }
            }
            for (AutoSkillData& a : ig.asd) {
                using N = AutoSkillData::Name;
                switch (a.name) {
                    case N::Thunderstorm: a.cool = 0.5f, a.number = 36; break;
                    case N::Cyclone: a.cool = 0.5f, a.number = 8; break;
                    case N::Sanctuary: a.cool = 0.3f; break;
                    case N::Starfall: a.cool = 0.6f, a.number = 16; break;
                    case N::Slash: a.cool = 0.5f, a.number = 5; break;
                    case N::Sting: a.cool = 1.0f, a.number = 3; break;
                    case N::Chain: a.cool = 0.5f, a.number = 8; break;
                    case N::Boomerang: a.cool = 0.5f, a.number = 3; break;
                    case N::Aura: a.cool = 0.3f, a.duration = 2.5f; break;
                    case N::Tempest: a.cool = 0.5f, a.number = 8; break;
                    case N::Impaler: a.cool = 0.5f, a.number = 3, a.duration = 0.6f; break;
                    case N::BladeStorm: a.cool = 1.0f, a.number = 8, a.duration = 2; break;
                    case N::Inferno: a.cool = 0.6f, a.number = 3, a.duration = 3; break;
                    default: a.cool = 0.6f, a.number = 3; break;   // the fire explosion, the meteors
                }
            }
            // More blades than the card's levels give: the whole ring of eight.
            for (UpgradeSkillData& u : ig.usd)
                if (u.name == UpgradeSkillData::Name::BladeCircle) u.number = 8;
            ig.playerOb->getChild(4).getComponent<BladeController>()->updateInfo();
        }

        MonsterData kind;
        kind.name = MonsterData::Name::Skull;
        kind.speed = 1.5f;
        kind.hp = 1e12f;   // hit and flashed, never killed: the crowd stays the same size
        kind.ad = 1;
        for (int i = 0; i < crowd; ++i) {
            engine::GameObject& m = *ig.smMonsterObs[static_cast<std::size_t>(i)];
            m.setActive(true);
            m.transform().setLocalScale({0.3f, 0.3f, 1});
            const float a = static_cast<float>(i) * 2.399963f;
            const float r = 2.0f + 7.0f * std::sqrt(static_cast<float>(i) / static_cast<float>(crowd));
            m.transform().setPosition({r * std::cos(a), r * 0.95f * std::sin(a), 0});
            auto& fc = m.addComponent<FollowerController>();
            fc.setting(&ig, kind.clone(), nullptr);
            fc.addictiveSetting();
        }
        // Warm: the flashes every skill starts at once reach their peak, and so do the free lists.
        frames(30.0, engine::Time::fixedDeltaTime);

        long long steps = 0;
        const auto t0 = std::chrono::steady_clock::now();
        for (auto _ : state) {
            world.runFrame(engine::Time::fixedDeltaTime);
            ++steps;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.counters["ms_per_step"] = seconds * 1000.0 / static_cast<double>(steps);
        state.counters["allocs_per_step"] =
            bench::allocationsPerCall(500, [&] { world.runFrame(engine::Time::fixedDeltaTime); });
        state.counters["monsters"] = static_cast<double>(Pool::getAllInActive(ig.monsterObs).size());
        state.counters["contact_pairs"] = physics.pairCount();
        state.counters["evolved"] = static_cast<double>(
            std::count_if(ig.asd.begin(), ig.asd.end(), [](const AutoSkillData& a) { return a.evolved; }));
    }
}
BENCHMARK(BM_SkillStep)
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({1000, 2})
    ->Args({5000, 0})
    ->Args({5000, 1})
    ->Args({5000, 2})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
