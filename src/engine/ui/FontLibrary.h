#pragma once
// The fonts of the game by asset name. Each name maps to one or more TrueType files, tried in
// order (a regular cut, then a bold one), so a machine with only one of them still draws.
// Every loaded face falls back on the others for characters it lacks (a Korean player name in a
// Japanese font), in the order they were loaded.
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ui/Font.h"

namespace engine {

/// A font that cannot be loaded; what() is one line naming the font and the file.
struct FontError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class FontLibrary {
public:
    /// Loads the first readable file of `paths` under `name`; throws FontError if none is.
    const Font& load(const std::string& name, const std::vector<std::string>& paths);
    const Font* find(const std::string& name) const;    // null when not loaded
    const Font& get(const std::string& name) const;     // throws FontError when not loaded
    const std::deque<Font>& fonts() const { return fonts_; }

private:
    std::deque<Font> fonts_;                            // stable addresses for Text::font
};

}  // namespace engine
