/*
 * Pins the exact text that floats turn into, in a JSON style and a general style, and the compact
 * output of the JSON writer. The JSON style keeps enough digits to read back the same float and
 * marks whole numbers with ".0", while the general style rounds to seven significant digits. Both
 * switch to an exponent for very large and very small values.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/io/JsonWriter.h"
#include "engine/io/NumberFormat.h"

using namespace engine;

namespace {
struct Case {
    float value;
    const char* text;
};
}  // namespace

TEST(NumberFormat, JsonFloatIsShortestRoundTripWithPointZeroWhenWhole) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {0.0f, "0.0"},
        {-0.0f, "-0.0"},
        {150.0f, "150.0"},
        {100.0f, "100.0"},
        {12.5f, "12.5"},
        {1.5f, "1.5"},
        {0.1f, "0.1"},
        {1.0f / 3.0f, "0.33333334"},
        {-2.75f, "-2.75"},
        {1e20f, "1E+20"},
        {1e9f, "1E+09"},                      // one digit, ten integer digits: past max(1, 9)
        {123456789.0f, "123456790.0"},       // 8 digits, 9 integer digits: still plain
        {1234567890.0f, "1.234568E+09"},
        {16777216.0f, "16777216.0"},
        {0.0001f, "0.0001"},
        {0.00012345f, "0.00012345"},
        {0.00001f, "1E-05"},
        {1.5e-7f, "1.5E-07"},
        {std::numeric_limits<float>::max(), "3.4028235E+38"},
        {std::numeric_limits<float>::denorm_min(), "1E-45"},
        {nan, "NaN"},
        {inf, "Infinity"},
        {-inf, "-Infinity"},
    };
    // Comparing texts tells apart what float comparison cannot: 0.0 equals -0.0, and NaN does not
    // equal itself.
    for (const auto& c : cases) EXPECT_EQ(NumberFormat::jsonFloat(c.value), c.text) << "value " << c.value;
}

TEST(NumberFormat, RoundTripTextReadsBackToTheSameFloat) {
    // Every 4099th bit pattern of the positive finite floats.
    for (std::uint32_t bits = 1; bits < 0x7F800000u; bits += 4099u * 97u) {
        // The loop steps by 4099 × 97 = 397,603 bit patterns, so about 5,400 floats are tried,
        // beginning with the smallest denormal.
        float f;
        // Copying the bytes reinterprets the bits without breaking the aliasing rules, as a
        // pointer cast would.
        std::memcpy(&f, &bits, sizeof f);
        std::string s = NumberFormat::roundTrip(f);
        EXPECT_EQ(std::strtof(s.c_str(), nullptr), f) << s;
    }
}

TEST(NumberFormat, GeneralHasSevenSignificantDigitsAndNoTrailingZeros) {
    // Seven integer digits stay plain, as in 9999999, and an eighth brings the exponent: 10000000
    // becomes 1E+07. Unlike the JSON style, negative zero loses its sign here.
    const Case cases[] = {
        {0.1f * 100.0f, "10"},
        {0.15f * 100.0f, "15"},
        {0.125f * 100.0f, "12.5"},
        {(1.0f / 3.0f) * 100.0f, "33.33334"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {-2.5f, "-2.5"},
        {1234.5678f, "1234.568"},
        {9999999.0f, "9999999"},
        {10000000.0f, "1E+07"},
        {12345678.0f, "1.234568E+07"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {250.0f, "250"},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberFormat::general(c.value), c.text) << "value " << c.value;
}

TEST(JsonWriter, CompactMembersInOrderWithEscapes) {
    JsonWriter w;
    w.beginObject().key("b").value(1).key("a").beginArray().value(true).value(0.5f).value(2.0f).endArray();
    w.key("s").value("q\"\\\n\x01é").key("e").beginObject().endObject().endObject();
    EXPECT_EQ(w.text(), "{\"b\":1,\"a\":[true,0.5,2.0],\"s\":\"q\\\"\\\\\\n\\u0001é\",\"e\":{}}");
}
