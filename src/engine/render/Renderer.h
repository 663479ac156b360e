#pragma once
// The drawing System: every frame it gathers the live Renderables of its World into a world
// batch and a screen batch and draws them on an SDL_Renderer (the window's), then presents.
//
//   Input input(world.time());           Window window(input, windowed);   // throws if it cannot open
//   Renderer renderer(world, window.sdlRenderer());
//   world.addSystem(input); world.addSystem(window); world.addSystem(renderer);
//   while (!window.quitRequested()) world.runFrame(dt);
//
// Headless runs add neither; a Screenshot system draws offscreen on its own.
#include <SDL.h>

#include "engine/core/World.h"
#include "engine/render/SdlCanvas.h"

namespace engine {

class Renderer : public System {
public:
    Renderer(World& world, SDL_Renderer* target);   // target not owned

    void render() override;                          // draw() and present
    void draw();                                     // this frame into the back buffer, not presented
    int drawCallsLastFrame() const { return canvas_.drawCallsLastFrame(); }
    SdlCanvas& canvas() { return canvas_; }

private:
    World& world_;
    SdlCanvas canvas_;
    SpriteBatch worldBatch_, screenBatch_;
};

}  // namespace engine
