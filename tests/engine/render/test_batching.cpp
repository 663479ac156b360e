/*
 * Checks how sprites become draw data. Quads collected in a SpriteBatch are ordered by sort(),
 * then BatchGeometry::build() turns them into vertices, indices and runs, a run being a stretch of
 * neighbouring quads with one texture. Several cases build quads by hand and read the geometry
 * without drawing; one draws into a software surface and reads a pixel back. Two more cover
 * Renderable::collect(), which fills a world batch and a screen batch from a World. build() takes
 * the batch as it stands, so a case that depends on order calls sort() first.
 */
#include <gtest/gtest.h>

#include "RenderTestScene.h"
#include "engine/core/World.h"
#include "engine/render/SdlCanvas.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;
using rendertest::solidTexture;

namespace {

// Corners run counter-clockwise from the bottom left, with y pointing up. corners[0].x is
// therefore the x passed in, which the sorting case uses as a marker.
Quad quadOf(const Texture* t, int order, float x = 0) {
    Quad q;
    q.texture = t;
    q.order = order;
    q.corners[0] = {x, 0};
    q.corners[1] = {x + 1, 0};
    q.corners[2] = {x + 1, 1};
    q.corners[3] = {x, 1};
    return q;
}

}  // namespace

TEST(Batching, ConsecutiveQuadsOfOneTextureShareOneRun) {
    const Texture a = solidTexture("a", 2, 2, 255, 0, 0), b = solidTexture("b", 2, 2, 0, 255, 0);
    SpriteBatch batch;
    // The null texture must form a run of its own, and the last a must not join the first run
    // across the others. The cast is needed because a bare nullptr would keep the list from
    // deducing a single pointer type.
    for (const Texture* t : {&a, &a, &b, &b, &b, static_cast<const Texture*>(nullptr), &a}) batch.add(quadOf(t, 0));
    BatchGeometry g;
    g.build(batch, CanvasView::screen());

    struct Expect {
        const Texture* texture;
        int quads;
    };
    const Expect expected[] = {{&a, 2}, {&b, 3}, {nullptr, 1}, {&a, 1}};
    ASSERT_EQ(g.runs.size(), std::size(expected));
    // Running totals: a run must start where the one before it ended. The expected starts are
    // vertices 0, 8, 20, 24 and indices 0, 12, 30, 36.
    int vertex = 0, index = 0;
    for (std::size_t i = 0; i < g.runs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g.runs[i].texture, expected[i].texture);
        EXPECT_EQ(g.runs[i].vertexCount, 4 * expected[i].quads);
        EXPECT_EQ(g.runs[i].indexCount, 6 * expected[i].quads);
        EXPECT_EQ(g.runs[i].firstVertex, vertex);
        EXPECT_EQ(g.runs[i].firstIndex, index);
        vertex += g.runs[i].vertexCount;
        index += g.runs[i].indexCount;
        // Indices count from the run's own first vertex and stay inside it.
        for (int k = 0; k < g.runs[i].indexCount; ++k) {
            EXPECT_GE(g.indices[g.runs[i].firstIndex + k], 0);
            EXPECT_LT(g.indices[g.runs[i].firstIndex + k], g.runs[i].vertexCount);
        }
    }
    // Seven quads of four vertices each, so the runs account for the whole array.
    EXPECT_EQ(g.vertices.size(), 28u);
}

TEST(Batching, SortsByOrderAndKeepsSubmissionAmongEqualOrders) {
    const Texture a = solidTexture("a", 1, 1, 0, 0, 0);
    SpriteBatch batch;
    // x marks the submission index so the sorted sequence can be read back.
    const int orders[] = {2, 0, 2, -1, 0, 2, 0};
    for (int i = 0; i < 7; ++i) batch.add(quadOf(&a, orders[i], static_cast<float>(i)));
    batch.sort();
    std::vector<int> seen;
    for (const Quad& q : batch.quads()) seen.push_back(static_cast<int>(q.corners[0].x));
    // Order -1 holds submission 3, order 0 holds 1, 4, 6 and order 2 holds 0, 2, 5. An unstable
    // sort could swap numbers within a group.
    EXPECT_EQ(seen, (std::vector<int>{3, 1, 4, 6, 0, 2, 5}));
}

TEST(Batching, OrderSplitsRunsWhenTexturesInterleave) {
    // Two atlases alternating in order cannot merge: drawing them merged would change what covers what.
    const Texture a = solidTexture("a", 1, 1, 0, 0, 0), b = solidTexture("b", 1, 1, 0, 0, 0);
    SpriteBatch batch;
    batch.add(quadOf(&a, 0));
    batch.add(quadOf(&b, 1));
    batch.add(quadOf(&a, 2));
    batch.add(quadOf(&a, 0));
    batch.sort();
    BatchGeometry g;
    g.build(batch, CanvasView::screen());
    // Sorted, the sequence is a, a, b, a: the quad added last has order 0 and moves up beside the
    // first, which gives the 8 vertices of the first run.
    ASSERT_EQ(g.runs.size(), 3u);
    EXPECT_EQ(g.runs[0].texture, &a);
    EXPECT_EQ(g.runs[0].vertexCount, 8);
    EXPECT_EQ(g.runs[1].texture, &b);
    EXPECT_EQ(g.runs[2].texture, &a);
}

