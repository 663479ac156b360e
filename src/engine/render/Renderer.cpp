#include "engine/render/Renderer.h"

namespace engine {

Renderer::Renderer(World& world, SDL_Renderer* target) : world_(world), canvas_(target) {}

void Renderer::draw() {
    Renderable::collect(world_, worldBatch_, screenBatch_);
    canvas_.drawFrame(world_.mainCamera(), worldBatch_, screenBatch_);
}

void Renderer::render() {
    draw();
    SDL_RenderPresent(canvas_.sdl());
}

}  // namespace engine
