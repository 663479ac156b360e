#pragma once
// The player's settings: the keys of one's own, three volumes, calmer effects, the buzz at a hit,
// damage numbers and whether the page leaves full screen in the menu. Kept in
// a JSON file of their own beside the save ("<folder>Settings.json"), so the save stays as it is.
// Written whole and atomically at every change; a file that is not a settings file is moved
// aside ("<file>.corrupt-<time>") with one line and the defaults are used; one that cannot be
// read is left where it is and never written over by this process. A field that is missing or
// wrong takes its default; members this version does not know are kept as they were.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/input/Keys.h"

namespace engine {
class Mixer;
}

struct Settings {
    enum class Action { MoveUp, MoveDown, MoveLeft, MoveRight, Skill, Pause, Reroll, Skip, Count };
    static constexpr int kActions = static_cast<int>(Action::Count);
    /// The damage flash steps, in percent of the authored flash, in the order a press cycles them.
    static constexpr std::array<int, 3> kDamageFlashSteps{100, 50, 0};

    std::array<engine::Key, kActions> keys{engine::Key::W, engine::Key::S,     engine::Key::A,
                                           engine::Key::D, engine::Key::Space, engine::Key::P,
                                           engine::Key::R, engine::Key::X};
    int masterVolume = 100;   // percent, 0..100
    int musicVolume = 100;
    int effectsVolume = 100;
    bool calmEffects = false;   // no screen shake, a softer full-screen flash
    int damageFlashes = 100;    // one of kDamageFlashSteps
    bool vibration = true;      // a short buzz of the phone or the pad at a hit
    bool damageNumbers = true;  // numbers rise where hits land (run/DamageNumbers)
    bool leaveFullScreenInMenu = false;   // the page: full screen ends when the menu comes back
    std::string others = "{}";  // members of a later version, kept: a JSON object's text

    engine::Key key(Action a) const { return keys[static_cast<int>(a)]; }
    /// Gives `a` the key `k`; an action that had `k` takes `a`'s old key, so no key does two things.
    /// False for a key that cannot be bound (see bindable).
    bool bind(Action a, engine::Key k);
    /// Keyboard keys other than those with fixed jobs: the arrows (always move), Escape (back and
    /// pause), Enter (confirm) and F11 (full screen).
    static bool bindable(engine::Key k);
    float damageFlashScale() const { return damageFlashes / 100.0f; }
    void nextDamageFlashStep();
    void applyVolumes(engine::Mixer& mixer) const;

    static std::string_view actionName(Action a);   // "moveUp", ... as in the file
    std::string toJson() const;
    /// The settings in `text`, or none when it is not a JSON object. `faults` (when given) gets
    /// one line per field that took its default.
    static std::optional<Settings> fromJson(std::string_view text, std::string* faults = nullptr);
};

/// The database's settings, or the defaults while there is no database (a bare test field).
const Settings& currentSettings();

namespace SettingsFile {

std::string path();                   // beside the save
/// The stored settings, or the defaults (see above for a bad or unreadable file). Also removes
/// what an interrupted write left beside the file.
Settings load();
void save(const Settings& s);         // skipped while a file that could not be read is kept

}  // namespace SettingsFile
