// Costs of the media modules at game-sized loads: a frame of particle simulation, a frame of
// animators advancing, one device buffer of mixing, and checking the game's fonts at open.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/Synth.h"
#include "engine/io/Files.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/TrueType.h"

using namespace engine;

namespace {
constexpr float kFrame = 1.0f / 60;
}

/// Particles alive at once, spread over 100 systems, one frame of simulation.
static void BM_ParticlesFrame(benchmark::State& state) {
    World w;
    const int total = static_cast<int>(state.range(0));
    std::vector<ParticleSystem*> systems;
    ParticleSettings s;
    s.capacity = total / 100;
    s.emissionRate = static_cast<float>(s.capacity) / 2;
    s.lifetimeMin = s.lifetimeMax = 2;
    s.speedMin = 0.5f;
    s.speedMax = 2;
    s.gravity = {0, -1};
    for (int i = 0; i < 100; ++i) systems.push_back(&w.createObject("fx").addComponent<ParticleSystem>(s));
    for (int i = 0; i < 240; ++i)
        for (auto* p : systems) p->simulate(kFrame);   // warm: every system full
    for (auto _ : state)
        for (auto* p : systems) p->simulate(kFrame);
    int alive = 0;
    for (auto* p : systems) alive += p->particleCount();
    state.counters["alive"] = alive;
}
BENCHMARK(BM_ParticlesFrame)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

/// Monsters' animators: a looping run clip with an event, one frame of the AnimationSystem.
static void BM_AnimatorsFrame(benchmark::State& state) {
    World w;
    AnimationSystem sys;
    w.addSystem(sys);
    std::vector<Sprite> sprites(4);
    AnimatorController ctrl;
    AnimationClip run;
    for (auto& sp : sprites) run.frames.push_back(&sp);
    run.frameRate = 8;
    ctrl.addState({"idle", run, ""});
    ctrl.addState({"run", run, ""});
    ctrl.addTransition("run", "", "run");
    for (int i = 0; i < state.range(0); ++i) {
        auto& ob = w.createObject("m");
        ob.addComponent<SpriteRenderer>();
        auto& a = ob.addComponent<Animator>();
        a.setController(&ctrl);
        a.setTrigger("run");
    }
    for (auto _ : state) sys.endUpdate(kFrame);
    state.counters["animators"] = static_cast<double>(sys.animatorCount());
}
BENCHMARK(BM_AnimatorsFrame)->Arg(5000)->Arg(10000)->Unit(benchmark::kMicrosecond);

/// One 1024-frame device buffer with this many voices playing (clips at 44.1 kHz into 48 kHz).
static void BM_MixBuffer(benchmark::State& state) {
    World w;
    Mixer m;
    w.addSystem(m);
    m.openOffline(48000);
    SoundParams p;
    p.duration = 2;
    const AudioClip clip = synthesize(p, "tone", 44100);
    for (int i = 0; i < state.range(0); ++i) {
        auto& s = w.createObject("s").addComponent<AudioSource>();
        s.clip = &clip;
        s.loop = true;
        s.play();
    }
    m.sync();
    std::vector<float> out(2048);
    for (auto _ : state) {
        m.mix(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["voices"] = static_cast<double>(m.sourceCount());
}
BENCHMARK(BM_MixBuffer)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

/// Checking a font file whole, as every start does for each of the game's fonts (argument: 0 the
/// Korean font, 1 the Japanese one, both from Debian's font packages).
static void BM_FontCheck(benchmark::State& state) {
    static const char* const kFonts[] = {"/usr/share/fonts/truetype/nanum/NanumSquareRoundR.ttf",
                                         "/usr/share/fonts/truetype/vlgothic/VL-PGothic-Regular.ttf"};
    const auto bytes = Files::readText(kFonts[state.range(0)], 64 << 20);
    if (!bytes) {
        state.SkipWithError("font not installed");
        return;
    }
    const auto* data = reinterpret_cast<const unsigned char*>(bytes->data());
    for (auto _ : state) {
        TrueType font;
        std::string why = font.open(data, bytes->size());
        benchmark::DoNotOptimize(why);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes->size()));
}
BENCHMARK(BM_FontCheck)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
