// A frame of N sprites of 64x64 pixels on the 1920x1080 canvas: our path against a plain SDL2
// loop that copies the same sprites one by one, both from the scene's objects and, as a floor,
// from rectangles worked out beforehand. On two back ends: SDL's software renderer on an
// offscreen surface, where ours blits the art from pre-scaled, run-length-encoded frames
// (SdlCanvas with its target surface, the screenshot's path), and a hidden window's own
// renderer (accelerated when the system has it), drawn as engine::Renderer picks: one
// SDL_RenderGeometry per atlas run on a GPU, frames blitted on the CPU and shown as one texture
// on a software rasterizer. Every frame ends by reading a pixel back, so work the renderer
// queued (or a GPU still runs) is counted.
// The window rows need a display: xvfb-run -a -s "-screen 0 1920x1080x24" bench_render
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include <SDL.h>

#include "engine/core/World.h"
#include "engine/render/Atlas.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlCanvas.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;

namespace {

constexpr int kSpriteSide = 64;
constexpr int kKinds = 4;

/// A round monster-ish sprite: transparent corners, so blending does real work.
Texture spriteImage(int kind) {
    Texture t;
    t.width = t.height = kSpriteSide;
    t.rgba.resize(kSpriteSide * kSpriteSide * 4);
    for (int y = 0; y < kSpriteSide; ++y)
        for (int x = 0; x < kSpriteSide; ++x) {
            std::uint8_t* p = &t.rgba[(y * kSpriteSide + x) * 4];
            const int dx = x - 32, dy = y - 32;
            const bool inside = dx * dx + dy * dy < 30 * 30;
            p[0] = static_cast<std::uint8_t>(60 * kind + x);
            p[1] = static_cast<std::uint8_t>(255 - 40 * kind);
            p[2] = static_cast<std::uint8_t>(y * 3);
            p[3] = inside ? 255 : 0;
        }
    t.version = 1;
    return t;
}

enum class Backend { Software, Window };
const char* backendName(Backend b) { return b == Backend::Software ? "software" : "window"; }

/// Where a frame is drawn: a 1920x1080 surface with SDL's software renderer, or a hidden window
/// of that size with the renderer the system offers (accelerated first, then any).
struct Target {
    SDL_Surface* surface = nullptr;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::string error;   // why there is no renderer
    std::string name;    // SDL's name for the renderer in use

    explicit Target(Backend backend) {
        if (backend == Backend::Software) {
            surface = SDL_CreateRGBSurfaceWithFormat(0, kCanvasWidth, kCanvasHeight, 32, SDL_PIXELFORMAT_RGBA32);
            renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
            if (!renderer) throw std::runtime_error(std::string("software renderer: ") + SDL_GetError());
        } else {
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
                error = std::string("no display, window rows skipped (run under xvfb-run): ") + SDL_GetError();
                return;
            }
            window = SDL_CreateWindow("bench_render", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kCanvasWidth,
                                      kCanvasHeight, SDL_WINDOW_HIDDEN);
            if (!window) {
                error = std::string("no window, window rows skipped: ") + SDL_GetError();
                return;
            }
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
            if (!renderer) renderer = SDL_CreateRenderer(window, -1, 0);
            if (!renderer) {
                error = std::string("no renderer for the window, window rows skipped: ") + SDL_GetError();
                return;
            }
        }
        name = Renderer::describe(renderer);   // for OpenGL, a GPU or Mesa drawing on the CPU
        if (window) name += std::string(" on ") + SDL_GetCurrentVideoDriver();
    }
    ~Target() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        if (window) SDL_DestroyWindow(window);
    }
    /// Waits until the frame's pixels exist: hands SDL's queue to the renderer and reads one
    /// pixel back, which a GPU can only answer once it has drawn everything before.
    void finish() const {
        SDL_RenderFlush(renderer);
        const SDL_Rect one{kCanvasWidth / 2, kCanvasHeight / 2, 1, 1};
        std::uint32_t pixel = 0;
        SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
        benchmark::DoNotOptimize(pixel);
    }
};

/// (back end, path, N) -> median ms per frame, for the table at the end.
std::map<std::tuple<std::string, std::string, int>, double> g_results;

/// Times each frame alone and keeps the median, so other work on a shared machine counts little.
template <class Frame>
void timeFrames(benchmark::State& state, Backend backend, const char* path, const Target& target, Frame&& frame) {
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        frame();
        target.finish();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    if (ms.empty()) return;
    std::nth_element(ms.begin(), ms.begin() + static_cast<std::ptrdiff_t>(ms.size() / 2), ms.end());
    const double median = ms[ms.size() / 2];
    state.counters["ms_per_frame"] = median;
    state.counters["sprites"] = static_cast<double>(state.range(0));
    state.SetLabel(target.name);
    g_results[{backendName(backend), path, static_cast<int>(state.range(0))}] = median;
}

