/*
 * Encodes RGBA pixels to PNG in memory with stb_image_write, then passes the finished bytes to
 * Files::writeAtomic. The encoder hands its output to appendBytes, which collects it in the vector
 * that encode returns; write takes an empty vector as failure.
 */
#include "engine/io/Png.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "engine/io/Files.h"
#include "engine/io/StbInclude.h"

// stb_image_write stays private to this file.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
ENGINE_STB_BEGIN
#include <stb_image_write.h>
ENGINE_STB_END

namespace engine::Png {
namespace {
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

std::vector<std::uint8_t> encode(int width, int height, const std::uint8_t* rgba) {
    std::vector<std::uint8_t> png;
    if (width <= 0 || height <= 0 || !rgba) return png;
    // Four channels in rows without padding, so the stride is width * 4 bytes. Clearing drops
    // partial output, which would otherwise look like success.
    if (!stbi_write_png_to_func(appendBytes, &png, width, height, 4, rgba, width * 4)) png.clear();
    return png;
}

bool write(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba, std::string& error) {
    // encode gets a bare pointer and cannot check the length itself. The product is taken in
    // size_t because it could overflow an int.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        error = "the picture has no pixels";
        return false;
    }
    const auto png = encode(width, height, rgba.data());
    if (png.empty()) {
        error = "PNG encoding failed";
        return false;
    }
    if (!Files::writeAtomic(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()))) {
        // Read before any other call can change errno.
        error = std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace engine::Png
