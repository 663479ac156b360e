#pragma once
// A font asset, found by its asset name ("BMJUA_ttf", "Arial"); the file is a TrueType font.
#include <string>

namespace engine {

struct Font {
    std::string name;   // asset name that texts ask for
    std::string path;   // TrueType file on disk
};

}  // namespace engine