/// A Target for a benchmark, or a skipped row with the reason.
std::unique_ptr<Target> openTarget(benchmark::State& state, Backend backend) {
    auto target = std::make_unique<Target>(backend);
    if (target->renderer) return target;
    state.SkipWithError(target->error.c_str());
    for (auto _ : state) {}   // a skipped row still has to enter the loop once
    return nullptr;
}

/// The atlas as one static SDL texture, the way a plain loop would load it.
SDL_Texture* plainTexture(SDL_Renderer* renderer, const Texture& atlas) {
    SDL_Texture* tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, atlas.width, atlas.height);
    SDL_UpdateTexture(tex, nullptr, atlas.rgba.data(), atlas.width * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    return tex;
}

struct Scene {
    Atlas atlas{"bench"};
    std::vector<Vector2> canvasPositions;   // sprite centres, canvas pixels (bottom-left origin)
    std::vector<int> kinds;
    explicit Scene(int n) {
        for (int k = 0; k < kKinds; ++k) atlas.addImage("kind" + std::to_string(k), spriteImage(k), {0.5f, 0.5f}, 108);
        atlas.build();
        std::mt19937 rng(42);
        std::uniform_real_distribution<float> px(0, kCanvasWidth), py(0, kCanvasHeight);
        for (int i = 0; i < n; ++i) {
            canvasPositions.push_back({px(rng), py(rng)});
            kinds.push_back(static_cast<int>(rng() % kKinds));
        }
    }
};

void BatchedFrame(benchmark::State& state, Backend backend) {
    const int n = static_cast<int>(state.range(0));
    auto target = openTarget(state, backend);
    if (!target) return;
    Scene scene(n);
    World world;
    auto& camera = world.createObject("Main Camera").addComponent<Camera>();
    camera.transform().setPosition({0, 0, -10});
    for (int i = 0; i < n; ++i) {
        auto& r = world.createObject("sprite").addComponent<SpriteRenderer>();
        r.sprite = &scene.atlas.sprite("kind" + std::to_string(scene.kinds[i]));
        const Vector3 w = camera.screenToWorldPoint({scene.canvasPositions[i].x, scene.canvasPositions[i].y, 0});
        r.transform().setPosition({w.x, w.y, 0});
    }
    if (backend == Backend::Software) {
        SdlCanvas canvas(target->renderer, target->surface);
        SpriteBatch worldBatch, screenBatch;
        timeFrames(state, backend, "batched", *target, [&] {
            Renderable::collect(world, worldBatch, screenBatch);
            canvas.drawFrame(&camera, worldBatch, screenBatch);
        });
        state.counters["blits"] = canvas.blitsLastFrame();
        state.counters["draw_calls"] = canvas.drawCallsLastFrame();
    } else {
        Renderer renderer(world, target->renderer);
        timeFrames(state, backend, "batched", *target, [&] { renderer.draw(); });
        state.counters["draw_calls"] = renderer.drawCallsLastFrame();
        state.SetLabel(target->name + (renderer.path() == Renderer::Path::Frames ? ", frames" : ", geometry"));
    }
}

/// Our own share of a frame: gathering, sorting and building the triangles, without SDL.
void BM_GatherAndBuild(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Scene scene(n);
    World world;
    auto& camera = world.createObject("Main Camera").addComponent<Camera>();
    for (int i = 0; i < n; ++i) {
        auto& r = world.createObject("sprite").addComponent<SpriteRenderer>();
        r.sprite = &scene.atlas.sprite("kind" + std::to_string(scene.kinds[i]));
        r.sortingOrder = i % 3;   // mixed orders: the sort does real work
        const Vector3 w = camera.screenToWorldPoint({scene.canvasPositions[i].x, scene.canvasPositions[i].y, 0});
        r.transform().setPosition({w.x, w.y, 0});
    }
    SpriteBatch worldBatch, screenBatch;
    BatchGeometry geometry;
    for (auto _ : state) {
        Renderable::collect(world, worldBatch, screenBatch);
        worldBatch.sort();
        geometry.build(worldBatch, CanvasView::world(camera));
        benchmark::DoNotOptimize(geometry.vertices.data());
    }
    state.counters["sprites"] = n;
}

