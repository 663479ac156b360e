#include "Validation.h"

#include <cstring>

namespace backend::Validation {
namespace {

bool domainLabelChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

bool localChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u > 0x20 && u < 0x7f && !std::strchr("\"(),:;<>[\\]@", c);
}

/// Next code point of valid UTF-8 at `i` (advanced past it), or -1 for a bad sequence.
long nextCodePoint(const std::string& s, std::size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    int extra = b < 0x80 ? 0 : (b & 0xe0) == 0xc0 ? 1 : (b & 0xf0) == 0xe0 ? 2 : (b & 0xf8) == 0xf0 ? 3 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) return -1;
    long cp = extra == 0 ? b : b & (0x3f >> extra);
    for (int k = 1; k <= extra; ++k) {
        const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((c & 0xc0) != 0x80) return -1;
        cp = (cp << 6) | (c & 0x3f);
    }
    static constexpr long least[] = {0, 0x80, 0x800, 0x10000};
    if (cp < least[extra] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return -1;   // overlong, surrogate
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

bool controlOrSeparator(long cp) {
    return cp < 0x20 || (cp >= 0x7f && cp < 0xa0) || cp == 0x2028 || cp == 0x2029 || (cp >= 0x202a && cp <= 0x202e) ||
           (cp >= 0x2066 && cp <= 0x2069) || cp == 0xfeff;
}

/// Marks that draw on the character before them; a long run of them stacks into a tower that
/// spills over the rows around the name.
bool combiningMark(long cp) {
    return (cp >= 0x0300 && cp <= 0x036f) || (cp >= 0x0483 && cp <= 0x0489) || (cp >= 0x0591 && cp <= 0x05bd) ||
           (cp >= 0x0610 && cp <= 0x061a) || (cp >= 0x064b && cp <= 0x065f) || (cp >= 0x0e31 && cp <= 0x0e3a) ||
           (cp >= 0x0e47 && cp <= 0x0e4e) || (cp >= 0x1ab0 && cp <= 0x1aff) || (cp >= 0x1dc0 && cp <= 0x1dff) ||
           (cp >= 0x20d0 && cp <= 0x20ff) || (cp >= 0x3099 && cp <= 0x309a) || (cp >= 0xfe20 && cp <= 0xfe2f);
}

}  // namespace

std::string email(const std::string& s) {
    if (s.size() < 3 || s.size() > 254) return "email must be 3 to 254 characters";
    const auto at = s.find('@');
    if (at == std::string::npos || s.find('@', at + 1) != std::string::npos) return "email must hold one @";
    const std::string local = s.substr(0, at), domain = s.substr(at + 1);
    if (local.empty() || local.size() > 64) return "email: the part before @ must be 1 to 64 characters";
    for (char c : local)
        if (!localChar(c)) return "email: the part before @ holds a character that is not allowed";
    if (domain.empty() || domain.front() == '.' || domain.back() == '.') return "email: bad domain";
    std::size_t labelStart = 0;
    for (std::size_t i = 0; i <= domain.size(); ++i) {
        if (i == domain.size() || domain[i] == '.') {
            const std::size_t len = i - labelStart;
            if (len == 0 || len > 63 || domain[labelStart] == '-' || domain[i - 1] == '-') return "email: bad domain";
            labelStart = i + 1;
        } else if (!domainLabelChar(domain[i])) {
            return "email: bad domain";
        }
    }
    return {};
}

std::string password(const std::string& s) {
    if (s.size() < 8 || s.size() > 128) return "password must be 8 to 128 bytes";
    if (s.find('\0') != std::string::npos) return "password holds a NUL byte";
    return {};
}

std::string name(const std::string& s) {
    if (s.empty()) return "must not be empty";
    int chars = 0, marks = 0;
    for (std::size_t i = 0; i < s.size();) {
        const long cp = nextCodePoint(s, i);
        if (cp < 0) return "must be valid UTF-8";
        if (controlOrSeparator(cp)) return "holds a control character";
        if (++chars > maxNameChars) return "must be at most 32 characters";
        marks = combiningMark(cp) ? marks + 1 : 0;
        if (marks > maxCombiningRun) return "holds too many combining marks in a row";
        if (chars == 1 && marks == 1) return "must not begin with a combining mark";
    }
    if (s.front() == ' ' || s.back() == ' ') return "must not begin or end with a space";
    return {};
}

std::string statistic(const std::string& s) {
    return s == "score" ? std::string() : "unknown statistic";
}

std::string lowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace backend::Validation
