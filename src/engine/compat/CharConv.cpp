/*
 * Reads doubles and writes floats as text, through std::from_chars and std::to_chars where the
 * library defines __cpp_lib_to_chars, else through the fallbacks here. The writing fallback tries
 * one significant digit, then two, up to nine, and returns the first text that strtof turns back
 * into the same float. The parsing fallback screens out input that strtod takes but from_chars
 * does not, then maps the outcome to the same error codes.
 */
#include "engine/compat/CharConv.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace engine::charconv {
namespace {

/// d.ddd...e±XX from the digits of `mantissa` (exactly `digits` of them) and a decimal exponent.
std::string_view writeScientific(char (&buf)[kShortestMax], bool negative, unsigned long mantissa, int digits,
                                 int exponent) {
    char m[16];
    std::snprintf(m, sizeof m, "%0*lu", digits, mantissa);
    int n = 0;
    if (negative) buf[n++] = '-';
    buf[n++] = m[0];
    if (digits > 1) {
        buf[n++] = '.';
        for (int i = 1; i < digits; ++i) buf[n++] = m[i];
    }
    // The exponent has a sign and at least two digits, as std::to_chars writes it: 0.1f ends in
    // "e-01".
    n += std::snprintf(buf + n, sizeof buf - static_cast<std::size_t>(n), "e%c%02d", exponent < 0 ? '-' : '+',
                       std::abs(exponent));
    return {buf, static_cast<std::size_t>(n)};
}

bool readsBackAs(std::string_view text, float value) {
    const std::string s(text);
    return std::strtof(s.c_str(), nullptr) == value;
}

// Stops at the exponent, so "0e5" counts as a true zero.
bool hasNonZeroDigit(const char* first, const char* last) {
    for (const char* p = first; p != last && (*p != 'e' && *p != 'E'); ++p)
        if (*p >= '1' && *p <= '9') return true;
    return false;
}

}  // namespace

std::string_view shortestScientificFallback(char (&buf)[kShortestMax], float value) {
    // NaN and infinity print without an 'e', which the strchr below relies on, and NaN never
    // compares equal to what it reads back as.
    if (std::isnan(value)) return std::strcpy(buf, std::signbit(value) ? "-nan" : "nan");
    if (std::isinf(value)) return std::strcpy(buf, value < 0 ? "-inf" : "inf");
    const bool negative = std::signbit(value);
    if (value == 0) return writeScientific(buf, negative, 0, 1, 0);
    for (int digits = 1; digits <= 9; ++digits) {
        // printf gives the nearest decimal of this length, exactly rounded (ties to even) ...
        char text[kShortestMax];
        // The sign is left out here and put back by writeScientific. For 0.1f the first round
        // prints "1e-01", giving nearest 1 and exponent -1, which already reads back.
        std::snprintf(text, sizeof text, "%.*e", digits - 1, static_cast<double>(std::fabs(value)));
        const char* e = std::strchr(text, 'e');
        std::string ds;
        for (const char* p = text; p != e; ++p)
            if (*p != '.') ds += *p;
        const unsigned long nearest = std::strtoul(ds.c_str(), nullptr, 10);
        const int exponent = std::atoi(e + 1);
        std::string_view s = writeScientific(buf, negative, nearest, digits, exponent);
        if (readsBackAs(s, value)) return s;
        // ... but next to a power of two the interval that reads back is lopsided, so a neighbour
        // of the same length may read back where the nearest does not. At most one can.
        unsigned long low = 1;
        for (int i = 1; i < digits; ++i) low *= 10;
        const unsigned long high = low * 10;
        // Stepping past the last mantissa of this length moves to the next decade: 99 with
        // exponent 0 becomes 10 with exponent 1, so 9.9 goes to 1.0e+01. The step down below
        // mirrors this.
        const unsigned long up = nearest + 1 == high ? low : nearest + 1;
        s = writeScientific(buf, negative, up, digits, nearest + 1 == high ? exponent + 1 : exponent);
        if (readsBackAs(s, value)) return s;
        const unsigned long down = nearest == low ? high - 1 : nearest - 1;
        s = writeScientific(buf, negative, down, digits, nearest == low ? exponent - 1 : exponent);
        if (readsBackAs(s, value)) return s;
    }
    // Nine digits always read back; unreachable for a finite float.
    std::snprintf(buf, sizeof buf, "%.8e", static_cast<double>(value));
    return buf;
}

// On any error out keeps its old value.
ParseResult parseFallback(const char* first, const char* last, double& out) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    // strtod would skip leading blanks and accept a '+', so the first character is checked before
    // it runs.
    const bool starts = p != last && (std::isdigit(static_cast<unsigned char>(*p)) || *p == '.' || *p == 'i' ||
                                      *p == 'I' || *p == 'n' || *p == 'N');
    if (!starts) return {first, std::errc::invalid_argument};
    // strtod would read "0x1F" as 31; here the result is zero, with the sign kept, and ptr rests
    // on the 'x'.
    if (last - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {   // no hexadecimal in this format
        out = first != p ? -0.0 : 0.0;
        return {p + 1, std::errc()};
    }
    // The input range need not end in a null character, which strtod needs, hence the copy.
    const std::string text(first, last);
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    const auto used = static_cast<std::size_t>(end - text.c_str());
    if (used == 0) return {first, std::errc::invalid_argument};
    const char* stop = first + used;
    const bool literal = !std::isdigit(static_cast<unsigned char>(*p)) && *p != '.';   // inf or nan
    // The value decides: "1e400" becomes infinity and "1e-400" becomes zero despite its nonzero
    // digit, so both are out of range, while a tiny nonzero result is accepted.
    if (!literal && (std::isinf(v) || (v == 0 && hasNonZeroDigit(p, stop)))) return {stop, std::errc::result_out_of_range};
    out = v;
    return {stop, std::errc()};
}

#if defined(__cpp_lib_to_chars)

ParseResult parse(const char* first, const char* last, double& out) {
    auto [ptr, ec] = std::from_chars(first, last, out);
    return {ptr, ec};
}

// to_chars writes no terminating null, so callers must go by the view's length. The longest float
// text, such as "-1.17549435e-38", fits the buffer easily.
std::string_view shortestScientific(char (&buf)[kShortestMax], float value) {
    auto res = std::to_chars(buf, buf + kShortestMax, value, std::chars_format::scientific);
    return {buf, static_cast<std::size_t>(res.ptr - buf)};
}

#else

ParseResult parse(const char* first, const char* last, double& out) { return parseFallback(first, last, out); }
std::string_view shortestScientific(char (&buf)[kShortestMax], float value) {
    return shortestScientificFallback(buf, value);
}

#endif

}  // namespace engine::charconv
