#pragma once
// Pixels in memory (RGBA, 8 bits a channel, top row first). A back end uploads a texture the
// first time it is drawn and again when `version` changes.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;   // width * height * 4
    std::uint64_t version = 0;        // bump after changing the pixels
    bool pixelArt = true;             // nearest-neighbour sampling
};

}  // namespace engine
