#pragma once
// What the service accepts from a caller. Each check returns why a value is refused, in words
// for the caller, or an empty text when it is good.
#include <cstdint>
#include <string>

namespace backend::Validation {

inline constexpr std::size_t maxBodyBytes = 4096;   // every request body; more is refused unread
inline constexpr int maxNameChars = 32;              // user and display names, in characters
inline constexpr int maxPageSize = 100;              // leaderboard entries per request

std::string email(const std::string& s);          // local@domain, at most 254 bytes
std::string password(const std::string& s);       // 8 to 128 bytes, no NUL
/// 1 to 32 printable UTF-8 characters, no outer spaces, at most two combining marks in a row
/// (the rules the game's settings panel checks too: src/online/NameRules.h)
std::string name(const std::string& s);
std::string statistic(const std::string& s);      // a statistic this service keeps ("score")
std::string lowerAscii(std::string s);            // e-mails are compared without case

}  // namespace backend::Validation
