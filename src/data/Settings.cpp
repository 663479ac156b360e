/*
 * Turns the player's settings into JSON text and back, checking the values it knows on the way in,
 * and guards the file they live in. SettingsFile::load hands the file's text to
 * Settings::fromJson, where take runs a checker on each field, so a bad value leaves that field at
 * its default. Keys need a second pass, because they must also differ from one another. load and
 * save share the set behind kept: save skips a path that load put there until a later load clears
 * it.
 */
#include "data/Settings.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "data/DB.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Files.h"

namespace {

using engine::Key;
using nlohmann::json;

// Indexed by Action, so the order must match the enum. These are also the member names under
// "keys" in the file: renaming one leaves a binding stored under the old name unread.
constexpr std::array<std::string_view, Settings::kActions> kActionNames{
    "moveUp", "moveDown", "moveLeft", "moveRight", "skill", "pause", "reroll", "skip"};
constexpr std::size_t kMaxBytes = 64u << 10;   // a settings file is a few hundred bytes

/// Reads one field of `from` into `out` when it holds a usable value; else notes why in `faults`.
template <class T, class Check>
void take(const json& from, std::string_view where, const char* name, T& out, Check usable, std::string* faults) {
    const auto it = from.find(name);
    // A missing field is no fault: the default already in `out` stays and nothing is noted.
    if (it == from.end()) return;
    if (std::optional<T> v = usable(*it)) {
        out = *v;
        return;
    }
    if (faults) *faults += std::string(faults->empty() ? "" : "; ") + std::string(where) + name + " is not usable";
}

// Only JSON integers pass, so 50.0 and "50" are refused. The range is tested on the long long,
// since narrowing first could turn 4294967346 into 50.
std::optional<int> percent(const json& v) {
    if (!v.is_number_integer()) return std::nullopt;
    const auto n = v.get<long long>();
    return n >= 0 && n <= 100 ? std::optional<int>(static_cast<int>(n)) : std::nullopt;
}

std::optional<bool> flag(const json& v) { return v.is_boolean() ? std::optional<bool>(v.get<bool>()) : std::nullopt; }

std::optional<int> flashStep(const json& v) {
    const auto n = percent(v);
    if (!n || std::find(Settings::kDamageFlashSteps.begin(), Settings::kDamageFlashSteps.end(), *n) ==
                  Settings::kDamageFlashSteps.end())
        return std::nullopt;
    return n;
}

std::optional<Key> boundKey(const json& v) {
    Key k{};
    if (!v.is_string() || !engine::keyFromName(v.get<std::string>(), k) || !Settings::bindable(k)) return std::nullopt;
    return k;
}

/// The reroll and the skip came after the other actions, so a file written before them has no key
/// for them; when such a default is a key the file gave another action, it takes the first key
/// nobody holds, and the file's own keys still stand.
constexpr int kFirstLaterAction = static_cast<int>(Settings::Action::Reroll);

void giveFreeKeys(const json& fileKeys, std::array<Key, Settings::kActions>& read) {
    // Looks at `read` as it stands at the call, so a key just given to reroll already counts as
    // held when skip searches.
    const auto held = [&read](Key k) { return std::count(read.begin(), read.end(), k) > 0; };
    for (int i = kFirstLaterAction; i < Settings::kActions; ++i) {
        // An action the file names is left alone here, even if its value was unusable.
        if (fileKeys.contains(std::string(kActionNames[i]))) continue;
        // A count of 1 means the default is unshared. With "skill": "r" and no "reroll" in the
        // file, R counts 2 and reroll looks for another key.
        if (std::count(read.begin(), read.end(), read[i]) == 1) continue;
        for (int k = 0; k < static_cast<int>(Key::Count); ++k)
            if (const Key free = static_cast<Key>(k); Settings::bindable(free) && !held(free)) {
                read[i] = free;
                break;
            }
    }
}

/// Files found there that could not be read: never written over by this process.
std::set<std::string>& kept() {
    // Keyed by path, so an unreadable file in one folder does not stop saving in another.
    static std::set<std::string> files;
    return files;
}

}  // namespace

bool Settings::bindable(Key k) {
    if (engine::isPadKey(k) || k == Key::Count) return false;
    return k != Key::Left && k != Key::Right && k != Key::Up && k != Key::Down && k != Key::Escape &&
           k != Key::Enter && k != Key::F11;
}

bool Settings::bind(Action a, Key k) {
    if (!bindable(k)) return false;
    Key& mine = keys[static_cast<int>(a)];
    // The swap needs `mine` to hold the old key still, so it is assigned last. With moveUp on W
    // and skill on Space, binding skill to W leaves moveUp on Space.
    for (Key& other : keys)
        if (other == k) other = mine;
    mine = k;
    return true;
}

// Goes 100, 50, 0 and back to 100; a value that is not a step also restarts at 100.
void Settings::nextDamageFlashStep() {
    const auto* at = std::find(kDamageFlashSteps.begin(), kDamageFlashSteps.end(), damageFlashes);
    damageFlashes = at == kDamageFlashSteps.end() || at + 1 == kDamageFlashSteps.end() ? kDamageFlashSteps.front() : at[1];
}

void Settings::applyVolumes(engine::Mixer& mixer) const {
    mixer.setMasterVolume(masterVolume / 100.0f);
    mixer.setMusicVolume(musicVolume / 100.0f);
    mixer.setEffectsVolume(effectsVolume / 100.0f);
}

