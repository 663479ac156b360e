/*
 * Edits the Settings record held by the DB singleton and mirrors it in the panel's texts and
 * marks. Changes to a value end in changed(), which applies the volumes, saves and redraws.
 * Rebinding takes two stages: rebind() marks a row as waiting, then update() watches the keys
 * frame by frame until one is accepted or the wait is cancelled.
 */
#include "menus/SettingsControls.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "data/DB.h"
#include "engine/audio/Mixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"

namespace {

// Returns a reference, so stepVolume can write through it while show() reads from a const record.
// Any index but 1 and 2 means the master volume, so callers check the range first.
template <class S>   // Settings or const Settings
auto& volumeOf(S& s, int volume) {
    return volume == 1 ? s.musicVolume : volume == 2 ? s.effectsVolume : s.masterVolume;
}

std::string shownName(engine::Key k) {
    std::string n(engine::keyName(k));
    // Digit keys are named with a leading n: "n7" is shown as "7".
    if (n.size() == 2 && n[0] == 'n' && std::isdigit(static_cast<unsigned char>(n[1]))) n = n.substr(1);
    // The cast to unsigned char is needed because toupper is undefined for negative values.
    for (char& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return n;
}

void showOnly(engine::GameObject* o, bool on) {
    if (o && o->activeSelf() != on) o->setActive(on);
}

}  // namespace

SettingsControls::SettingsControls() {
    publish("volumeDown", [this](const engine::OpArg& a) { volumeDown(a.value); });
    publish("volumeUp", [this](const engine::OpArg& a) { volumeUp(a.value); });
    publish("rebind", [this](const engine::OpArg& a) { rebind(a.value); });
    publish("toggleCalm", [this] { toggleCalm(); });
    publish("cycleDamageFlashes", [this] { cycleDamageFlashes(); });
    publish("toggleVibration", [this] { toggleVibration(); });
    publish("toggleDamageNumbers", [this] { toggleDamageNumbers(); });
    publish("toggleLeaveFullScreen", [this] { toggleLeaveFullScreen(); });
}

Settings* SettingsControls::settings() { return DB::ins ? &DB::ins->settings : nullptr; }

void SettingsControls::start() { show(); }

void SettingsControls::volumeDown(int volume) { stepVolume(volume, -kVolumeStep); }
void SettingsControls::volumeUp(int volume) { stepVolume(volume, kVolumeStep); }

void SettingsControls::stepVolume(int volume, int by) {
    Settings* s = settings();
    // Without the range test a wrong index would move the master volume.
    if (!s || volume < 0 || volume >= static_cast<int>(Volume::Count)) return;
    int& v = volumeOf(*s, volume);
    v = std::clamp(v + by, 0, 100);
    changed();
}

void SettingsControls::rebind(int action) {
    if (action < 0 || action >= Settings::kActions) return;
    // -1 means that no row waits. Pressing another row moves the wait there.
    waitingFor_ = waitingFor_ == action ? -1 : action;   // a second press of the same row gives up
    show();
}

void SettingsControls::toggle(bool Settings::*flag) {
    if (Settings* s = settings()) {
        s->*flag = !(s->*flag);
        changed();
    }
}

void SettingsControls::toggleCalm() { toggle(&Settings::calmEffects); }
void SettingsControls::toggleVibration() { toggle(&Settings::vibration); }
void SettingsControls::toggleDamageNumbers() { toggle(&Settings::damageNumbers); }
void SettingsControls::toggleLeaveFullScreen() { toggle(&Settings::leaveFullScreenInMenu); }

void SettingsControls::cycleDamageFlashes() {
    if (Settings* s = settings()) {
        s->nextDamageFlashStep();
        changed();
    }
}

// Stays true for the rest of the frame in which the wait ended, so code asking later in that frame
// can tell that the key press was already used here.
bool SettingsControls::waiting() const {
    return waitingFor_ >= 0 || waitEnded_ == world().time().frameCount;
}

void SettingsControls::endWait() {
    waitingFor_ = -1;
    waitEnded_ = world().time().frameCount;
}

void SettingsControls::update() {
    if (waitingFor_ < 0) return;
    const auto* input = world().system<engine::Input>();
    Settings* s = settings();
    if (!input || !s) return;
    // Tested before the loop, so these two keys cancel the wait and cannot be bound here.
    if (input->getKeyDown(engine::Key::Escape) || input->getKeyDown(engine::Key::PadEast)) {
        endWait();
        show();
        return;
    }
    for (int i = 0; i < static_cast<int>(engine::Key::Count); ++i) {
        const auto k = static_cast<engine::Key>(i);
        // bind is tried just for keys pressed in this frame. If it refuses one, the search goes on
        // and the row keeps waiting.
        if (!input->getKeyDown(k) || !s->bind(static_cast<Settings::Action>(waitingFor_), k)) continue;
        // The wait must end before changed(), whose redraw would otherwise leave the row blank
        // instead of showing the new key.
        endWait();
        changed();
        return;
    }
}

void SettingsControls::changed() {
    Settings* s = settings();
    if (!s) return;
    // Without a mixer the new values are still saved and shown.
    if (auto* mixer = world().system<engine::Mixer>()) s->applyVolumes(*mixer);
    SettingsFile::save(*s);
    show();
}

void SettingsControls::show() {
    const Settings* s = settings();
    if (!s) return;
    for (int v = 0; v < static_cast<int>(Volume::Count); ++v)
        if (volumeTexts[v]) volumeTexts[v]->text = std::to_string(volumeOf(*s, v)) + "%";
    for (int a = 0; a < Settings::kActions; ++a) {
        // A waiting row shows its mark in place of the key name.
        if (keyTexts[a]) keyTexts[a]->text = waitingFor_ == a ? "" : shownName(s->keys[a]);
        showOnly(waitMarks[a], waitingFor_ == a);
    }
    for (const auto& [marks, on] : {std::pair{calmMarks, s->calmEffects}, std::pair{vibrationMarks, s->vibration},
                                    std::pair{damageNumberMarks, s->damageNumbers},
                                    std::pair{leaveFullScreenMarks, s->leaveFullScreenInMenu}}) {
        // In each pair the first mark stands for off and the second for on.
        showOnly(marks[0], !on);
        showOnly(marks[1], on);
    }
    // Lights the mark whose step equals the stored value; flashMarks must not be longer than
    // kDamageFlashSteps.
    for (std::size_t i = 0; i < flashMarks.size(); ++i)
        showOnly(flashMarks[i], Settings::kDamageFlashSteps[i] == s->damageFlashes);
}
