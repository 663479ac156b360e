/*
 * Turns floats into text by way of a Decimal: a scientific-notation string is cut down to its
 * significant digits and a point position, and layout writes those in plain or exponent form. The
 * public functions differ in where the digits come from, the shortest round-trip conversion or
 * printf with seven digits, and in how many integer digits they allow before the exponent form.
 * NaN and infinities are answered before any parsing, which handles digits only.
 */
#include "engine/io/NumberFormat.h"

#include "engine/compat/CharConv.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace engine::NumberFormat {
namespace {

/// A decimal value as significant digits d1 d2 ... and the position of the point: 0.d1d2... x 10^point.
struct Decimal {
    bool negative = false;
    std::string digits;   // no leading or trailing zeros; empty for zero
    int point = 0;        // number of integer digits
};

/// Parses "d.ddde+XX" as std::to_chars and printf("%e") write it.
Decimal fromScientific(std::string_view s) {
    Decimal d;
    if (!s.empty() && s[0] == '-') {
        d.negative = true;
        s.remove_prefix(1);
    }
    auto e = s.find_first_of("eE");
    for (char c : s.substr(0, e))
        if (c != '.') d.digits += c;
    int exp = 0;
    // Copied into a std::string because atoi needs a terminating null, which a view does not
    // promise.
    if (e != std::string_view::npos) exp = std::atoi(std::string(s.substr(e + 1)).c_str());
    auto firstNonZero = d.digits.find_first_not_of('0');
    if (firstNonZero == std::string::npos) {
        // Zero keeps its sign, so layout writes "-0" for it unless the caller clears the flag.
        d.digits.clear();
        return d;
    }
    d.digits.erase(0, firstNonZero);
    d.digits.erase(d.digits.find_last_not_of('0') + 1);
    // One digit stands before the point in scientific form, hence exp + 1; each leading zero
    // dropped moves the point left. 1.25e+01 gives digits 125 and point 2.
    d.point = exp + 1 - static_cast<int>(firstNonZero);
    return d;
}

std::string layout(const Decimal& d, int maxIntegerDigits) {
    std::string out = d.negative ? "-" : "";
    if (d.digits.empty()) return out + "0";
    const int n = static_cast<int>(d.digits.size());
    // 0.0001 has point -3 and stays plain; 0.00001 has point -4 and becomes 1E-05.
    if (d.point > maxIntegerDigits || d.point < -3) {
        out += d.digits[0];
        if (n > 1) out.append(".").append(d.digits, 1);
        int exp = d.point - 1;
        char buf[16];
        std::snprintf(buf, sizeof buf, "E%c%02d", exp < 0 ? '-' : '+', std::abs(exp));
        return out + buf;
    }
    // Appends, not operator+ chains: g++ 12 warns falsely (-Wrestrict) on "literal" + string.
    if (d.point <= 0) {
        // Digits 5 with point -1 give one extra zero: 0.05.
        out.append("0.").append(static_cast<std::size_t>(-d.point), '0').append(d.digits);
    } else if (d.point >= n) {
        out.append(d.digits).append(static_cast<std::size_t>(d.point - n), '0');
    } else {
        out.append(d.digits, 0, static_cast<std::size_t>(d.point)).append(".");
        out.append(d.digits, static_cast<std::size_t>(d.point));
    }
    return out;
}

const char* special(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    return nullptr;
}

}  // namespace

std::string roundTrip(float value) {
    if (const char* s = special(value)) return s;
    char buf[charconv::kShortestMax];
    Decimal d = fromScientific(charconv::shortestScientific(buf, value));
    // 1e8f has point 9 and prints as 100000000; 1e9f has point 10 and becomes 1E+09.
    return layout(d, std::max(static_cast<int>(d.digits.size()), 9));
}

std::string jsonFloat(float value) {
    std::string s = roundTrip(value);
    // "NaN" and "Infinity" contain neither '.' nor 'E', so without this return they would gain
    // ".0".
    if (special(value)) return s;
    if (s.find_first_of(".E") == std::string::npos) s += ".0";
    return s;
}

std::string general(float value) {
    if (const char* s = special(value)) return s;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6e", static_cast<double>(value));
    Decimal d = fromScientific(buf);
    if (d.digits.empty()) d.negative = false;   // no "-0" on screen
    return layout(d, 7);
}

}  // namespace engine::NumberFormat
