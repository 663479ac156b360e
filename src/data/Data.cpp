/*
 * Supplies what the load and save templates share: the file's path, the cleaning of its text
 * before decoding, and two outcomes for a file load cannot use, remembered by path or moved aside.
 */
#include "data/Data.h"

#include "data/EnumNames.h"

std::string_view Data::name(What what) { return enumName(what); }

std::string Data::path(What what) { return engine::DataFolder::path() + std::string(name(what)) + "txt"; }

void Data::removeLeftovers(What what) {
    if (int n = engine::Files::removeStaleTemporaries(path(what)); n > 0)
        engine::Log::info("removed " + std::to_string(n) + " unfinished save file(s) beside " + path(what));
}

std::string Data::withoutSpaces(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // An explicit list rather than isspace, which depends on the locale and is undefined for
    // negative chars; "QU\r\nJD" becomes "QUJD".
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\v' && c != '\f' && c != '\r') out += c;
    return out;
}

bool Data::isKept(What what) { return kept().count(path(what)) > 0; }

// Built on first use and returned by reference, so load's inserts and erases are what isKept sees.
std::set<std::string>& Data::kept() {
    static std::set<std::string> files;
    return files;
}

// Leaves kept() alone, so later saves may write to this path.
void Data::setAside(const std::string& file, std::string_view why) {
    auto moved = engine::Files::keepCorrupt(file);
    if (moved)
        engine::Log::error("save file " + file + " " + std::string(why) + "; kept as " + *moved + ", starting fresh");
    else
        engine::Log::error("save file " + file + " " + std::string(why) +
                          " and could not be moved aside; starting fresh");
}
