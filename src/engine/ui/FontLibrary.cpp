/*
 * Opens fonts up front or on first use and links the loaded faces together, so a character missing
 * from one can be looked up in the others.
 */
#include "engine/ui/FontLibrary.h"

#include "engine/core/Log.h"
#include "engine/ui/FontFace.h"

namespace engine {

FontFace* Font::face() const {
    // The flag is set before the attempt, so a file that cannot be opened is tried and logged
    // once, not on every call.
    if (!loaded && !openTried) {
        openTried = true;
        std::string error;
        auto opened = FontFace::open(name, path, error);
        if (opened)
            loaded = std::move(opened);
        else
            Log::error(error);
    }
    return loaded.get();
}

const Font& FontLibrary::load(const std::string& name, const std::vector<std::string>& paths) {
    if (paths.empty()) throw FontError("font \"" + name + "\": no file given");
    // Loaded once: texts hold pointers into its glyph pages.
    if (const Font* existing = find(name)) return *existing;
    std::string firstError;
    for (const auto& path : paths) {
        std::string error;
        auto face = FontFace::open(name, path, error);
        if (!face) {
            // When every path fails, the exception carries the reason for the first one.
            if (firstError.empty()) firstError = error;
            continue;
        }
        // An entry is added only once its face is open, because the loop below dereferences
        // `loaded` of every font.
        Font* font = &fonts_.emplace_back();
        font->name = name;
        font->path = path;
        font->loaded = std::move(face);
        // Each face falls back on every other, in load order.
        for (auto& f : fonts_) {
            // Rebuilt in full on each load: after A, B and C, A holds B, C and B holds A, C.
            f.loaded->fallbacks.clear();
            for (auto& other : fonts_)
                if (&other != &f) f.loaded->fallbacks.push_back(other.loaded.get());
        }
        return *font;
    }
    throw FontError(firstError);
}

const Font* FontLibrary::find(const std::string& name) const {
    for (auto& f : fonts_)
        if (f.name == name) return &f;
    return nullptr;
}

const Font& FontLibrary::get(const std::string& name) const {
    if (const Font* f = find(name)) return *f;
    throw FontError("font \"" + name + "\" is not loaded");
}

}  // namespace engine
