// Target choice over a crowd: one call per volley, with a fresh candidate list each time.
#include <benchmark/benchmark.h>

#include "data/Pool.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace {
struct Crowd {
    engine::World world{7};
    engine::GameObject& hero = world.createObject("Hero");
    engine::GameObject& pool = world.createObject("MonsterPool");
    Pool::Objects monsters;

    explicit Crowd(int n) {
        world.createObject("Main Camera").addComponent<engine::Camera>().transform().setPosition({0, 0, -10});
        for (int i = 0; i < n; ++i) {
            auto& m = world.createObject("Monster", &pool);
            m.transform().setPosition({world.random().range(-20.0f, 20.0f), world.random().range(-12.0f, 12.0f), 0});
        }
        monsters = Pool::getAllInActive(Pool::getList(pool));
    }
};

void BM_getTartgets(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)));
    const int bulNum = static_cast<int>(state.range(1));
    for (auto _ : state) {
        Pool::Objects candidates = crowd.monsters;   // what callers pass: a fresh list
        auto targets = Pool::getTartgets(&candidates, crowd.hero, bulNum);
        benchmark::DoNotOptimize(targets.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_getTartgets)->ArgsProduct({{100, 1000, 10000}, {1, 5}})->ArgNames({"candidates", "bulNum"});

/// The other half of a volley's cost: listing the monsters in play.
void BM_getAllInActive(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)));
    const auto all = Pool::getList(crowd.pool);
    for (auto _ : state) {
        auto active = Pool::getAllInActive(all);
        benchmark::DoNotOptimize(active.data());
    }
}
BENCHMARK(BM_getAllInActive)->Arg(100)->Arg(1000)->Arg(10000);
}  // namespace

BENCHMARK_MAIN();
