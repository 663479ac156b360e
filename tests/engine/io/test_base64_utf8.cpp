/*
 * Checks Base64 and UTF-8 conversion against fixed byte strings, in both directions. Decoders
 * return an optional, so a refusal is an empty result to test for, and malformed input must give
 * that rather than a best effort. Encoding a code point list is the one lenient path shown here.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/io/Base64.h"
#include "engine/io/Utf8.h"

using namespace engine;

TEST(Base64, KnownVectorsEncodeAndDecode) {
    using namespace std::string_view_literals;
    // The sv suffix keeps the length of each literal. The last entry is three bytes ending in a
    // zero, which a conversion from a plain C string would cut to two.
    const std::pair<std::string_view, const char*> cases[] = {
        {""sv, ""},          {"f"sv, "Zg=="},         {"fo"sv, "Zm8="},         {"foo"sv, "Zm9v"},
        {"foob"sv, "Zm9vYg=="}, {"fooba"sv, "Zm9vYmE="}, {"foobar"sv, "Zm9vYmFy"}, {"\xff\xfe\x00"sv, "//4A"},
    };
    for (auto [bytes, coded] : cases) {
        EXPECT_EQ(Base64::encode(bytes), coded);
        auto back = Base64::decode(coded);
        ASSERT_TRUE(back) << coded;
        EXPECT_EQ(*back, bytes);
    }
}

TEST(Base64, AllByteValuesRoundTrip) {
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    // Lengths 0, 37, 74 and so on leave remainders 0, 1 and 2 modulo 3 in turn, so each padding
    // form is met.
    for (std::size_t n = 0; n <= all.size(); n += 37) {
        auto s = all.substr(0, n);
        EXPECT_EQ(Base64::decode(Base64::encode(s)), s);
    }
}

TEST(Base64, StrictDecodeRejectsAnythingMalformed) {
    // "Zh==" and "Zm9=" have the right shape but carry non-zero bits that no output byte holds;
    // accepting them would let two texts decode to the same bytes.
    const char* bad[] = {"Zg=", "Zg", "Z===", "Zm9v\n", "Zm9v YmFy", "Zm=v", "Zg==Zg==", "Zh==", "Zm9=", "****",
                         "Zm9vYmFy="};
    for (const char* b : bad) EXPECT_FALSE(Base64::decode(b)) << b;
}

TEST(Utf8, ValidationFollowsTheStandard) {
    EXPECT_TRUE(Utf8::isValid(""));
    EXPECT_TRUE(Utf8::isValid("plain ascii"));
    EXPECT_TRUE(Utf8::isValid("戦士 전사 \xF0\x9F\x98\x80"));
    const char* bad[] = {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80", "\xE6\x88",
                         "\xFF", "a\xC3"};
    for (const char* b : bad) EXPECT_FALSE(Utf8::isValid(b)) << "bytes of length " << std::strlen(b);
}

TEST(Utf8, DecodeAndEncodeAreInverse) {
    std::string s = "A\xC3\xA9戦\xF0\x9F\x98\x80";
    auto cps = Utf8::decode(s);
    ASSERT_TRUE(cps);
    EXPECT_EQ(*cps, (std::u32string{U'A', U'\u00E9', U'\u6226', U'\U0001F600'}));
    EXPECT_EQ(Utf8::encode(*cps), s);
    EXPECT_FALSE(Utf8::decode("\xC0\xAF"));
    // A lone surrogate has no UTF-8 form, so encode writes the replacement character U+FFFD in its
    // place.
    EXPECT_EQ(Utf8::encode(std::u32string{char32_t{0xD800}}), "\xEF\xBF\xBD");
    EXPECT_EQ(Utf8::withoutBom("\xEF\xBB\xBF{}"), "{}");
    EXPECT_EQ(Utf8::withoutBom("{}"), "{}");
}
