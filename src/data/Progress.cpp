/*
 * Keeps the levels of bought upgrades in a JSON file and moves gold between them and the user's
 * save. buy and refundAll only work out the new levels and gold; commit does the writing, leaving
 * a note in move_ between its two stores. load reads the file back through fromJson and hands a
 * leftover note to settle, so it needs a user whose save has already been read. Once kept_ is set,
 * commit refuses, which stops purchases and refunds alike.
 */
#include "data/Progress.h"

#include <nlohmann/json.hpp>

#include "data/Data.h"
#include "data/EnumNames.h"
#include "data/UserData.h"
#include "engine/core/Log.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Files.h"
#include "engine/io/NumberFormat.h"

using nlohmann::json;

namespace {

constexpr std::size_t kMaxBytes = 64u << 10;   // a few hundred bytes in use

// `levels` needs an entry for every kind enumCount reports, because the index is not checked.
json levelsJson(const std::vector<int>& levels) {
    json j = json::object();
    for (int i = 0; i < enumCount<Boost::Kind>(); ++i)
        j[std::string(enumName(static_cast<Boost::Kind>(i)))] = levels[static_cast<std::size_t>(i)];
    return j;
}

/// Levels by kind name; an unknown name is ignored (a kind a later version added), a level that
/// is not a small whole number makes the file unreadable.
std::optional<std::vector<int>> levelsFrom(const json& j) {
    if (!j.is_object()) return std::nullopt;
    // Kinds the file does not mention stay at 0.
    std::vector<int> levels(static_cast<std::size_t>(enumCount<Boost::Kind>()), 0);
    for (const auto& [name, value] : j.items()) {
        // The type test comes first because get would throw on a string. The range holds for
        // unknown names too: 1000 passes, 1001 rejects the whole file.
        if (!value.is_number_integer() || value.get<long long>() < 0 || value.get<long long>() > 1000)
            return std::nullopt;
        if (auto kind = enumFromName<Boost::Kind>(name))
            levels[static_cast<std::size_t>(*kind)] = static_cast<int>(value.get<long long>());
    }
    return levels;
}

// None when `j` is no object, since contains is then false. The negated range test also turns NaN
// away, and the bounds lie just inside float's range, so the cast cannot overflow.
std::optional<float> goldFrom(const json& j, const char* key) {
    if (!j.contains(key) || !j[key].is_number()) return std::nullopt;
    const double g = j[key].get<double>();
    if (!(g >= -3.4e38 && g <= 3.4e38)) return std::nullopt;
    return static_cast<float>(g);
}

void setAside(const std::string& file, std::string_view why) {
    std::string suffix = ".corrupt-" + engine::Files::timestamp();
    // A name already taken gets "-2", then "-3" and so on, so an earlier set-aside file is not
    // overwritten.
    for (int n = 2; engine::Files::exists(file + suffix); ++n)
        suffix = ".corrupt-" + engine::Files::timestamp() + "-" + std::to_string(n);
    auto moved = engine::Files::moveAside(file, suffix);
    engine::Log::error("upgrades file " + file + " " + std::string(why) +
                      (moved ? "; kept as " + *moved + ", starting with none bought"
                             : " and could not be moved aside; starting with none bought"));
}

}  // namespace

Progress::Progress() : levels(static_cast<std::size_t>(enumCount<Boost::Kind>()), 0) {}

std::string Progress::path() { return engine::DataFolder::path() + "Progress.json"; }

int Progress::level(Boost::Kind kind) const {
    // A negative kind turns into a huge index here and so reads as level 0.
    const auto i = static_cast<std::size_t>(kind);
    return i < levels.size() ? levels[i] : 0;
}

// With prices 100, 200, 300, level 2 counts 100 + 200 = 300. Levels beyond the row's maxLevel add
// nothing, nor do kinds without a row.
float Progress::spent(const std::vector<UpgradeData>& table) const {
    float sum = 0;
    for (const UpgradeData& row : table)
        for (int l = 0; l < level(row.name) && l < row.maxLevel(); ++l) sum += static_cast<float>(row.prices[static_cast<std::size_t>(l)]);
    return sum;
}

std::string Progress::toJson() const {
    json j = {{"upgrades", levelsJson(levels)}};
    if (move_)
        j["move"] = {{"goldBefore", move_->goldBefore}, {"goldAfter", move_->goldAfter},
                     {"upgrades", levelsJson(move_->levelsBefore)}};
    return j.dump();
}