std::string_view Settings::actionName(Action a) { return kActionNames[static_cast<int>(a)]; }

std::string Settings::toJson() const {
    // Starts from the unknown members, so the known ones set below win over any of the same name.
    // Text that does not parse gives a discarded value, not an exception.
    json j = json::parse(others, nullptr, false);
    if (!j.is_object()) j = json::object();
    json k = json::object();
    for (int i = 0; i < kActions; ++i) k[std::string(kActionNames[i])] = std::string(engine::keyName(keys[i]));
    j["keys"] = k;
    j["volumes"] = {{"master", masterVolume}, {"music", musicVolume}, {"effects", effectsVolume}};
    j["calmEffects"] = calmEffects;
    j["damageFlashes"] = damageFlashes;
    j["vibration"] = vibration;
    j["damageNumbers"] = damageNumbers;
    j["leaveFullScreenInMenu"] = leaveFullScreenInMenu;
    return j.dump(2) + "\n";
}

std::optional<Settings> Settings::fromJson(std::string_view text, std::string* faults) {
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    Settings s;
    json others = j;
    // What remains is carried in `others` and written again by toJson: {"calmEffects": true, "x":
    // 1} leaves {"x":1}.
    for (const char* known : {"keys", "volumes", "calmEffects", "damageFlashes", "vibration", "damageNumbers",
                             "leaveFullScreenInMenu"}) others.erase(known);
    s.others = others.dump();
    if (const auto keys = j.find("keys"); keys != j.end() && keys->is_object()) {
        std::array<Key, kActions> read = s.keys;
        for (int i = 0; i < kActions; ++i)
            take(*keys, "keys.", std::string(kActionNames[i]).c_str(), read[i], boundKey, faults);
        // Must follow the whole loop, when the file's keys are all in place, and come before
        // shared keys are counted.
        giveFreeKeys(*keys, read);
        // Two actions on one key would be a hand-edited file: such a pair keeps the defaults.
        std::array<Key, kActions> chosen = s.keys;
        // Counts in `read`, not `chosen`, so both sides of a clash are dropped: with "skill" and
        // "pause" both "p", they keep Space and P.
        for (int i = 0; i < kActions; ++i)
            if (std::count(read.begin(), read.end(), read[i]) == 1) chosen[i] = read[i];
        // A default kept may be a key the file gave another action ("moveUp": "a", "skill": "w"
        // keeps moveUp's W beside skill's): then none of the file's keys is taken.
        const bool distinct = std::all_of(chosen.begin(), chosen.end(),
                                          [&](Key k) { return std::count(chosen.begin(), chosen.end(), k) == 1; });
        if (distinct) s.keys = chosen;
    }
    if (const auto v = j.find("volumes"); v != j.end() && v->is_object()) {
        take(*v, "volumes.", "master", s.masterVolume, percent, faults);
        take(*v, "volumes.", "music", s.musicVolume, percent, faults);
        take(*v, "volumes.", "effects", s.effectsVolume, percent, faults);
    }
    take(j, "", "calmEffects", s.calmEffects, flag, faults);
    take(j, "", "damageFlashes", s.damageFlashes, flashStep, faults);
    take(j, "", "vibration", s.vibration, flag, faults);
    take(j, "", "damageNumbers", s.damageNumbers, flag, faults);
    take(j, "", "leaveFullScreenInMenu", s.leaveFullScreenInMenu, flag, faults);
    return s;
}

const Settings& currentSettings() {
    // A reference taken before the database exists goes on showing these defaults, so call again
    // rather than hold it.
    static const Settings defaults;
    return DB::ins ? DB::ins->settings : defaults;
}

namespace SettingsFile {

std::string path() { return engine::DataFolder::path() + "Settings.json"; }

Settings load() {
    const std::string file = path();
    kept().erase(file);
    if (int n = engine::Files::removeStaleTemporaries(file); n > 0)
        engine::Log::info("removed " + std::to_string(n) + " unfinished settings file(s) beside " + file);
    if (!engine::Files::exists(file)) return {};
    std::string why;
    const auto text = engine::Files::readText(file, kMaxBytes, &why);
    // A file over the size limit is not an unreadable one: it has no text either, but goes on to
    // be moved aside below, and saving stays possible.
    if (!text && !why.starts_with("larger than")) {
        kept().insert(file);
        engine::Log::error("settings file " + file + " cannot be read (" + why +
                          "); it is left as it is, and this game will not write over it");
        return {};
    }
    std::string faults;
    if (auto s = text ? Settings::fromJson(*text, &faults) : std::nullopt) {
        if (!faults.empty()) engine::Log::info("settings file " + file + ": " + faults + "; defaults used there");
        return *s;
    }
    const auto moved = engine::Files::keepCorrupt(file);
    engine::Log::error("settings file " + file + " is not a settings file; " +
                      (moved ? "kept as " + *moved : std::string("could not be moved aside")) + ", defaults used");
    return {};
}

void save(const Settings& s) {
    const std::string file = path();
    if (kept().count(file)) return;   // said once, when it could not be read
    std::string why;
    if (!engine::Files::writeAtomic(file, s.toJson(), &why)) engine::Log::error("settings not saved: " + file + ": " + why);
}

}  // namespace SettingsFile
