#pragma once
// The drawing System: every frame it gathers the live Renderables of its World into a world
// batch and a screen batch and draws them on an SDL_Renderer (the window's), then presents.
//
//   Input input(world.time());           Window window(input, windowed);   // throws if it cannot open
//   Renderer renderer(world, window.sdlRenderer());
//   world.addSystem(input); world.addSystem(window); world.addSystem(renderer);
//   while (!window.quitRequested()) world.runFrame(dt);
//
// Two ways to the window. With a GPU, the batches go to the window's renderer as triangles.
// When that renderer itself draws on the CPU (SDL's software renderer, or OpenGL on Mesa's
// llvmpipe and the like), the frame is drawn instead on a surface of the letterboxed canvas's
// size in the window's pixels (at most the canvas's own), where pixel art is blitted from frames
// pre-scaled to that size (SdlCanvas), and shown as one texture: the rasterizer then fills the
// window once instead of once per sprite. A new window size makes new frames.
//
// Headless runs add neither; a Screenshot system draws offscreen on its own.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <SDL.h>

#include "engine/core/World.h"
#include "engine/render/Atlas.h"
#include "engine/render/SdlCanvas.h"

namespace engine {

class Renderer : public System {
public:
    enum class Path {
        Geometry,   // the batches as triangles on the window's renderer
        Frames,     // blitted on a surface, shown as one texture
    };

    Renderer(World& world, SDL_Renderer* target);              // target not owned; picks the path
    Renderer(World& world, SDL_Renderer* target, Path path);   // a chosen path (benchmarks, tests)
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void render() override;                          // draw() and present
    void draw();                                     // this frame into the back buffer, not presented
    int drawCallsLastFrame() const { return canvas().drawCallsLastFrame(); }
    SdlCanvas& canvas() { return frames_ ? *frames_->canvas : window_; }
    const SdlCanvas& canvas() const { return frames_ ? *frames_->canvas : window_; }
    Path path() const { return frames_ ? Path::Frames : Path::Geometry; }

    /// On the Frames path, scales every sprite of `atlas` now for the main camera's view at the
    /// window's pixel size (facing right, untinted, at their own size), and again whenever the
    /// window's size changes, so a run's first frame blits at once. Other facings, tints and
    /// sizes are scaled when first drawn. No-op on the Geometry path.
    void prepare(const Atlas& atlas);

    /// What draws for `renderer`: SDL's name, and for OpenGL the driver's renderer string.
    static std::string describe(SDL_Renderer* renderer);
    /// True when `renderer` rasterizes on the CPU: SDL's software renderer, or an OpenGL driver
    /// that draws on the CPU (Mesa's llvmpipe, softpipe or swrast, SwiftShader, Apple's software
    /// renderer, Windows' GDI Generic).
    static bool softwareRasterizer(SDL_Renderer* renderer);
    static bool namesSoftwareRasterizer(std::string_view description);   // from describe()

private:
    /// The Frames path's own surface, software renderer and canvas, and the texture it is shown by.
    struct Frames {
        SDL_Surface* surface = nullptr;
        SDL_Renderer* renderer = nullptr;
        std::unique_ptr<SdlCanvas> canvas;
        SDL_Texture* shown = nullptr;
        ~Frames();
    };
    void show();   // the Frames path: the surface into the window's back buffer
    SDL_Point framesSize() const;                           // for the window's size now
    std::unique_ptr<Frames> makeFrames(SDL_Point size);    // null when it cannot

    World& world_;
    SDL_Renderer* target_;
    SdlCanvas window_;
    std::unique_ptr<Frames> frames_;
    std::vector<const Atlas*> prepared_;   // scaled again for a new window size
    SpriteBatch worldBatch_, screenBatch_;
};

}  // namespace engine
