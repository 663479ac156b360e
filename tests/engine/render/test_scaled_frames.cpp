/*
 * Holds the blitting path, which copies ready-scaled pictures of sprites onto a CPU surface, to
 * the pixels SDL's software renderer gives for the same batch. SdlCanvas takes that path when it
 * is handed the target surface, and ScaledFrames makes and caches the pictures by region, size,
 * mirroring, tint and texture version. Some cases compare whole images, others examine the cache's
 * counts and limits directly, and the last ones run a Renderer over a small world. There the atlas
 * is prepared first, then drawn, and SDL's queue is flushed before pixels are read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <SDL.h>

#include "RenderTestScene.h"
#include "engine/render/Atlas.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScaledFrames.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SdlCanvas.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;

namespace {

// Unequal sides that differ from the canvas size, so swapped axes or an assumed 1920x1080 would
// show up.
constexpr int kW = 400, kH = 300;

/// A 32x32 texture whose 16x16 region at (8, 8) has opaque pixels of many colours, clear ones
/// and translucent ones (two alphas), as the game's art does.
Texture mixedArt() {
    Texture t = rendertest::solidTexture("mixed", 32, 32, 0, 0, 0, 0);
    for (int y = 8; y < 24; ++y)
        for (int x = 8; x < 24; ++x) {
            std::uint8_t* p = &t.rgba[static_cast<std::size_t>(y * 32 + x) * 4];
            // A step to the right adds 7, which shares no factor with 10, so ten neighbours in a
            // row take all ten values: two clear, one of alpha 160, one of 192 and six opaque. At
            // (8, 8), 56 + 104 = 160 gives k = 0, a clear pixel.
            const int k = (x * 7 + y * 13) % 10;
            // With x and y from 8 to 23 the channels fit a byte: red reaches 253, green 247, and
            // blue falls no lower than 85.
            p[0] = static_cast<std::uint8_t>(x * 11);
            p[1] = static_cast<std::uint8_t>(y * 9 + 40);
            p[2] = static_cast<std::uint8_t>(200 - x * 5);
            p[3] = k < 2 ? 0 : (k == 2 ? 160 : (k == 3 ? 192 : 255));
        }
    return t;
}

// The sprite keeps the texture's address, so t must outlive it. The region is one unit wide, so a
// scale of 86 draws it 86 pixels wide.
Sprite regionOf(const Texture& t) {
    Sprite s;
    s.texture = &t;
    s.x = s.y = 8;
    s.w = s.h = 16;
    s.pixelsPerUnit = 16;   // one world unit, scaled to the pixels a case asks for
    return s;
}

/// A small software target drawn by one canvas, the way the game's frame surface is.
struct Target {
    // Must be declared before the renderer: members are initialised in declaration order, and the
    // renderer is created from this surface.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ~Target() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    /// Clears to a colour, draws the batch through a canvas (blitting when `blitted`), and
    /// returns the pixels and how many quads were blitted.
    std::vector<std::uint8_t> draw(SpriteBatch& batch, bool blitted, int& blits) {
        {
            // A new canvas for each call, so nothing a canvas caches carries over between the two
            // paths. A null surface sends every quad through the renderer.
            SdlCanvas canvas(renderer, blitted ? surface : nullptr);
            SDL_SetRenderDrawColor(renderer, 40, 90, 60, 255);
            SDL_RenderClear(renderer);
            CanvasView view;
            view.originY = kH;
            batch.sort();
            canvas.drawBatch(batch, view);
            SDL_RenderFlush(renderer);
            // Read here because the canvas ends with this scope.
            blits = canvas.blitsLastFrame();
        }
        std::vector<std::uint8_t> px(static_cast<std::size_t>(kW) * kH * 4);
        // Rows are copied one at a time because the surface's pitch may exceed kW * 4 bytes, while
        // the result is tightly packed.
        for (int y = 0; y < kH; ++y)
            std::memcpy(&px[static_cast<std::size_t>(y) * kW * 4], static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch,
                        static_cast<std::size_t>(kW) * 4);
        return px;
    }
};

// Counts pixels, not bytes: one that differs in several channels adds 1. b must be at least as
// long as a, which holds for two results of draw().
int differing(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size(); i += 4) n += std::memcmp(&a[i], &b[i], 4) != 0;
    return n;
}

struct Case {
    const char* name;
    float pixels;     // drawn size of the 16-pixel region
    float x, y;       // centre, target pixels from the bottom left
    bool mirrored;
    Color tint;
};

}  // namespace

TEST(ScaledFrames, BlittedArtHasTheRenderersOwnPixels) {
    const Texture art = mixedArt();
    const Sprite sprite = regionOf(art);
    const Color white = Color::white(), flash{1, 0.55f, 0.55f, 1};
    const Case cases[] = {
        {"magnified", 86, 200, 150, false, white},
        {"magnified, mirrored", 86, 200, 150, true, white},
        {"magnified, tinted", 86, 200, 150, false, flash},
        {"magnified, mirrored and tinted", 86, 200, 150, true, flash},
        {"odd size", 119, 200, 150, false, white},
        {"odd size, mirrored", 119, 200, 150, true, white},
        {"unscaled", 16, 200, 150, false, white},
        {"unscaled, mirrored", 16, 200, 150, true, white},
        {"over the left edge", 86, 10, 150, false, white},
        {"over the right edge", 86, 395, 150, false, white},
        {"over the top", 86, 200, 290, false, white},
        {"over the bottom", 86, 200, 8, false, white},
        {"over the left edge, mirrored", 86, 10, 150, true, white},
        {"over the bottom, tinted", 86, 200, 8, false, flash},
        {"unscaled over the edge", 16, 2, 2, false, white},
    };
    Target target;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpriteBatch batch;
        batch.drawSprite(sprite, {c.x, c.y}, 0, {c.pixels, c.pixels}, c.tint, c.mirrored, 0);
        int renderedBlits = 0, blits = 0;
        const auto rendered = target.draw(batch, false, renderedBlits);
        const auto blitted = target.draw(batch, true, blits);
        EXPECT_EQ(renderedBlits, 0);
        // One blit shows that the other path really ran; without this check, equal pixels could
        // mean the renderer had drawn both pictures.
        EXPECT_EQ(blits, 1);
        EXPECT_EQ(differing(rendered, blitted), 0);
    }
}

TEST(ScaledFrames, ACrowdInOrderMatchesAndOnlyUprightOpaqueQuadsAreBlitted) {
    // Overlapping sprites of every kind, a translucent one, a turned one and plain colours among
    // them: the renderer's quads and the blits must keep the batch's order.
    const Texture art = mixedArt();
    const Texture opaque = rendertest::solidTexture("opaque", 16, 16, 200, 30, 90);
    const Sprite sprite = regionOf(art), block = wholeSprite(opaque, {0.5f, 0.5f}, 16);
    // The seed fixes the generator, but the distribution's results may vary between standard
    // libraries. The blit count is therefore checked against bounds, not an exact number.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> x(-20, kW + 20), y(-20, kH + 20), size(10, 140);
    SpriteBatch batch;
    int upright = 0;
    for (int i = 0; i < 120; ++i) {
        const float s = size(rng);
        const int kind = i % 6;
        // Kind 3 has an opaque tint and can still be blitted. Kind 4, with alpha 0.5, and kind 5,
        // turned by 30 degrees, are left to the renderer.
        const Color tint = kind == 3 ? Color{1, 0.4f, 0.7f, 1} : (kind == 4 ? Color{1, 1, 1, 0.5f} : Color::white());
        const float degrees = kind == 5 ? 30.0f : 0.0f;
        // Order i % 3 puts kinds 1 and 4 together, and kinds 2 and 5, so blits and renderer quads
        // alternate within one order. Drawing all of one sort before the other would change the
        // picture.
        batch.drawSprite(i % 2 ? sprite : block, {x(rng), y(rng)}, degrees, {s, s}, tint, i % 4 < 2, i % 3);
        // Four kinds in six count, which makes 80 of the 120 sprites.
        upright += kind != 4 && kind != 5;
        if (i % 10 == 0) {
            // Each coordinate takes its own random number, so these are irregular four-sided
            // shapes rather than rectangles.
            const Vector2 c[4] = {{x(rng), y(rng)}, {x(rng) + 60, y(rng)}, {x(rng) + 60, y(rng) + 40}, {x(rng), y(rng) + 40}};
            batch.drawRect(c, {0.2f, 0.3f, 0.9f, 0.6f}, i % 3);
        }
    }
    Target target;
    int renderedBlits = 0, blits = 0;
    const auto rendered = target.draw(batch, false, renderedBlits);
    const auto blitted = target.draw(batch, true, blits);
    EXPECT_EQ(differing(rendered, blitted), 0);
    EXPECT_GT(blits, upright / 2);   // some fall wholly outside and are culled
    EXPECT_LE(blits, upright);
}

TEST(ScaledFrames, EachFrameIsScaledOnceAndAgainOnlyForANewVersionOrSize) {
    Texture art = mixedArt();
    const Sprite sprite = regionOf(art);
    ScaledFrames frames(SDL_PIXELFORMAT_RGBA32);
    ScaledFrames::Request r;
    r.texture = &art;
    r.source = {8, 8, 16, 16};
    r.width = r.height = 86;
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(frames.frame(r), nullptr);
        frames.endFrame();
    }
    EXPECT_EQ(frames.scaledSoFar(), 1u);
    r.mirrored = true;
    const ScaledFrames::Frame* mirrored = frames.frame(r);
    ASSERT_NE(mirrored, nullptr);
    EXPECT_TRUE(mirrored->mirrored);
    // The pixels of alpha 160 and 192 are neither clear nor opaque, so the frame must list some
    // translucent ones.
    EXPECT_FALSE(mirrored->translucent.empty());
    r.tint = {255, 140, 140, 255};
    frames.frame(r);
    ++art.version;
    frames.frame(r);
    r.width = 90;
    frames.frame(r);
    // One for the three equal requests, then one each for mirroring, tint, version and width.
    EXPECT_EQ(frames.scaledSoFar(), 5u);

    // Out of the texture, empty or too large: the renderer draws those.
    r.source = {20, 20, 16, 16};
    EXPECT_EQ(frames.frame(r), nullptr);
    r.source = {8, 8, 0, 16};
    EXPECT_EQ(frames.frame(r), nullptr);
    // The region is valid again, so only the width can cause the refusal below.
    r.source = {8, 8, 16, 16};
    r.width = 70000;
    EXPECT_EQ(frames.frame(r), nullptr);
}

TEST(ScaledFrames, TranslucentArtIsLeftToTheRendererOnOtherLayouts) {
    const Texture art = mixedArt();
    const Texture opaque = rendertest::solidTexture("opaque", 16, 16, 200, 30, 90);
    ScaledFrames frames(SDL_PIXELFORMAT_ARGB8888);
    ScaledFrames::Request r;
    r.texture = &art;
    r.source = {8, 8, 16, 16};
    r.width = r.height = 40;
    // ARGB8888 orders its channels differently from RGBA32. Null tells the caller to leave this
    // art to the renderer; the opaque texture below is still accepted.
    EXPECT_EQ(frames.frame(r), nullptr);
    r.texture = &opaque;
    r.source = {0, 0, 16, 16};
    EXPECT_NE(frames.frame(r), nullptr);
}

TEST(ScaledFrames, OverTheBudgetTheLeastRecentlyUsedGoButNeverTheLastFramesOwn) {
    const Texture opaque = rendertest::solidTexture("opaque", 16, 16, 200, 30, 90);
    const std::size_t frameBytes = 100 * 100 * 4;
    // The second argument is the budget in bytes: 120000, or three 100x100 pictures at 4 bytes a
    // pixel.
    ScaledFrames frames(SDL_PIXELFORMAT_RGBA32, 3 * frameBytes);
    ScaledFrames::Request r;
    r.texture = &opaque;
    r.source = {0, 0, 16, 16};
    for (int size = 100; size < 106; ++size) {   // six sizes, one a frame
        r.width = r.height = size;
        ASSERT_NE(frames.frame(r), nullptr);
        frames.endFrame();
        // The bound is 160000 bytes. Sizes 100 to 103 together need 164856, so something must have
        // been dropped by the fourth frame.
        EXPECT_LE(frames.bytes(), 4 * frameBytes);
    }
    EXPECT_LT(frames.size(), 6u);
    // Drawn in one frame, all six stay although they are over the budget.
    for (int size = 100; size < 106; ++size) {
        r.width = r.height = size;
        frames.frame(r);
    }
    // The six pictures take 252220 bytes, over twice the budget, but all were used in the frame
    // now ending and so must survive it.
    frames.endFrame();
    EXPECT_EQ(frames.size(), 6u);
}

TEST(ScaledFrames, RenderersThatDrawOnTheCpuAreToldFromGpus) {
    Target target;
    EXPECT_EQ(Renderer::describe(target.renderer), "software");
    EXPECT_TRUE(Renderer::softwareRasterizer(target.renderer));
    EXPECT_FALSE(Renderer::softwareRasterizer(nullptr));
    const std::pair<const char*, bool> names[] = {
        {"opengl (llvmpipe (LLVM 15.0.6, 256 bits))", true},
        {"opengles2 (softpipe)", true},
        {"opengl (Software Rasterizer)", true},
        {"opengl (Google SwiftShader)", true},
        {"opengl (Mesa Intel(R) UHD Graphics 620 (KBL GT2))", false},
        {"opengl (NVIDIA GeForce RTX 3060/PCIe/SSE2)", false},
        {"opengles2 (WebKit WebGL)", false},
        {"none", false},
    };
    // The table has both answers for names starting with "opengl" and with "opengles2", so the
    // text in brackets has to decide, not the backend's name.
    for (const auto& [name, cpu] : names) EXPECT_EQ(Renderer::namesSoftwareRasterizer(name), cpu) << name;
}

namespace {

/// A world with a camera and a few sprites of an atlas: upright, mirrored, tinted, translucent.
struct SmallField {
    World world;
    Atlas atlas{"field"};
    SmallField() {
        atlas.addImage("mixed", [] {
            Texture t = rendertest::solidTexture("mixed", 16, 16, 0, 0, 0, 0);
            const Texture big = mixedArt();
            // Cuts the 16x16 region at (8, 8) out of the larger picture: 64 bytes are one row of
            // 16 pixels, and row y comes from row y + 8.
            for (int y = 0; y < 16; ++y)
                std::memcpy(&t.rgba[static_cast<std::size_t>(y) * 64], &big.rgba[static_cast<std::size_t>((y + 8) * 32 + 8) * 4], 64);
            return t;
        }());
        atlas.addImage("block", rendertest::solidTexture("block", 8, 8, 90, 200, 40));
        atlas.build();
        auto& camera = world.createObject("cam").addComponent<Camera>();
        camera.transform().setPosition({0, 0, -10});
        int i = 0;
        for (const char* name : {"mixed", "block", "mixed", "mixed", "block"}) {
            auto& r = world.createObject("s").addComponent<SpriteRenderer>();
            r.sprite = &atlas.sprite(name);
            // Sprites 1 and 3 are mirrored, and 3 is tinted too. Both need a picture that
            // prepare() has not made, which is where the + 2 in the cases below comes from. Sprite
            // 4 is translucent and is not blitted.
            r.flipX = i % 2 == 1;
            r.color = i == 3 ? Color{1, 0.5f, 0.5f, 1} : (i == 4 ? Color{1, 1, 1, 0.6f} : Color::white());
            r.transform().setPosition({-6.0f + 2.7f * static_cast<float>(i), 0.3f * static_cast<float>(i), 0});
            ++i;
        }
    }
};

}  // namespace

TEST(ScaledFrames, TheWindowsFramesPathShowsWhatTheScreenshotShows) {
    SmallField field;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kCanvasWidth, kCanvasHeight, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* window = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(window, nullptr);
    {
        // The scope ends the renderer before the SDL renderer it draws with is destroyed.
        Renderer renderer(field.world, window, Renderer::Path::Frames);
        ASSERT_EQ(renderer.path(), Renderer::Path::Frames);
        renderer.prepare(field.atlas);
        const std::size_t prepared = renderer.canvas().frames()->scaledSoFar();
        EXPECT_EQ(prepared, field.atlas.size());
        renderer.draw();
        SDL_RenderFlush(window);
        // The right-facing untinted sprites were ready; the mirrored and tinted ones are new.
        EXPECT_EQ(renderer.canvas().frames()->scaledSoFar(), prepared + 2);
        EXPECT_EQ(renderer.canvas().blitsLastFrame(), 4);   // all but the translucent one
    }
    // The same world drawn a second time by the screenshot's path, for comparison with what is on
    // the surface.
    const Picture shot = renderOffscreen(field.world);
    int differ = 0;
    for (int y = 0; y < kCanvasHeight; ++y)
        differ += std::memcmp(shot.at(0, y), static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch,
                              static_cast<std::size_t>(kCanvasWidth) * 4) != 0;
    EXPECT_EQ(differ, 0) << "rows that differ";
    SDL_DestroyRenderer(window);
    SDL_FreeSurface(surface);
}

TEST(ScaledFrames, ASmallerWindowGetsFramesOfItsOwnPixelSize) {
    // A half-size "window": the frame is 960x540 and the art is scaled for that, not for the
    // canvas, both when prepared and when drawn.
    SmallField field;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kCanvasWidth / 2, kCanvasHeight / 2, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* window = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(window, nullptr);
    {
        Renderer renderer(field.world, window, Renderer::Path::Frames);
        renderer.prepare(field.atlas);
        const std::size_t prepared = renderer.canvas().frames()->scaledSoFar();
        renderer.draw();
        SDL_RenderFlush(window);
        // Had prepare() scaled for the canvas size, the plain "mixed" picture would have to be
        // scaled again here, making it prepared + 3.
        EXPECT_EQ(renderer.canvas().frames()->scaledSoFar(), prepared + 2);
        // The 8-pixel block is half a unit: 54 canvas pixels, 27 of this window's.
        const int row = kCanvasHeight / 4 - static_cast<int>(std::lround(0.3f * 108 / 2));   // its centre row
        int green = 0;
        for (int x = 0; x < surface->w; ++x) {
            const std::uint8_t* p = static_cast<const std::uint8_t*>(surface->pixels) + row * surface->pitch + x * 4;
            // Matches the block's exact colour. The other block is translucent and its centre lies
            // about 49 rows higher, so it does not add to the count.
            green += p[0] == 90 && p[1] == 200 && p[2] == 40;
        }
        EXPECT_EQ(green, 27);
    }
    SDL_DestroyRenderer(window);
    SDL_FreeSurface(surface);
}
