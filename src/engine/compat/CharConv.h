#pragma once
// Floating-point number text without locales: std::from_chars / std::to_chars where the standard
// library has them for floating point, else a fallback on the C library that gives the same results
// (emscripten 3.1's libc++ 13 has them for integers only).
//
//   char buf[kShortestMax];
//   std::string_view s = engine::charconv::shortestScientific(buf, 0.1f);   // "1e-01"
//
/// shortestScientific is what std::to_chars(first, last, value, chars_format::scientific) writes:
/// the fewest significant digits that read back to the same float, the nearest such when several
/// qualify. The save file and the dumps rely on these texts staying the same byte for byte.
#include <string_view>
#include <system_error>

namespace engine::charconv {

constexpr int kShortestMax = 32;

struct ParseResult {
    const char* ptr;   // one past the last character read
    std::errc ec;      // invalid_argument when nothing was read, result_out_of_range beyond double
};

/// std::from_chars(first, last, out) for chars_format::general: no leading '+', blanks or "0x".
ParseResult parse(const char* first, const char* last, double& out);
std::string_view shortestScientific(char (&buf)[kShortestMax], float value);

/// The fallbacks themselves, also on hosts with the standard ones, so tests can compare the two.
ParseResult parseFallback(const char* first, const char* last, double& out);
std::string_view shortestScientificFallback(char (&buf)[kShortestMax], float value);

}  // namespace engine::charconv
