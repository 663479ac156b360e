#pragma once
// Base64 with the standard alphabet and "=" padding, no line breaks.
#include <optional>
#include <string>
#include <string_view>

namespace engine::Base64 {

std::string encode(std::string_view bytes);
/// Strict: the length must be a multiple of 4, only alphabet characters, padding only at the end,
/// and the unused bits of the last group zero. Anything else is none, never a partial result.
std::optional<std::string> decode(std::string_view text);

}  // namespace engine::Base64
