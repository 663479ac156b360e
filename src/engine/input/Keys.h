#pragma once
// The keys the game can read: the keyboard's (every one a player may bind) and a gamepad's
// buttons, which arrive as keys of their own so that scripts, the recorder and the frame rules
// of presses treat them alike.
#include <string>
#include <string_view>

namespace engine {

enum class Key {
    // Keyboard
    Space, Left, Right, Up, Down, Escape, Enter, Tab, Backspace, LeftShift, RightShift, LeftCtrl, RightCtrl,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Comma, Period, Slash, Semicolon, Minus, Equals,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    // Gamepad buttons, by place (south is A on one maker's pads and cross on another's)
    PadSouth, PadEast, PadWest, PadNorth, PadStart, PadBack, PadLeftShoulder, PadRightShoulder,
    PadUp, PadDown, PadLeft, PadRight,
    Count
};

constexpr bool isPadKey(Key k) { return k >= Key::PadSouth && k < Key::Count; }

bool keyFromName(std::string_view name, Key& out);   // "space" -> Key::Space, any case
std::string_view keyName(Key key);                   // Key::Space -> "space"; "?" for Count
std::string keyNames();                              // every name, comma separated, for messages

}  // namespace engine
