// What scripts and the "ui" dump section cost: parsing a long script, playing it through a
// 10-minute headless run (36,000 frames), and building the section for a large UI.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/automation/ScriptRunner.h"
#include "engine/automation/UiDump.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

std::string longScript(int lines) {
    std::string s;
    for (int i = 0; i < lines; ++i) {
        std::string at = "at " + std::to_string(i * 0.05) + " ";
        switch (i % 4) {
        case 0: s += at + "down 300 300\n"; break;
        case 1: s += at + "drag 420.5 310   # steer\n"; break;
        case 2: s += at + "up 420 310\n"; break;
        default: s += at + "call Target.ping 3\n"; break;
        }
    }
    return s;
}

// Receives the script's "Target.ping 3" calls and, for the dump benchmark, exposes labels as
// numbered fields.
struct Target : Component {
    int pings = 0;
    std::vector<Text*> texts;
    Target() { publish("ping", [this](const OpArg& a) { pings += a.value; }); }
    const char* typeName() const override { return "Target"; }
    void addField(Text* t) {
        texts.push_back(t);
        // The getter keeps the index and looks the label up on each call, because a reference into
        // the vector would dangle once push_back reallocates.
        std::size_t i = texts.size() - 1;
        exposeField("text" + std::to_string(i), [this, i] { return &texts[i]->gameObject(); });
    }
};

// The text is built before the timed loop, so only parsing is measured; counting lines as items
// gives a rate in lines per second.
void BM_ParseScript(benchmark::State& state) {
    const std::string text = longScript(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(parseScript(text, "bench.txt"));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParseScript)->Arg(10000)->Unit(benchmark::kMillisecond);

// A 10-minute run at 1/60 s with an action every 0.05 s (12,000 actions): the runner's share.
void BM_PlayTenMinuteRun(benchmark::State& state) {
    const std::string text = longScript(12000);
    // The world, the parse and the setup are made afresh in each iteration, as a played runner is
    // spent, so their cost is part of the time.
    for (auto _ : state) {
        World world;
        Input input(world.time());
        ScriptRunner runner(world, input, parseScript(text, "bench.txt"), [](const std::string&) {});
        world.addSystem(runner);
        world.addSystem(input);
        auto& target = world.createObject("T").addComponent<Target>();
        // 36,000 frames cover 600 s and the last action is due at 11,999 × 0.05 = 599.95 s, so a
        // longer script needs more frames.
        for (int f = 0; f < 36000; ++f) world.runFrame(1.0f / 60);
        // Without this check, a script that stopped early would show up as a fast result.
        if (runner.failed() || !runner.finished()) state.SkipWithError("the script did not play through");
        benchmark::DoNotOptimize(target.pings);
    }
}
BENCHMARK(BM_PlayTenMinuteRun)->Unit(benchmark::kMillisecond);

// Each label is both a child of the canvas and an exposed field of the target. All are made before
// timing starts, and one UiDump serves every iteration.
void BM_BuildUiSection(benchmark::State& state) {
    World world;
    auto& target = world.createObject("T").addComponent<Target>();
    auto& canvas = world.createObject("Canvas");
    for (int i = 0; i < state.range(0); ++i) {
        auto& t = world.createObject("Label" + std::to_string(i), &canvas).addComponent<Text>();
        t.text = "Label " + std::to_string(i);
        target.addField(&t);
    }
    UiDump ui;
    for (auto _ : state) benchmark::DoNotOptimize(ui.build(world));
}
// Two sizes ten times apart show how the cost grows with the number of labels.
BENCHMARK(BM_BuildUiSection)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
