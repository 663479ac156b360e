/*
 * Translates between keys and their names through one table indexed by the Key's value. A new Key
 * therefore needs its name at the same place in kNames: one left out still compiles, but shifts
 * the names after it and leaves the last entry empty.
 */
#include "engine/input/Keys.h"

#include <array>
#include <cctype>
#include <string>

namespace engine {
namespace {

// In the order of Key.
constexpr std::array<std::string_view, static_cast<int>(Key::Count)> kNames{
    "space",
    "left",
    "right",
    "up",
    "down",
    "escape",
    "enter",
    "tab",
    "backspace",
    "lshift",
    "rshift",
    "lctrl",
    "rctrl",
    "a",
    "b",
    "c",
    "d",
    "e",
    "f",
    "g",
    "h",
    "i",
    "j",
    "k",
    "l",
    "m",
    "n",
    "o",
    "p",
    "q",
    "r",
    "s",
    "t",
    "u",
    "v",
    "w",
    "x",
    "y",
    "z",
    "0",
    "1",
    "2",
    "3",
    "4",
    "5",
    "6",
    "7",
    "8",
    "9",
    "comma",
    "period",
    "slash",
    "semicolon",
    "minus",
    "equals",
    "f1",
    "f2",
    "f3",
    "f4",
    "f5",
    "f6",
    "f7",
    "f8",
    "f9",
    "f10",
    "f11",
    "f12",
    "padsouth",
    "padeast",
    "padwest",
    "padnorth",
    "padstart",
    "padback",
    "padlb",
    "padrb",
    "padup",
    "paddown",
    "padleft",
    "padright",
};

}  // namespace

// Lowers a copy and searches the table, whose index is the key: "LEFT" becomes "left", found at 1,
// Key::Left. An unknown name leaves `out` as it was.
bool keyFromName(std::string_view name, Key& out) {
    std::string lower(name);
    // tolower is undefined for a negative char, hence the cast to unsigned first.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == lower) {
            out = static_cast<Key>(i);
            return true;
        }
    return false;
}

std::string_view keyName(Key key) {
    // Unsigned, so a negative value turns huge and fails the same range test as Count.
    const auto i = static_cast<std::size_t>(key);
    return i < kNames.size() ? kNames[i] : "?";
}

std::string keyNames() {
    std::string out;
    for (std::string_view n : kNames) {
        if (!out.empty()) out += ", ";
        out += n;
    }
    return out;
}

}  // namespace engine
