// A frame of the real run: the authored art, the ground, the hero and the run's UI, and N
// monsters in view (their pools' sizes and scales, every kind and animation frame, half of them
// facing left, one in ten caught mid-flash), drawn four ways:
//
//   software/blitted     the offscreen path (screenshots): SDL's software renderer on a surface,
//                        pixel art blitted from pre-scaled frames (what the game does); its
//                        pixels_unlike_renderer counts the pixels unlike software/renderer's (0)
//   software/renderer    the same surface through SDL's software renderer alone (as before)
//   window/geometry      a window's own renderer, the batches as triangles
//   window/frames        the same window, the frame blitted on a surface and shown as one texture
//
// and, at 1,000 monsters, the damage numbers' cost on the drawing path: frames with every number
// of the fixed set up (ten new hits a frame, as a dense fight lands them, and the numbers' own
// update) alternated with frames with the setting off, in the same run; medians of each and the
// difference, with heap allocations per frame once warm (Field/numbers/...).
//
// The window rows need a display: xvfb-run -a -s "-screen 0 1920x1080x24" bench_render_field.
// On a machine without a GPU the window's renderer is Mesa's llvmpipe, a software rasterizer:
// there the game takes window/frames (engine::Renderer picks it), elsewhere window/geometry.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <stdexcept>
#include <tuple>
#include <vector>

#include <SDL.h>
#include <nlohmann/json.hpp>

#include "data/DB.h"
#include "data/Settings.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/DataFolder.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlCanvas.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UISystem.h"
#include "run/DamageNumbers.h"
#include "run/InGameManager.h"
#include "scene/Content.h"
#include "scene/run/RunArt.h"
#include "scene/run/RunScene.h"

#include "AllocationCounter.h"
#include "RunWorld.h"

namespace {

/// The run's field with a crowd placed in view; nothing moves while it is drawn.
struct RunField : bench::RunWorld {
    explicit RunField(int monsters) : RunWorld("field") {
        openDatabase();
        RunScene::Layout layout = RunScene::loadLayout(Content::defaultAssetsDir());
        layout.smallMonsters = std::max(layout.smallMonsters, monsters);
        layout.middleMonsters = std::max(layout.middleMonsters, monsters);
        layout.bigMonsters = std::max(layout.bigMonsters, monsters);
        ig = &RunScene::build(world, *db, layout);
        ig->GameStart(0, db->heroDatas.front());
        ig->monsterDatas.clear();   // the crowd is placed, not spawned
        const double end = world.time().time + 3.0;
        while (world.time().time < end) world.runFrame(1.0f / 60.0f);
        place(monsters);
    }

    /// Every animation frame the monster art has.
    std::vector<const engine::Sprite*> monsterFrames() const {
        const RunArt& art = *world.findComponent<RunArt>();
        std::ifstream in(Content::defaultAssetsDir() + "/art/monsters.json");
        const nlohmann::json file = nlohmann::json::parse(in);
        std::vector<const engine::Sprite*> frames;
        for (const auto& sprite : file.at("sprites"))
            for (const auto& state : sprite.at("states"))
                for (std::size_t i = 0; i < state.at("frames").size(); ++i)
                    frames.push_back(art.sprite(sprite.at("name").get<std::string>() + "." +
                                                state.at("name").get<std::string>() + "." + std::to_string(i)));
        return frames;
    }

    void place(int monsters) {
        const auto frames = monsterFrames();
        std::mt19937 rng(7);
        const engine::Camera& camera = *world.mainCamera();
        std::uniform_real_distribution<float> x(-camera.halfWidth(), camera.halfWidth());
        std::uniform_real_distribution<float> y(-camera.orthographicSize, camera.orthographicSize);
        const PoolList* pools[3] = {&ig->smMonsterObs, &ig->mdMonsterObs, &ig->bigMonsterObs};
        std::size_t next[3] = {0, 0, 0};
        for (int i = 0; i < monsters; ++i) {
            // Sizes as a run mixes them: mostly small, some middle, a few big (small once a
            // pool runs out: a pool holds what its kinds can spawn in a run).
            int size = i % 20 == 0 ? 2 : (i % 20 < 4 ? 1 : 0);
            if (next[size] >= pools[size]->size()) size = 0;
            if (next[size] >= pools[size]->size()) throw std::runtime_error("the small monsters' pool is too small");
            engine::GameObject& m = *(*pools[size])[next[size]++];
            m.setActive(true);
            m.transform().setPosition({x(rng), y(rng), 0});
            auto* sr = m.getComponent<engine::SpriteRenderer>();
            sr->sprite = frames[rng() % frames.size()];
            sr->flipX = rng() % 2 == 0;
            if (i % 10 == 0) sr->color = {1, 0.55f, 0.55f, 1};   // mid-flash
        }
    }

