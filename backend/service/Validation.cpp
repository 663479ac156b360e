/*
 * Judges one text at a time and stops at the first broken rule, whose message becomes the result.
 * The e-mail is scanned here byte by byte, while names are judged by names::check and only its
 * verdict is put into words. Nothing is shared between calls, and lowerAscii alters text without
 * judging it.
 */
#include "Validation.h"

#include "online/NameRules.h"

#include <cstring>

namespace backend::Validation {
namespace {

bool domainLabelChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

bool localChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    // Read as unsigned, bytes from 0x80 up fail the upper bound, so only visible ASCII remains.
    return u > 0x20 && u < 0x7f && !std::strchr("\"(),:;<>[\\]@", c);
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
    // The empty test must come first: front and back are undefined on an empty string.
    if (domain.empty() || domain.front() == '.' || domain.back() == '.') return "email: bad domain";
    std::size_t labelStart = 0;
    // Runs one past the end so the last label is closed by the same branch as a dot. In "a..b" the
    // second dot closes a label of length 0, which is refused.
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
    using names::Problem;
    switch (names::check(s)) {
        case Problem::None: return {};
        case Problem::Empty: return "must not be empty";
        case Problem::NotUtf8: return "must be valid UTF-8";
        case Problem::Control: return "holds a control character";
        case Problem::TooLong: return "must be at most 32 characters";
        case Problem::OuterSpace: return "must not begin or end with a space";
        case Problem::MarksFirst: return "must not begin with a combining mark";
        case Problem::MarkTower: return "holds too many combining marks in a row";
    }
    // Reached only by a Problem value the switch does not list.
    return "is not allowed";
}

std::string statistic(const std::string& s) {
    return s == "score" ? std::string() : "unknown statistic";
}

std::string lowerAscii(std::string s) {
    // Bytes outside A to Z stay as they are, whatever the locale.
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace backend::Validation
