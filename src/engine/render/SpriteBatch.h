#pragma once
// What a frame draws: coloured, textured quads with an order. Renderable components add quads;
// a back end sorts them (order, then submission), groups runs of one texture and draws each run
// in one call. Coordinates are world units (world pass) or canvas pixels (UI pass).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace engine {

struct Quad {
    const Texture* texture = nullptr;   // null: a plain coloured quad
    Vector2 corners[4];                 // bottom-left, bottom-right, top-right, top-left
    Vector2 uv[4];                      // texture coordinates 0..1, same corner order
    Color color = Color::white();
    int order = 0;                      // lower first
    std::uint32_t sequence = 0;         // submission index, keeps equal orders stable
};

class SpriteBatch {
public:
    void clear() { quads_.clear(); }
    /// A sprite at a position, turned by `degreesZ` about its pivot, scaled, optionally mirrored.
    void drawSprite(const Sprite& sprite, Vector2 position, float degreesZ, Vector2 scale, Color color, bool flipX,
                    int order);
    /// A sprite stretched over the four given corners (bottom-left, bottom-right, top-right, top-left).
    void drawSpriteCorners(const Sprite& sprite, const Vector2 corners[4], Color color, bool flipX, int order,
                           float fillU = 1.0f);
    void drawRect(const Vector2 corners[4], Color color, int order);   // untextured
    void add(const Quad& q);
    void sort();                                                       // by order, stable
    const std::vector<Quad>& quads() const { return quads_; }

private:
    std::vector<Quad> quads_;
};

/// A component that draws into a batch every frame (sprites, particles, UI graphics).
///
/// Every Renderable joins its World's list when it is added to an object and leaves it when
/// destroyed, so a frame walks only the drawables, never every component. The list keeps
/// creation order, which is the submission order that breaks ties between equal sorting orders.
/// (Registering on enable would break as soon as a subclass overrides onEnable without calling up.)
class Renderable : public Component {
public:
    virtual void submit(SpriteBatch& batch) const = 0;
    virtual bool isScreenSpace() const { return false; }   // UI graphics draw on the canvas pass

    /// Live Renderables of `world`, in creation order: world-space ones into `worldBatch`,
    /// screen-space ones into `screenBatch`. Both batches are cleared first, not sorted.
    static void collect(World& world, SpriteBatch& worldBatch, SpriteBatch& screenBatch);

    ~Renderable() override;

protected:
    Renderable() = default;
    void onAttach() override;   // a subclass that overrides it calls up

private:
    std::size_t slot_ = 0;   // index in the World's list
};

}  // namespace engine
