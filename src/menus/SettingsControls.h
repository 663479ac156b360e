#pragma once
// The settings panel's desktop rows: three volumes with a step down and up, a key per action that
// a press makes wait for the next key, the calmer effects, the buzz at a hit, damage numbers and (in the page)
// whether full screen ends in the menu. Every change is applied at once
// (the mixer's volumes) and written to the settings file; the user data's save is not touched.
//
/// While a row waits for its key, Escape or the pad's east button gives up the wait, and the
/// panel's own Escape (back to the menu) waits for the next press (see waiting()).
#include <array>
#include <cstdint>

#include "data/Settings.h"
#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class SettingsControls : public engine::Component {
public:
    const char* typeName() const override { return "SettingsControls"; }
    static constexpr int kVolumeStep = 10;   // percent per press
    enum class Volume { Master, Music, Effects, Count };

    // Set by the scene
    std::array<engine::Text*, 3> volumeTexts{};                   // "70%", by Volume
    std::array<engine::Text*, Settings::kActions> keyTexts{};     // the bound key's name, by action
    std::array<engine::GameObject*, Settings::kActions> waitMarks{};   // "press a key", shown while waiting
    std::array<engine::GameObject*, 2> calmMarks{};               // the calm switch's "Off", "On"
    std::array<engine::GameObject*, Settings::kDamageFlashSteps.size()> flashMarks{};   // by step
    std::array<engine::GameObject*, 2> vibrationMarks{};          // "Off", "On"
    std::array<engine::GameObject*, 2> damageNumberMarks{};       // "Off", "On"
    std::array<engine::GameObject*, 2> leaveFullScreenMarks{};    // "Off", "On" (the page's row)

    SettingsControls();
    void start() override;                 // shows the stored settings
    void update() override;                // takes the key a row waits for

    void volumeDown(int volume);           // by Volume
    void volumeUp(int volume);
    void rebind(int action);               // by Settings::Action: the next key press binds it
    void toggleCalm();
    void cycleDamageFlashes();
    void toggleVibration();
    void toggleDamageNumbers();
    void toggleLeaveFullScreen();
    /// A row waits for its key, or gave up or took one in this frame: that press is spent.
    bool waiting() const;
    void show();                           // every row's label from the settings

    static Settings* settings();           // the database's

private:
    void changed();                        // applies, saves and shows
    void toggle(bool Settings::*flag);
    void stepVolume(int volume, int by);
    void endWait();
    int waitingFor_ = -1;
    std::uint64_t waitEnded_ = ~std::uint64_t{0};   // the frame the last wait ended in
};
