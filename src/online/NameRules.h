#pragma once
// What a display name may hold, checked alike where the player types it (the settings panel)
// and where the back end takes it: 1 to 32 printable characters of valid UTF-8, no outer spaces,
// and no more than two combining marks in a row (a tower of them spills over the rows around
// the name). Header only, so both programs build it without linking each other.
#include <cstddef>
#include <string>

namespace names {

enum class Problem { None, Empty, NotUtf8, Control, TooLong, OuterSpace, MarksFirst, MarkTower };

inline constexpr int maxChars = 32;
inline constexpr int maxCombiningRun = 2;   // accents stacked on one letter (Vietnamese needs two)

/// Next code point of valid UTF-8 at `i` (advanced past it), or -1 for a bad sequence.
inline long nextCodePoint(const std::string& s, std::size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    const int extra = b < 0x80 ? 0 : (b & 0xe0) == 0xc0 ? 1 : (b & 0xf0) == 0xe0 ? 2 : (b & 0xf8) == 0xf0 ? 3 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) return -1;
    long cp = extra == 0 ? b : b & (0x3f >> extra);
    for (int k = 1; k <= extra; ++k) {
        const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((c & 0xc0) != 0x80) return -1;
        cp = (cp << 6) | (c & 0x3f);
    }
    constexpr long least[] = {0, 0x80, 0x800, 0x10000};
    if (cp < least[extra] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return -1;   // overlong, surrogate
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

inline bool controlOrSeparator(long cp) {
    return cp < 0x20 || (cp >= 0x7f && cp < 0xa0) || cp == 0x2028 || cp == 0x2029 || (cp >= 0x202a && cp <= 0x202e) ||
           (cp >= 0x2066 && cp <= 0x2069) || cp == 0xfeff;
}

/// Marks that draw on the character before them.
inline bool combiningMark(long cp) {
    return (cp >= 0x0300 && cp <= 0x036f) || (cp >= 0x0483 && cp <= 0x0489) || (cp >= 0x0591 && cp <= 0x05bd) ||
           (cp >= 0x0610 && cp <= 0x061a) || (cp >= 0x064b && cp <= 0x065f) || (cp >= 0x0e31 && cp <= 0x0e3a) ||
           (cp >= 0x0e47 && cp <= 0x0e4e) || (cp >= 0x1ab0 && cp <= 0x1aff) || (cp >= 0x1dc0 && cp <= 0x1dff) ||
           (cp >= 0x20d0 && cp <= 0x20ff) || (cp >= 0x3099 && cp <= 0x309a) || (cp >= 0xfe20 && cp <= 0xfe2f);
}

inline Problem check(const std::string& s) {
    if (s.empty()) return Problem::Empty;
    int chars = 0, marks = 0;
    for (std::size_t i = 0; i < s.size();) {
        const long cp = nextCodePoint(s, i);
        if (cp < 0) return Problem::NotUtf8;
        if (controlOrSeparator(cp)) return Problem::Control;
        if (++chars > maxChars) return Problem::TooLong;
        marks = combiningMark(cp) ? marks + 1 : 0;
        if (chars == 1 && marks == 1) return Problem::MarksFirst;
        if (marks > maxCombiningRun) return Problem::MarkTower;
    }
    if (s.front() == ' ' || s.back() == ' ') return Problem::OuterSpace;
    return Problem::None;
}

}  // namespace names
