#pragma once
// Reads the authored tables from the assets folder into the game database. Each table is one
// JSON file named after its field of DB (assets/tables/heroDatas.json, ...): an array of rows
// with the records' field names; enumerations by name ("Warrior") or by number (0). Every file
// goes through the engine's JsonReader; the game's own kinds of values are read here.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "data/EnumNames.h"
#include "engine/io/JsonReader.h"

class DB;
struct StatInSkill;
struct TransString;
namespace online {
struct OnlineSettings;
}

/// A content file that is missing or malformed. what() is one line naming the file and the field.
using ContentError = engine::JsonError;

namespace Content {

std::string defaultAssetsDir();                                // HORDELINE_ASSETS_DIR, fixed at build time
void load(DB& db, const std::string& assetsDir);               // every table; throws ContentError
/// Every reference between the loaded tables (a look row for each hero, monster, pickup and
/// card, a hero's unique skill, a card's stats), a roster and a first stage to play. A fault is
/// one ContentError naming the file, the row and the field. Part of load.
void checkLinks(const DB& db, const std::string& assetsDir);
/// The heroes' names in roster order, from the hero table alone: what --hero may name. Throws ContentError.
std::vector<std::string> heroNames(const std::string& assetsDir);
/// The online settings (assets/online.json): the sign-in's e-mail domain and test account, and
/// the back end's address (empty: the one inside the game). Throws ContentError.
online::OnlineSettings loadOnline(const std::string& assetsDir);
/// A digest of every file under the assets folder (names and bytes; 64-bit FNV-1a, 16 hex
/// digits): what a recorded session was played on. Not for security.
std::string contentHash(const std::string& assetsDir);

}  // namespace Content

// The game's values in content files, for JsonReader (found by argument-dependent lookup).

/// An enumeration by its name ("Warrior") or by its number (0).
template <class E>
    requires std::is_enum_v<E>
void readJson(const engine::JsonValue& v, E& out) {
    if (v.j.is_string()) {
        auto e = enumFromName<E>(v.j.get<std::string>());
        if (!e) v.fail("unknown name \"" + v.j.get<std::string>() + "\"");
        out = *e;
        return;
    }
    int n = 0;
    engine::readJson(v, n);
    if (n < 0 || n >= enumCount<E>()) v.fail("no value " + std::to_string(n));
    out = static_cast<E>(n);
}

void readJson(const engine::JsonValue& v, std::shared_ptr<TransString>& out);               // {usa, japan, korea[, name]}
void readJson(const engine::JsonValue& v, std::shared_ptr<std::vector<StatInSkill>>& out);  // [{name, rate, sign}]