    InGameManager* ig = nullptr;
};

/// (path, N) -> median ms per frame, for the table at the end.
std::map<std::tuple<std::string, int>, double> g_results;

/// Times each frame alone and keeps the median, so other work on a shared machine counts little.
template <class Frame>
void timeFrames(benchmark::State& state, const std::string& path, Frame&& frame) {
    frame();   // the first frame scales what it shows; the steady frame is measured
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        frame();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::nth_element(ms.begin(), ms.begin() + static_cast<std::ptrdiff_t>(ms.size() / 2), ms.end());
    state.counters["ms_per_frame"] = ms[ms.size() / 2];
    state.counters["monsters"] = static_cast<double>(state.range(0));
    g_results[{path, static_cast<int>(state.range(0))}] = ms[ms.size() / 2];
}

/// Reads one pixel back, which only comes once everything queued before it is drawn.
void finish(SDL_Renderer* renderer) {
    SDL_RenderFlush(renderer);
    const SDL_Rect one{engine::kCanvasWidth / 2, 540, 1, 1};
    std::uint32_t pixel = 0;
    SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
    benchmark::DoNotOptimize(pixel);
}

/// The same frame drawn by SDL's software renderer alone: how many of `drawn`'s pixels differ.
int unlikeTheRenderer(RunField& field, SDL_Surface* drawn) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, engine::kCanvasWidth, engine::kCanvasHeight, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
        engine::SdlCanvas canvas(renderer);
        engine::SpriteBatch worldBatch, screenBatch;
        engine::Renderable::collect(field.world, worldBatch, screenBatch);
        canvas.drawFrame(field.world.mainCamera(), worldBatch, screenBatch);
        SDL_RenderFlush(renderer);
    }
    int unlike = 0;
    for (int y = 0; y < engine::kCanvasHeight; ++y) {
        const auto* a = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(drawn->pixels) + y * drawn->pitch);
        const auto* b = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < engine::kCanvasWidth; ++x) unlike += a[x] != b[x];
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return unlike;
}

void Software(benchmark::State& state, bool blitted) {
    RunField field(static_cast<int>(state.range(0)));
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, engine::kCanvasWidth, engine::kCanvasHeight, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
        engine::SdlCanvas canvas(renderer, blitted ? surface : nullptr);
        engine::SpriteBatch worldBatch, screenBatch;
        timeFrames(state, blitted ? "software/blitted" : "software/renderer", [&] {
            engine::Renderable::collect(field.world, worldBatch, screenBatch);
            canvas.drawFrame(field.world.mainCamera(), worldBatch, screenBatch);
            SDL_RenderFlush(renderer);
        });
        state.counters["blits"] = canvas.blitsLastFrame();
        state.SetLabel("software");
    }
    if (blitted) state.counters["pixels_unlike_renderer"] = unlikeTheRenderer(field, surface);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

/// A shown 1920x1080 window with the renderer the game would get (no vsync, so frames are not
/// paced), letterboxing the canvas as the game's window does.
struct ShownWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    ShownWindow() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        window = SDL_CreateWindow("bench_render_field", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                  engine::kCanvasWidth, engine::kCanvasHeight, SDL_WINDOW_SHOWN);
        if (!window) return;
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, 0);
        if (renderer) SDL_RenderSetLogicalSize(renderer, engine::kCanvasWidth, engine::kCanvasHeight);
    }
    ~ShownWindow() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
    }
};

void Windowed(benchmark::State& state, engine::Renderer::Path path) {
    ShownWindow shown;
    if (!shown.renderer) {
        state.SkipWithError("no display, window rows skipped (run under xvfb-run)");
        for (auto _ : state) {}
        return;
    }
    RunField field(static_cast<int>(state.range(0)));
    {
        engine::Renderer renderer(field.world, shown.renderer, path);
        const bool frames = path == engine::Renderer::Path::Frames;
        timeFrames(state, frames ? "window/frames" : "window/geometry", [&] {
            renderer.draw();
            finish(shown.renderer);
            SDL_RenderPresent(shown.renderer);
        });
        state.SetLabel(engine::Renderer::describe(shown.renderer) + (engine::Renderer::softwareRasterizer(shown.renderer)
                                                                          ? ", a software rasterizer: the game takes frames"
                                                                          : ", a GPU: the game takes geometry"));
    }
}