/// The same sprites as game objects, drawn the plain way: for each one read its transform,
/// work out its rectangle and SDL_RenderCopyEx it (the flip needs the Ex form).
void PlainCopyLoop(benchmark::State& state, Backend backend) {
    const int n = static_cast<int>(state.range(0));
    auto target = openTarget(state, backend);
    if (!target) return;
    SDL_Renderer* renderer = target->renderer;
    Scene scene(n);
    World world;
    auto& camera = world.createObject("Main Camera").addComponent<Camera>();
    std::vector<SpriteRenderer*> sprites;
    for (int i = 0; i < n; ++i) {
        auto& r = world.createObject("sprite").addComponent<SpriteRenderer>();
        r.sprite = &scene.atlas.sprite("kind" + std::to_string(scene.kinds[i]));
        const Vector3 w = camera.screenToWorldPoint({scene.canvasPositions[i].x, scene.canvasPositions[i].y, 0});
        r.transform().setPosition({w.x, w.y, 0});
        sprites.push_back(&r);
    }
    SDL_Texture* tex = plainTexture(renderer, scene.atlas.texture());
    const float pixelsPerUnit = static_cast<float>(kCanvasHeight) / (2 * camera.orthographicSize);
    timeFrames(state, backend, "plain", *target, [&] {
        SDL_SetRenderDrawColor(renderer, 26, 26, 31, 255);
        SDL_RenderClear(renderer);
        for (const SpriteRenderer* r : sprites) {
            if (!r->isActiveAndEnabled()) continue;
            const Sprite& s = *r->sprite;
            const Vector3 p = camera.worldToScreenPoint(r->transform().position());
            const float w = s.worldWidth() * pixelsPerUnit, h = s.worldHeight() * pixelsPerUnit;
            const SDL_Rect src{s.x, s.y, s.w, s.h};
            const SDL_Rect dst{static_cast<int>(p.x - w * s.pivot.x), static_cast<int>(kCanvasHeight - p.y - h * (1 - s.pivot.y)),
                               static_cast<int>(w + 0.5f), static_cast<int>(h + 0.5f)};
            SDL_RenderCopyEx(renderer, tex, &src, &dst, 0, nullptr, r->flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        }
    });
    SDL_DestroyTexture(tex);
    state.counters["draw_calls"] = n;
}

/// The floor: rectangles worked out once, outside the frame, then copied one by one.
void PlainCopyLoopPrecomputed(benchmark::State& state, Backend backend) {
    const int n = static_cast<int>(state.range(0));
    auto target = openTarget(state, backend);
    if (!target) return;
    SDL_Renderer* renderer = target->renderer;
    Scene scene(n);
    SDL_Texture* tex = plainTexture(renderer, scene.atlas.texture());
    std::vector<SDL_Rect> src, dst;
    for (int i = 0; i < n; ++i) {
        const Sprite& s = scene.atlas.sprite("kind" + std::to_string(scene.kinds[i]));
        src.push_back({s.x, s.y, s.w, s.h});
        const Vector2 c = scene.canvasPositions[i];
        dst.push_back({static_cast<int>(c.x) - kSpriteSide / 2, kCanvasHeight - static_cast<int>(c.y) - kSpriteSide / 2,
                       kSpriteSide, kSpriteSide});
    }
    timeFrames(state, backend, "precomputed", *target, [&] {
        SDL_SetRenderDrawColor(renderer, 26, 26, 31, 255);
        SDL_RenderClear(renderer);
        for (int i = 0; i < n; ++i) SDL_RenderCopy(renderer, tex, &src[i], &dst[i]);
    });
    SDL_DestroyTexture(tex);
    state.counters["draw_calls"] = n;
}

/// Rows per back end, side by side for each N: ours, the plain loop, the plain floor.
const int g_registered = [] {
    for (Backend backend : {Backend::Software, Backend::Window})
        for (int n : {1000, 10000})
            for (auto [name, fn] : {std::pair{"BatchedFrame", &BatchedFrame}, {"PlainCopyLoop", &PlainCopyLoop},
                                    {"PlainCopyLoopPrecomputed", &PlainCopyLoopPrecomputed}})
                benchmark::RegisterBenchmark((std::string(name) + "/" + backendName(backend)).c_str(), fn, backend)
                    ->Arg(n)
                    ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("GatherAndBuild", BM_GatherAndBuild)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
    return 0;
}();

/// The columns once more, as a table, when the program ends.
struct Summary {
    ~Summary() {
        if (g_results.empty()) return;
        std::printf("\n%9s %7s %12s %12s %16s %10s\n", "back end", "sprites", "ours ms", "plain ms", "plain floor ms",
                    "speed-up");
        for (const char* backend : {"software", "window"})
            for (int n : {1000, 10000}) {
                auto get = [&](const char* path) {
                    auto it = g_results.find({backend, path, n});
                    return it == g_results.end() ? NAN : it->second;
                };
                const double ours = get("batched"), plain = get("plain"), floor = get("precomputed");
                if (std::isnan(ours) && std::isnan(plain)) continue;
                std::printf("%9s %7d %12.3f %12.3f %16.3f %9.2fx\n", backend, n, ours, plain, floor, plain / ours);
            }
    }
} g_summary;   // after g_results, so it is destroyed first

}  // namespace

BENCHMARK_MAIN();
