#pragma once
// UTF-8 checks and conversions. Texts in the engine are UTF-8 std::strings throughout.
#include <optional>
#include <string>
#include <string_view>

namespace engine::Utf8 {

bool isValid(std::string_view bytes);                                // well-formed: no overlongs, surrogates or > U+10FFFF
std::optional<std::u32string> decode(std::string_view bytes);        // code points; none if not valid
std::string encode(std::u32string_view codePoints);                  // invalid code points become U+FFFD
void append(std::string& out, char32_t codePoint);                   // one code point, as encode does
std::string_view withoutBom(std::string_view bytes);                 // drops a leading EF BB BF

}  // namespace engine::Utf8
