/*
 * Converts between UTF-8 bytes and code points. isValid and decode both walk their input with
 * next, which moves the index only past a well-formed sequence, so they must stop at the first
 * malformed one. In the other direction encode calls append for each code point, and append
 * substitutes a replacement character instead of failing.
 */
#include "engine/io/Utf8.h"

namespace engine::Utf8 {
namespace {
/// Reads one code point at `i`; advances `i`. Returns -1 for a malformed sequence.
long next(std::string_view s, std::size_t& i) {
    // Where plain char is signed, bytes from 0x80 up would be negative and pass for ASCII without
    // this cast.
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int len;
    char32_t cp;
    // The smallest code point that needs this length. C0 80 decodes to 0, below 0x80, and is
    // refused as overlong.
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1Fu, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0Fu, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07u, min = 0x10000;
    } else {
        return -1;
    }
    if (i + static_cast<std::size_t>(len) > s.size()) return -1;
    for (int k = 1; k < len; ++k) {
        unsigned char b = byte(i + static_cast<std::size_t>(k));
        if ((b & 0xC0) != 0x80) return -1;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        cp = cp << 6 | (b & 0x3Fu);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    i += static_cast<std::size_t>(len);
    return static_cast<long>(cp);
}
}  // namespace

bool isValid(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();)
        if (next(bytes, i) < 0) return false;
    return true;
}

std::optional<std::u32string> decode(std::string_view bytes) {
    std::u32string out;
    // A code point takes at least one byte, so the byte count is always enough room.
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        long cp = next(bytes, i);
        if (cp < 0) return std::nullopt;
        out += static_cast<char32_t>(cp);
    }
    return out;
}

void append(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string encode(std::u32string_view codePoints) {
    std::string out;
    // Exact for ASCII only; longer sequences make the string grow.
    out.reserve(codePoints.size());
    for (char32_t cp : codePoints) append(out, cp);
    return out;
}

std::string_view withoutBom(std::string_view bytes) {
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") return bytes.substr(3);
    return bytes;
}

}  // namespace engine::Utf8
