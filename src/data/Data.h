#pragma once
// The save file: Base64 of the UTF-8 JSON of one object, at the data folder's path text followed
// directly by the stored kind's name and "txt" (so "<folder>UserDatatxt", beside the folder).
#include <memory>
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
    template <class T>
    static void save(const T& t, What what);
    /// The stored object, or null when there is no file. A file that exists but cannot be read is
    /// moved aside ("<file>.corrupt-<time>"), one line is logged, and null is returned, so the game
    /// goes on as on a first start and the old file is kept for inspection.
    template <class T>
    static std::shared_ptr<T> load(What what);

private:
    /// Editors and other tools add a final newline or wrap Base64 in lines: ASCII white space
    /// carries nothing, so it is skipped when reading (writing stays one bare line).
    static std::string withoutSpaces(std::string_view text);
    static void setAside(const std::string& file, std::string_view why);
};

template <class T>
void Data::save(const T& t, What what) {
    const std::string json = t.toJson();   // already UTF-8
    std::string why;
    if (!engine::Files::writeAtomic(path(what), engine::Base64::encode(json), &why))
        engine::Log::info("save failed: " + path(what) + ": " + why);
}

template <class T>
std::shared_ptr<T> Data::load(What what) {
    const std::string file = path(what);
    if (!engine::Files::exists(file)) return nullptr;
    auto text = engine::Files::readText(file);
    if (!text) {
        setAside(file, "cannot be read");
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
