#pragma once
// PNG pictures of RGBA pixels (top row first), written whole or not at all.
#include <cstdint>
#include <string>
#include <vector>

namespace engine::Png {

std::vector<std::uint8_t> encode(int width, int height, const std::uint8_t* rgba);   // empty on failure
/// Encodes and writes atomically; false with `error` set to the reason on failure.
bool write(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba, std::string& error);

}  // namespace engine::Png