/// Frames with the damage numbers up and with them off, alternated; `draw` draws one frame.
template <class Draw>
void numbersAgainstNone(benchmark::State& state, RunField& field, Draw&& draw) {
    DamageNumbers& dn = *field.ig->damageNumbers;
    Settings& settings = field.db->settings;
    InGameManager::isStop = false;   // the numbers age as in play (the field itself is not stepped)
    std::vector<engine::GameObject*> crowd;
    for (const PoolList* pool : {&field.ig->smMonsterObs, &field.ig->mdMonsterObs, &field.ig->bigMonsterObs})
        pool->forEachActive([&](std::size_t, engine::GameObject& m) { crowd.push_back(&m); });
    std::size_t next = 0;
    int frame = 0;
    auto fight = [&] {   // ten hits a frame over the crowd, a critical now and then, then the numbers' update
        for (int i = 0; i < 10; ++i, next = (next + 1) % crowd.size()) {
            const engine::Vector3 at = crowd[next]->transform().position();
            dn.hit(crowd[next], at, 7.0f + static_cast<float>(next % 300), next % 13 == 0);
        }
        dn.update();
    };
    auto withNumbers = [&] {
        fight();
        draw();
    };
    auto without = [&] {
        dn.update();
        draw();
    };
    for (int i = 0; i < 120; ++i) withNumbers();   // warm: every number up, every digit's frames scaled
    settings.damageNumbers = true;
    std::vector<double> on, off;
    long long allocs = 0, counted = 0, shownSum = 0;
    for (auto _ : state) {
        const bool numbers = frame++ % 2 == 0;
        settings.damageNumbers = numbers;
        if (!numbers) dn.clear();
        else if (dn.shown() == 0)
            for (int i = 0; i < 60; ++i) fight();   // the set full again before it is timed
        const long long a0 = bench::allocationCount();
        const auto t0 = std::chrono::steady_clock::now();
        numbers ? withNumbers() : without();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (numbers) {
            allocs += bench::allocationCount() - a0;
            ++counted;
            shownSum += dn.shown();
        }
        (numbers ? on : off).push_back(ms);
    }
    settings.damageNumbers = true;
    auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const double withMs = median(on), withoutMs = median(off);
    state.counters["ms_with_numbers"] = withMs;
    state.counters["ms_without"] = withoutMs;
    state.counters["ms_numbers_cost"] = withMs - withoutMs;
    state.counters["numbers_shown"] = counted ? static_cast<double>(shownSum) / static_cast<double>(counted) : 0;
    state.counters["allocs_per_frame_with_numbers"] = counted ? static_cast<double>(allocs) / static_cast<double>(counted) : 0;
}

void NumbersSoftware(benchmark::State& state) {
    RunField field(static_cast<int>(state.range(0)));
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, engine::kCanvasWidth, engine::kCanvasHeight, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
        engine::SdlCanvas canvas(renderer, surface);
        engine::SpriteBatch worldBatch, screenBatch;
        numbersAgainstNone(state, field, [&] {
            engine::Renderable::collect(field.world, worldBatch, screenBatch);
            canvas.drawFrame(field.world.mainCamera(), worldBatch, screenBatch);
            SDL_RenderFlush(renderer);
        });
        state.SetLabel("software, blitted");
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

void NumbersWindowed(benchmark::State& state) {
    ShownWindow shown;
    if (!shown.renderer) {
        state.SkipWithError("no display, window rows skipped (run under xvfb-run)");
        for (auto _ : state) {}
        return;
    }
    RunField field(static_cast<int>(state.range(0)));
    engine::Renderer renderer(field.world, shown.renderer);   // the path the game picks for this display
    numbersAgainstNone(state, field, [&] {
        renderer.draw();
        finish(shown.renderer);
        SDL_RenderPresent(shown.renderer);
    });
    state.SetLabel(engine::Renderer::describe(shown.renderer));
}

const int g_registered = [] {
    const std::vector<int> crowds{0, 500, 1000, 2000};
    auto add = [&](const char* name, auto fn) {
        auto* b = benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond);
        for (int n : crowds) b->Arg(n);
    };
    add("Field/software/blitted", [](benchmark::State& s) { Software(s, true); });
    add("Field/software/renderer", [](benchmark::State& s) { Software(s, false); });
    add("Field/window/frames", [](benchmark::State& s) { Windowed(s, engine::Renderer::Path::Frames); });
    add("Field/window/geometry", [](benchmark::State& s) { Windowed(s, engine::Renderer::Path::Geometry); });
    benchmark::RegisterBenchmark("Field/numbers/software/blitted", NumbersSoftware)->Arg(1000)->Iterations(600)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Field/numbers/window/game", NumbersWindowed)->Arg(1000)->Iterations(600)->Unit(benchmark::kMillisecond);
    return 0;
}();

/// The columns once more, as a table, when the program ends.
struct Summary {
    ~Summary() {
        if (g_results.empty()) return;
        const char* paths[] = {"software/blitted", "software/renderer", "window/frames", "window/geometry"};
        std::printf("\n%9s", "monsters");
        for (const char* p : paths) std::printf(" %18s", p);
        std::printf("   (median ms per frame)\n");
        for (int n : {0, 500, 1000, 2000}) {
            std::printf("%9d", n);
            for (const char* p : paths) {
                auto it = g_results.find({p, n});
                std::printf(" %18.2f", it == g_results.end() ? NAN : it->second);
            }
            std::printf("\n");
        }
    }
} g_summary;   // after g_results, so it is destroyed first

}  // namespace

BENCHMARK_MAIN();