TEST(Batching, SkippedTextureDropsOutAndItsNeighboursMerge) {
    const Texture a = solidTexture("a", 1, 1, 0, 0, 0), broken = solidTexture("broken", 1, 1, 0, 0, 0);
    SpriteBatch batch;
    batch.add(quadOf(&a, 0));
    batch.add(quadOf(&broken, 0));
    batch.add(quadOf(&a, 0));
    BatchGeometry g;
    // A true answer from the predicate drops that texture's quads without ending the current run,
    // so the two a quads share one.
    g.build(batch, CanvasView::screen(), [&](const Texture* t) { return t == &broken; });
    ASSERT_EQ(g.runs.size(), 1u);
    EXPECT_EQ(g.runs[0].vertexCount, 8);
}

TEST(Batching, VerticesCarryTintAndUvAndScreenPositions) {
    const Texture a = solidTexture("a", 4, 4, 0, 0, 0);
    Sprite s;
    s.texture = &a;
    // Columns 1 and 2 of a texture 4 pixels wide: u runs from 1/4 to 3/4, while the full height
    // makes v run from 0 to 1.
    s.x = 1;
    s.y = 0;
    s.w = 2;
    s.h = 4;
    SpriteBatch batch;
    const Vector2 corners[4] = {{10, 20}, {30, 20}, {30, 60}, {10, 60}};
    batch.drawSpriteCorners(s, corners, Color{1, 0.5f, 0, 0.25f}, false, 0);
    BatchGeometry g;
    g.build(batch, CanvasView::screen());
    ASSERT_EQ(g.vertices.size(), 4u);
    // Bottom-left corner: canvas y 20 is SDL row 1060; uv at the region's left, bottom.
    EXPECT_FLOAT_EQ(g.vertices[0].position.x, 10);
    EXPECT_FLOAT_EQ(g.vertices[0].position.y, 1060);
    EXPECT_FLOAT_EQ(g.vertices[0].tex_coord.x, 0.25f);
    EXPECT_FLOAT_EQ(g.vertices[0].tex_coord.y, 1.0f);
    // Canvas y 60 is row 1080 - 60 = 1020; the top edge takes v 0 because texture rows count
    // downwards.
    EXPECT_FLOAT_EQ(g.vertices[2].position.y, 1020);
    EXPECT_FLOAT_EQ(g.vertices[2].tex_coord.x, 0.75f);
    EXPECT_FLOAT_EQ(g.vertices[2].tex_coord.y, 0.0f);
    EXPECT_EQ(g.vertices[1].color.r, 255);
    // Channels are rounded, not cut off: 0.5 * 255 = 127.5 gives 128, and 0.25 * 255 = 63.75 gives
    // 64.
    EXPECT_EQ(g.vertices[1].color.g, 128);
    EXPECT_EQ(g.vertices[1].color.b, 0);
    EXPECT_EQ(g.vertices[1].color.a, 64);
}

TEST(RenderableList, CollectsOnlyLiveRenderablesOfItsWorldSplitByPass) {
    const Texture t = solidTexture("t", 16, 16, 255, 255, 255);
    Sprite s;
    s.texture = &t;
    s.w = s.h = 16;
    World w, other;
    auto add = [&](World& world, const char* name) -> SpriteRenderer& {
        auto& r = world.createObject(name).addComponent<SpriteRenderer>();
        // Only the address is kept, so s and its texture must stay alive through both collects.
        r.sprite = &s;
        return r;
    };
    SpriteRenderer& shown = add(w, "shown");
    shown.sortingOrder = 7;
    add(w, "hidden").gameObject().setActive(false);
    add(w, "disabled").setEnabled(false);
    add(other, "elsewhere");
    // The third argument makes the parent start inactive. Its child is not switched off itself,
    // yet must be left out because of its ancestor.
    auto& parent = w.createObject("parent", nullptr, false);
    w.createObject("child", &parent).addComponent<SpriteRenderer>().sprite = &s;
    auto& ui = w.createObject("ui").addComponent<rendertest::ScreenRect>();
    ui.w = ui.h = 10;

    SpriteBatch worldBatch, screenBatch;
    Renderable::collect(w, worldBatch, screenBatch);
    // Of the five sprite renderers only the one named shown qualifies, and its order 7 tells which
    // one came through.
    ASSERT_EQ(worldBatch.quads().size(), 1u);
    EXPECT_EQ(worldBatch.quads()[0].order, 7);
    EXPECT_EQ(screenBatch.quads().size(), 1u);

    // Turned on again, and a removed one gone for good.
    parent.setActive(true);
    ui.gameObject().removeComponent(ui);
    w.runFrame(1.0f / 60);
    // The same batches go in again without being cleared. Two quads (shown and child) rather than
    // three means collect() replaces the old contents.
    Renderable::collect(w, worldBatch, screenBatch);
    EXPECT_EQ(worldBatch.quads().size(), 2u);
    EXPECT_TRUE(screenBatch.quads().empty());
}

