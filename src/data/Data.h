#pragma once
// The save file: Base64 of the UTF-8 JSON of one object, at the data folder's path text followed
// directly by the stored kind's name and "txt" (so "<folder>UserDatatxt", beside the folder).
#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/io/Base64.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Files.h"
#include "engine/io/Utf8.h"

class Data {
public:
    enum class What : int { UserData = 0, test = 1 };

    static std::string path(What what);                 // the file of `what`
    static std::string_view name(What what);            // "UserData", "test"
    /// Removes what an interrupted save of `what` left beside the file. At start, while this
    /// copy of the game holds the data folder.
    static void removeLeftovers(What what);

    /// Replaces the whole file. Written beside it first and renamed over, so it is never truncated.
    /// Skipped while the file is kept (see load).
    template <class T>
    static void save(const T& t, What what);
    /// The stored object, or null when there is no file or no save in it. A file read whole that
    /// is not a save (not Base64, not UTF-8, not of the stored shape, or far too large) is moved
    /// aside ("<file>.corrupt-<time>"), one line is logged, and the game goes on as on a first
    /// start, the old file kept for inspection. A file that cannot be read (no permission, an I/O
    /// error) may be a good save on a bad day: it is kept where it is, one line says so, and no
    /// save of this process writes over it; so is a path that leads to what is not a regular
    /// file (a device, a FIFO, a folder).
    template <class T>
    static std::shared_ptr<T> load(What what);
    static bool isKept(What what);                      // load could not read the file: saves are skipped

private:
    static constexpr std::size_t kMaxBytes = 1u << 20;   // a save is a few hundred bytes
    /// The files that load found there but could not read, by path (another data folder is
    /// another file): the one fact about the save that outlives a call.
    static std::set<std::string>& kept();
    /// Editors and other tools add a final newline or wrap Base64 in lines: ASCII white space
    /// carries nothing, so it is skipped when reading (writing stays one bare line).
    static std::string withoutSpaces(std::string_view text);
    static void setAside(const std::string& file, std::string_view why);
};

template <class T>
void Data::save(const T& t, What what) {
    if (isKept(what)) return;   // said once, when it could not be read
    const std::string json = t.toJson();   // already UTF-8
    std::string why;
    if (!engine::Files::writeAtomic(path(what), engine::Base64::encode(json), &why))
        engine::Log::error("save failed: " + path(what) + ": " + why);
}

template <class T>
std::shared_ptr<T> Data::load(What what) {
    const std::string file = path(what);
    kept().erase(file);
    if (engine::Files::isOtherThanFile(file)) {   // a device or a FIFO, maybe through a link: never a save to replace
        kept().insert(file);
        engine::Log::error("save file " + file + " is not a regular file; it is left as it is, and this game will not save over it");
        return nullptr;
    }
    if (!engine::Files::exists(file)) return nullptr;
    std::string why;
    auto text = engine::Files::readText(file, kMaxBytes, &why);
    if (!text && why.starts_with("larger than")) {
        setAside(file, "is " + why + ", not a save");
        return nullptr;
    }
    if (!text) {
        kept().insert(file);
        engine::Log::error("save file " + file + " cannot be read (" + why +
                          "); it is left as it is, and this game will not save over it");
        return nullptr;
    }
    auto bytes = engine::Base64::decode(withoutSpaces(*text));
    if (!bytes) {
        setAside(file, "is not Base64");
        return nullptr;
    }
    if (!engine::Utf8::isValid(*bytes)) {
        setAside(file, "is not UTF-8");
        return nullptr;
    }
    auto t = T::fromJson(engine::Utf8::withoutBom(*bytes));
    if (!t) setAside(file, "is not a saved " + std::string(name(what)));
    return t;
}
