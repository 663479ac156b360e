#pragma once
// A font asset, found by its asset name ("BMJUA_ttf", "Arial"); the file is a TrueType font.
#include <memory>
#include <string>

namespace engine {

class FontFace;

struct Font {
    std::string name;   // asset name that texts ask for
    std::string path;   // TrueType file on disk

    /// The loaded face. A FontLibrary loads it up front (and fails loudly); a Font made by hand
    /// opens its file on first use, and when it cannot, logs one line and draws nothing.
    FontFace* face() const;
    mutable std::shared_ptr<FontFace> loaded{}; // set by FontLibrary::load, or by face() on first use
    mutable bool openTried = false;             // face() tries the file once (public: Font stays an aggregate)
};

}  // namespace engine
