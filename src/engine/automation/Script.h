#pragma once
// Input scripts for headless runs and replays: one action per line, `at SECONDS ACTION`.
//
//   at 0.5 tap 960 540            down and up at a window pixel (origin bottom left, on the canvas)
//   at 1   down 300 300           the pointer goes down ...
//   at 1.2 drag 420 300           ... moves while held ...
//   at 2   up 420 300             ... and is released
//   at 3   key space              a key goes down and up (space left right up down w a s d
//                                 escape enter f11)
//   at 3   keydown w              a key goes down ...
//   at 3.5 keyup w                ... and up again
//   at 4   call Shop.buy 1            a published operation, with an integer
//   at 4   call Menu.select Menu.startButton   ... or the object a field references
//   at 9   dump out/state.json    the application writes a state dump there
//
// A recorded session (--record) also holds its seed and every frame, so it plays again on the
// same frames; a pointer other than the mouse (a finger) is named after the position:
//
//   seed 7                        the random source's seed: one line, before any `at`
//   with hero Warrior             what else shaped the session (the content's hash, the game's
//                                 options): one word each, before any `at`; a replay must agree
//   at 0.0166667 frame 0.016667   the frame that brings game time to 0.0166667 lasts 0.016667 s
//   at 0.0166667 down 300 300 2   pointer 2 goes down
//
// Blank lines and `#` comments (whole lines, or from a word that starts with `#`) are skipped;
// times never decrease from one line to the next.
///
/// A script only feeds input, calls operations the scene already publishes and names dump
/// files: no line can run anything else.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace engine {

/// A script that cannot be read or has a bad line. what() is one line, "FILE:LINE: what is wrong"
/// ("FILE: ..." when no line is to blame), ready to print before exiting with status 2.
class ScriptError : public std::runtime_error {
public:
    ScriptError(std::string file, int line, const std::string& message);
    const std::string& file() const { return file_; }
    int line() const { return line_; }              // 1-based; 0 for the whole file
    const std::string& message() const { return message_; }

private:
    std::string file_;
    int line_;
    std::string message_;
};

struct ScriptAction {
    enum class Type { Tap, Down, Drag, Up, Key, KeyDown, KeyUp, Stick, Call, Dump, Frame };
    enum class Arg { None, Int, Ref };

    int line = 0;                  // where it came from, for run-time errors
    double time = 0;               // game seconds
    Type type = Type::Tap;
    Vector2 position{};            // Tap, Down, Drag, Up: window pixels, origin bottom left; Stick: its direction
    int pointer = 0;               // Tap, Down, Drag, Up: 0 the mouse, fingers their own
    Key key = Key::Space;          // Key, KeyDown, KeyUp
    std::string component;         // Call: "Shop"
    std::string operation;         // Call: "buy"
    Arg arg = Arg::None;           // Call
    int intArg = 0;                // Arg::Int
    std::string refComponent;      // Arg::Ref: "Menu"
    std::string refField;          // Arg::Ref: "startButton"
    std::string file;              // Dump
    float frameLength = 0;         // Frame (kept in Script::frames, never among the actions)
};

/// What shapes a session besides its seed, as one-word keys and values ("hero" "Warrior").
using SessionSettings = std::vector<std::pair<std::string, std::string>>;

struct Script {
    std::string file;                      // as named to the parser, for messages
    std::vector<ScriptAction> actions;     // in time order
    std::optional<std::uint64_t> seed;     // a recorded session's seed
    SessionSettings settings;              // a recorded session's "with KEY VALUE" lines, in order
    std::vector<float> frames;             // a recorded session's frame lengths, in order; empty: any frames
};

constexpr std::size_t kMaxScriptBytes = 64u << 20;                    // hours of recorded play
Script parseScript(std::string_view text, const std::string& file);   // throws ScriptError
Script loadScript(const std::string& path);                           // reads and parses; throws ScriptError

}  // namespace engine