TEST(RenderableList, SubmissionOrderIsCreationOrder) {
    World w;
    std::vector<rendertest::ScreenRect*> rects;
    for (int i = 0; i < 5; ++i) {
        auto& r = w.createObject("r").addComponent<rendertest::ScreenRect>();
        r.x = static_cast<float>(i);
        rects.push_back(&r);
    }
    // Re-enabling does not move a renderable to the back: ties stay as authored.
    rects[1]->gameObject().setActive(false);
    rects[1]->gameObject().setActive(true);
    SpriteBatch worldBatch, screenBatch;
    Renderable::collect(w, worldBatch, screenBatch);
    screenBatch.sort();
    ASSERT_EQ(screenBatch.quads().size(), 5u);
    // x holds the creation index, so rect 1 must come back between 0 and 2 although it was
    // switched off and on.
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(screenBatch.quads()[i].corners[0].x, static_cast<float>(i));
}

namespace {
/// A quad of canvas pixels (bottom-left origin) from its lower-left corner and size.
Quad canvasQuad(const Texture* t, float x, float y, float w, float h) {
    Quad q = quadOf(t, 0);
    q.corners[0] = {x, y};
    q.corners[1] = {x + w, y};
    q.corners[2] = {x + w, y + h};
    q.corners[3] = {x, y + h};
    return q;
}
}  // namespace

TEST(Batching, QuadsWhollyOutsideTheTargetAreLeftOut) {
    const Texture a = solidTexture("a", 1, 1, 0, 0, 0);
    struct Case {
        const char* name;
        float x, y;
        bool kept;
    };
    // 64-pixel quads about the 1920x1080 canvas; touching an edge from outside covers nothing.
    const Case cases[] = {
        {"inside", 900, 500, true},          {"over the left edge", -32, 500, true},
        {"over the top edge", 900, 1050, true}, {"left of it", -64, 500, false},
        {"right of it", 1920, 500, false},   {"below it", 900, -64, false},
        {"above it", 900, 1080, false},      {"far off", 1e12f, 1e12f, false},
    };
    // In the "far off" case neighbouring floats near 1e12 are 65536 apart, so adding 64 is lost
    // and the quad collapses to a point.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpriteBatch batch;
        batch.add(canvasQuad(&a, c.x, c.y, 64, 64));
        BatchGeometry g;
        g.build(batch, CanvasView::screen());
        EXPECT_EQ(g.vertices.size(), c.kept ? 4u : 0u);
        EXPECT_EQ(g.runs.size(), c.kept ? 1u : 0u) << "no empty run for a culled quad";
    }
    // A turned quad whose corners all lie outside but whose middle crosses the canvas is kept.
    SpriteBatch batch;
    // The bounding box, -100..2100 by -100..1200, overlaps the canvas; a check of single corners
    // would drop this quad.
    Quad q = quadOf(&a, 0);
    q.corners[0] = {-100, 540};
    q.corners[1] = {960, -100};
    q.corners[2] = {2100, 540};
    q.corners[3] = {960, 1200};
    batch.add(q);
    BatchGeometry g;
    g.build(batch, CanvasView::screen());
    EXPECT_EQ(g.vertices.size(), 4u);
}

TEST(Batching, CullingFollowsTheTargetsOwnSize) {
    // A target wider than the canvas, with no logical size: a quad beyond x 1920 still lands.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 2400, 200, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    {
        // The inner scope ends the canvas while its renderer still exists.
        SdlCanvas canvas(renderer);
        SpriteBatch batch;
        const Texture white = solidTexture("white", 1, 1, 255, 255, 255);
        CanvasView view;
        // A row is originY - y, so y 50..150 covers rows 50..150 of this surface. Row 100, column
        // 2050, read below, is the quad's centre.
        view.originY = 200;   // this target's own height
        batch.add(canvasQuad(&white, 2000, 50, 100, 100));
        canvas.drawBatch(batch, view);
        EXPECT_EQ(canvas.drawCallsLastFrame(), 1);
        // SDL may hold drawing commands in a queue; without the flush the surface could still lack
        // the quad.
        SDL_RenderFlush(renderer);
        const auto* px = static_cast<const std::uint8_t*>(surface->pixels) + 100 * surface->pitch + 2050 * 4;
        EXPECT_EQ(px[0], 255);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
