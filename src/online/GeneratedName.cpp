/*
 * Hashes the player id once and cuts the hash into two word picks and a number, so equal ids give
 * equal names.
 */
#include "online/GeneratedName.h"

#include <array>
#include <cstdint>

namespace online {
namespace {

constexpr std::array<const char*, 16> kFirst = {"Swift", "Brave", "Quiet", "Bold",  "Lucky", "Iron", "Amber", "Silver",
                                               "Wild",  "Calm",  "Keen",  "Stout", "Grim",  "Merry", "Red",  "Pale"};
constexpr std::array<const char*, 16> kSecond = {"Fox",  "Wolf", "Hawk",  "Bear",  "Lynx", "Crow", "Stag", "Otter",
                                                "Boar", "Hare", "Raven", "Viper", "Moth", "Owl",  "Newt", "Ram"};

/// FNV-1a: any id, hex or not, spreads over the words.
std::uint32_t mix(const std::string& s) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

}  // namespace

std::string generatedName(const std::string& playerId) {
    const std::uint32_t h = mix(playerId);
    // The low four bits pick the first word, the next four the second, the rest a number from 10
    // to 99: a hash of 0x1234 gives "Lucky Bear 28".
    return std::string(kFirst[h % kFirst.size()]) + " " + kSecond[(h >> 4) % kSecond.size()] + " " +
           std::to_string(10 + (h >> 8) % 90);
}

}  // namespace online
