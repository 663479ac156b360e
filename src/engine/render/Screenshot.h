#pragma once
// Offscreen pictures: SDL's software renderer on a canvas-sized surface, drawn by the same
// SdlCanvas as the window, so it works headless and with no display at all and looks the same
// with or without a window. The one offscreen path: screenshots, and the tests' checks of what
// the world and the UI draw.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/render/SpriteBatch.h"

namespace engine {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;   // top row first
    /// One pixel's channels (x from the left, y from the top).
    const std::uint8_t* at(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
    Color pixel(int x, int yFromBottom) const;       // clear outside the picture
    /// Pixels in [x0, x1) by [y0, y1) (y from the bottom) whose colour differs from `background`
    /// by more than `tolerance` in a channel.
    int countDifferent(Color background, int x0, int y0, int x1, int y1, float tolerance = 0.1f) const;
};

Picture renderOffscreen(World& world);               // this frame's live Renderables, canvas-sized
Picture renderOffscreen(SpriteBatch& screenBatch, Color background);   // a UI pass alone, over a plain colour
void savePng(const Picture& image, const std::string& path);  // whole or not at all; throws std::runtime_error

/// Takes one picture at the first frame whose game time reaches `atSeconds`.
class Screenshot : public System {
public:
    Screenshot(World& world, std::string path, double atSeconds);

    /// Throws std::runtime_error ("cannot write screenshot FILE: why") when the file cannot be written.
    void render() override;
    bool taken() const { return taken_; }         // false at exit: the run ended before atSeconds
    const std::string& path() const { return path_; }
    double atSeconds() const { return at_; }

private:
    World& world_;
    std::string path_;
    double at_;
    bool attempted_ = false;
    bool taken_ = false;
};

}  // namespace engine
