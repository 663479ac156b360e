/*
 * Compares the fallback float writer and number parser with std::to_chars and std::from_chars,
 * which serve as the reference. Writing is tried on a table of awkward values and on 300000 random
 * bit patterns, and the texts must match exactly. Parsing is tried on short valid and invalid
 * inputs, where the error code, the stopping point and the value must agree.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/compat/CharConv.h"

using namespace engine;

namespace {

float fromBits(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Without a precision argument, to_chars gives the shortest text that reads back as the same
// float.
std::string standard(float v) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    return {buf, res.ptr};
}

std::string fallback(float v) {
    char buf[charconv::kShortestMax];
    return std::string(charconv::shortestScientificFallback(buf, v));
}

/// The values where a fallback on printf goes wrong first: powers of two (the interval that
/// reads back is lopsided there), their neighbours, the ends of the range and the subnormals.
std::vector<float> hardValues() {
    std::vector<float> out = {0.0f, -0.0f, std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
                              std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::lowest(),
                              0.1f, 0.2f, 0.3f, 1.0f / 3.0f, 2.0f / 3.0f, 12.5f, 150.0f, 1e20f, 1e-5f, 9.999999e-5f};
    // 2^-149 is the smallest subnormal float and 2^127 the largest power of two a float holds, so
    // the loop covers the whole range of exponents. The lower neighbour of 2^-149 is zero.
    for (int e = -149; e <= 127; ++e) {
        const float p = std::ldexp(1.0f, e);
        for (float v : {p, std::nextafter(p, 0.0f), std::nextafter(p, std::numeric_limits<float>::infinity())}) {
            out.push_back(v);
            out.push_back(-v);
        }
    }
    for (int i = 0; i <= 20000; ++i) {
        out.push_back(static_cast<float>(i));
        out.push_back(static_cast<float>(i) * 0.01f);
        out.push_back(static_cast<float>(i) * 0.001f);
    }
    return out;
}

}  // namespace

// The save file and the dumps hold these texts: the fallback of the browser build must write
// exactly what the standard library writes.
TEST(CharConv, FallbackWritesTheStandardShortestTexts) {
    int mismatches = 0;
    auto check = [&](float v) {
        if (!std::isfinite(v)) return;
        const std::string want = standard(v), got = fallback(v);
        // The count rises only when the texts differ. The first ten are reported singly, the rest
        // only through the total.
        if (want != got && ++mismatches <= 10) ADD_FAILURE() << "bits " << std::hex << std::bit_cast<std::uint32_t>(v)
                                                           << ": std '" << want << "', fallback '" << got << "'";
    };
    for (float v : hardValues()) check(v);
    // The fixed seed gives the same patterns in each run; check drops the NaNs and infinities
    // among them.
    std::mt19937 random(7);
    for (int i = 0; i < 300000; ++i) check(fromBits(static_cast<std::uint32_t>(random())));
    EXPECT_EQ(mismatches, 0);
}

TEST(CharConv, FallbackReadsNumbersAsFromChars) {
    const char* cases[] = {"1",     "-2.5",   "1e5",    "1E-3",  ".5",     "5.",    "+1",    " 1",  "0x10",
                           "-0x1p3", "abc",   "",       "-",     "1e",     "1e+",   "inf",   "-infinity",
                           "nan",   "1e400",  "-1e400", "1e-400", "12abc", "4.9e-324", "-0", "0.000000001",
                           "3.40282347e+38", "1.5 ", "--1", "1..2", "e5"};
    for (const char* text : cases) {
        const char* end = text + std::strlen(text);
        // No case parses to -7, so it reveals whether a failed call wrote to its result.
        double want = -7, got = -7;
        auto s = std::from_chars(text, end, want);
        auto f = charconv::parseFallback(text, end, got);
        EXPECT_EQ(static_cast<int>(s.ec), static_cast<int>(f.ec)) << "'" << text << "'";
        EXPECT_EQ(s.ptr - text, f.ptr - text) << "'" << text << "'";
        if (s.ec == std::errc() && !std::isnan(want)) {
            // Comparing bits tells -0 from 0, which == does not.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(want), std::bit_cast<std::uint64_t>(got)) << "'" << text << "'";
        }
        if (s.ec == std::errc::result_out_of_range) {
            EXPECT_EQ(got, -7) << "left as it was: '" << text << "'";
        }
    }
}
