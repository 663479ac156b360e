// A frame of N sprites of 64x64 pixels on the 1920x1080 canvas, offscreen on SDL's software
// renderer: our batched path (gather the Renderables, sort, one SDL_RenderGeometry per atlas
// run) against a plain SDL2 loop that copies the same sprites one by one, both from the scene's
// objects and, as a floor, from rectangles worked out beforehand.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/core/World.h"
#include "engine/render/Atlas.h"
#include "engine/render/Camera.h"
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

struct Offscreen {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    Offscreen() {
        surface = SDL_CreateRGBSurfaceWithFormat(0, kCanvasWidth, kCanvasHeight, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (!renderer) throw std::runtime_error(std::string("software renderer: ") + SDL_GetError());
    }
    ~Offscreen() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
};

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

void BM_BatchedFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Offscreen target;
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
    SdlCanvas canvas(target.renderer);
    SpriteBatch worldBatch, screenBatch;
    for (auto _ : state) {
        Renderable::collect(world, worldBatch, screenBatch);
        canvas.drawFrame(&camera, worldBatch, screenBatch);
        SDL_RenderFlush(target.renderer);
        benchmark::ClobberMemory();
    }
    state.counters["draw_calls"] = canvas.drawCallsLastFrame();
    state.counters["sprites"] = n;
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
void BM_PlainCopyLoop(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Offscreen target;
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
    const Texture& atlas = scene.atlas.texture();
    SDL_Texture* tex = SDL_CreateTexture(target.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                         atlas.width, atlas.height);
    SDL_UpdateTexture(tex, nullptr, atlas.rgba.data(), atlas.width * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    const float pixelsPerUnit = static_cast<float>(kCanvasHeight) / (2 * camera.orthographicSize);
    for (auto _ : state) {
        SDL_SetRenderDrawColor(target.renderer, 26, 26, 31, 255);
        SDL_RenderClear(target.renderer);
        for (const SpriteRenderer* r : sprites) {
            if (!r->isActiveAndEnabled()) continue;
            const Sprite& s = *r->sprite;
            const Vector3 p = camera.worldToScreenPoint(r->transform().position());
            const float w = s.worldWidth() * pixelsPerUnit, h = s.worldHeight() * pixelsPerUnit;
            const SDL_Rect src{s.x, s.y, s.w, s.h};
            const SDL_Rect dst{static_cast<int>(p.x - w * s.pivot.x), static_cast<int>(kCanvasHeight - p.y - h * (1 - s.pivot.y)),
                               static_cast<int>(w + 0.5f), static_cast<int>(h + 0.5f)};
            SDL_RenderCopyEx(target.renderer, tex, &src, &dst, 0, nullptr, r->flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        }
        SDL_RenderFlush(target.renderer);
        benchmark::ClobberMemory();
    }
    SDL_DestroyTexture(tex);
    state.counters["draw_calls"] = n;
    state.counters["sprites"] = n;
}

/// The floor: rectangles worked out once, outside the frame, then copied one by one.
void BM_PlainCopyLoopPrecomputed(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Offscreen target;
    Scene scene(n);
    const Texture& atlas = scene.atlas.texture();
    SDL_Texture* tex = SDL_CreateTexture(target.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                         atlas.width, atlas.height);
    SDL_UpdateTexture(tex, nullptr, atlas.rgba.data(), atlas.width * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    std::vector<SDL_Rect> src, dst;
    for (int i = 0; i < n; ++i) {
        const Sprite& s = scene.atlas.sprite("kind" + std::to_string(scene.kinds[i]));
        src.push_back({s.x, s.y, s.w, s.h});
        const Vector2 c = scene.canvasPositions[i];
        dst.push_back({static_cast<int>(c.x) - kSpriteSide / 2, kCanvasHeight - static_cast<int>(c.y) - kSpriteSide / 2,
                       kSpriteSide, kSpriteSide});
    }
    for (auto _ : state) {
        SDL_SetRenderDrawColor(target.renderer, 26, 26, 31, 255);
        SDL_RenderClear(target.renderer);
        for (int i = 0; i < n; ++i) SDL_RenderCopy(target.renderer, tex, &src[i], &dst[i]);
        SDL_RenderFlush(target.renderer);
        benchmark::ClobberMemory();
    }
    SDL_DestroyTexture(tex);
    state.counters["draw_calls"] = n;
    state.counters["sprites"] = n;
}

}  // namespace

BENCHMARK(BM_BatchedFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GatherAndBuild)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCopyLoop)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCopyLoopPrecomputed)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
