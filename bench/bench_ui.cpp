// The UI's per-frame work: layout and draw orders for a menu-sized tree inside a world full of
// other components, drawing cached texts, and laying out a text that has just changed.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

using namespace engine;

namespace {
// Does nothing beyond naming its type. Scene attaches it in bulk so that the world also holds
// components that are not UI.
struct Idle : Component {
    const char* typeName() const override { return "Idle"; }
};

// Member order matters: input is built from the world's clock and ui from both world and input, so
// world must be declared first and is destroyed last. The pointers in texts are borrowed from
// components created in world.
struct Scene {
    World world;
    Input input{world.time()};
    UISystem ui{world, input};
    FontLibrary fonts;
    std::vector<Text*> texts;

    Scene(int panels, int worldComponents) {
        world.addSystem(input);
        world.addSystem(ui);
        fonts.load("Round", {"/usr/share/fonts/truetype/nanum/NanumSquareRoundR.ttf"});
        auto& canvas = world.createObject("Canvas");
        canvas.addComponent<Canvas>().fitToScreen();
        for (int p = 0; p < panels; ++p) {
            auto& panel = world.createObject("Panel", &canvas);
            panel.addComponent<UIRect>().sizeDelta = {300, 200};
            panel.addComponent<Image>();
            for (int c = 0; c < 4; ++c) {
                auto& child = world.createObject("Child", &panel);
                auto& r = child.addComponent<UIRect>();
                r.anchorMin = {0, 0};
                r.anchorMax = {1, 0.25f};
                r.sizeDelta = {-10, -4};
                // The first child carries the text and the other three carry images. With the
                // panel's own image, 50 panels make 50 texts and 200 images.
                if (c == 0) {
                    auto& t = child.addComponent<Text>();
                    t.font = &fonts.get("Round");
                    t.text = "Level Up " + std::to_string(p);
                    texts.push_back(&t);
                } else {
                    child.addComponent<Image>();
                }
            }
        }
        auto& pool = world.createObject("Pool");
        for (int i = 0; i < worldComponents; ++i) world.createObject("Unit", &pool).addComponent<Idle>();
    }
};
}  // namespace

static void BM_UIRefresh(benchmark::State& state) {
    // Built before the loop, so creating the objects is not timed. The 5000 idle components stay
    // the same for both panel counts.
    Scene s(static_cast<int>(state.range(0)), 5000);
    for (auto _ : state) {
        s.ui.refresh();
        benchmark::DoNotOptimize(s.ui.screenGraphics().data());
    }
    state.counters["graphics"] = static_cast<double>(s.ui.screenGraphics().size());
}
BENCHMARK(BM_UIRefresh)->Arg(50)->Arg(250)->Unit(benchmark::kMicrosecond);

static void BM_UISubmitCached(benchmark::State& state) {
    Scene s(static_cast<int>(state.range(0)), 0);
    SpriteBatch batch;
    s.ui.submitScreen(batch);   // warms the atlas and the layouts
    for (auto _ : state) {
        // Without this, quads from earlier iterations would pile up, and the counter after the
        // loop would no longer describe one frame.
        batch.clear();
        s.ui.submitScreen(batch);
        benchmark::DoNotOptimize(batch.quads().data());
    }
    state.counters["quads"] = static_cast<double>(batch.quads().size());
}
BENCHMARK(BM_UISubmitCached)->Arg(50)->Arg(250)->Unit(benchmark::kMicrosecond);

static void BM_TextRelayout(benchmark::State& state) {
    // One panel gives exactly one text, so texts[0] exists; with zero panels it would not.
    Scene s(1, 0);
    Text& t = *s.texts[0];
    t.fontSize = 40;
    int n = 0;
    for (auto _ : state) {
        // Consecutive strings always differ, even at the wrap from "Score 999" to "Score 0", and
        // the length stays between 7 and 9 characters.
        t.text = "Score " + std::to_string(n++ % 1000);   // a counter that changes every frame
        benchmark::DoNotOptimize(t.layout().glyphs.data());
    }
}
BENCHMARK(BM_TextRelayout)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