std::shared_ptr<Progress> Progress::fromJson(std::string_view text) {
    // With exceptions off, malformed text gives a discarded value, which is no object and so ends
    // as null.
    const json j = json::parse(text, nullptr, false);
    if (!j.is_object() || !j.contains("upgrades")) return nullptr;
    auto p = std::make_shared<Progress>();
    auto levels = levelsFrom(j["upgrades"]);
    if (!levels) return nullptr;
    p->levels = *levels;
    if (j.contains("move")) {
        const json& m = j["move"];
        auto before = goldFrom(m, "goldBefore"), after = goldFrom(m, "goldAfter");
        auto was = m.is_object() && m.contains("upgrades") ? levelsFrom(m["upgrades"]) : std::nullopt;
        // A damaged note rejects the whole file, since levels without it could not be matched to
        // the gold.
        if (!before || !after || !was) return nullptr;
        p->move_ = Move{*before, *after, *was};
    }
    return p;
}

bool Progress::store() const {
    std::string why;
    if (engine::Files::writeAtomic(path(), toJson(), &why)) return true;
    engine::Log::error("upgrades not saved: " + path() + ": " + why);
    return false;
}

bool Progress::commit(std::vector<int> newLevels, float gold, UserData& user) {
    if (kept_ || Data::isKept(Data::What::UserData)) return false;
    // Copied before anything changes, so a failed first store puts both the levels and move_ back
    // and leaves the user's gold untouched.
    const Progress before = *this;
    move_ = Move{user.gold, gold, levels};
    levels = std::move(newLevels);
    if (!store()) {
        *this = before;
        return false;
    }
    user.gold = gold;
    Data::save(user, Data::What::UserData);
    move_.reset();
    store();   // missed, the next start finds the note and the save's new gold: nothing to do
    return true;
}

bool Progress::buy(const UpgradeData& row, UserData& user) {
    const int now = level(row.name);
    if (now >= row.maxLevel()) return false;
    // The level owned is the index of the next price: at level 0 the cost is prices[0].
    const auto price = static_cast<float>(row.prices[static_cast<std::size_t>(now)]);
    if (!(user.gold >= price)) return false;
    std::vector<int> next = levels;
    next[static_cast<std::size_t>(row.name)] = now + 1;
    return commit(std::move(next), user.gold - price, user);
}

float Progress::refundAll(const std::vector<UpgradeData>& table, UserData& user) {
    const float back = spent(table);
    // With nothing to give back the levels are left alone and no file is written.
    if (!(back > 0)) return 0;
    return commit(std::vector<int>(levels.size(), 0), user.gold + back, user) ? back : 0;
}

void Progress::settle(UserData& user) {
    if (!move_) return;
    // Exact comparison works on the note's side because JSON holds the floats as doubles, which
    // convert back unchanged. For a note of 500 to 380, a save at 500 becomes 380, one at 380
    // needs nothing, and one at 450 is only logged. Equal before and after need no save either.
    if (user.gold == move_->goldBefore && user.gold != move_->goldAfter) {
        user.gold = move_->goldAfter;
        Data::save(user, Data::What::UserData);
        engine::Log::info("an interrupted purchase of upgrades was finished: gold " +
                          engine::NumberFormat::general(move_->goldAfter));
    } else if (user.gold != move_->goldAfter) {
        // The save changed under the note (set aside, or replaced by hand): the levels stand.
        engine::Log::error("an interrupted purchase of upgrades does not match the save's gold; the levels stand");
    }
    // Cleared in every case, or a later start could apply the note to gold that happens to equal
    // goldBefore.
    move_.reset();
    store();
}

std::shared_ptr<Progress> Progress::load(UserData& user) {
    const std::string file = path();
    if (int n = engine::Files::removeStaleTemporaries(file); n > 0)
        engine::Log::info("removed " + std::to_string(n) + " unfinished upgrades file(s) beside " + file);
    if (!engine::Files::exists(file)) return std::make_shared<Progress>();
    std::string why;
    auto text = engine::Files::readText(file, kMaxBytes, &why);
    // The size case is recognised by the wording of readText's message; if that changes, oversized
    // files take the unreadable branch below.
    if (!text && why.starts_with("larger than")) {
        setAside(file, "is " + why + ", not an upgrades file");
        return std::make_shared<Progress>();
    }
    if (!text) {
        engine::Log::error("upgrades file " + file + " cannot be read (" + why +
                          "); it is left as it is, and nothing is bought or refunded until it can");
        auto none = std::make_shared<Progress>();
        // The levels show as 0 here, so a store would replace the real ones on disk.
        none->kept_ = true;
        return none;
    }
    auto p = fromJson(*text);
    if (!p) {
        setAside(file, "is not an upgrades file");
        return std::make_shared<Progress>();
    }
    if (Data::isKept(Data::What::UserData)) {
        // The save could not be read: a note is settled only against the save's real gold, on a
        // later start, and nothing is bought meanwhile.
        p->kept_ = true;
        return p;
    }
    p->settle(user);
    return p;
}
