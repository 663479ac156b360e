#pragma once
// Reads the authored tables from the assets folder into the game database. Each table is one
// JSON file named after its field of DB (assets/tables/heroDatas.json, ...): an array of rows
// with the records' field names; enumerations by name ("Warrior") or by number (0).
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

class DB;

/// A content file that is missing or malformed. what() is one line naming the file and the field.
class ContentError : public std::runtime_error {
public:
    ContentError(const std::string& file, const std::string& field, const std::string& problem);
};

namespace Content {

std::string defaultAssetsDir();                                // HORDELINE_ASSETS_DIR, fixed at build time
void load(DB& db, const std::string& assetsDir);               // every table; throws ContentError
/// The largest content file read: far above any authored file, far below the memory of a phone.
constexpr std::size_t kMaxFileBytes = 16u << 20;
/// A content file's whole text, checked to be there, within kMaxFileBytes and UTF-8; throws ContentError.
std::string readText(const std::string& file);
/// A content file parsed as JSON (readText, then the parse); throws ContentError.
nlohmann::json readJson(const std::string& file);

}  // namespace Content
