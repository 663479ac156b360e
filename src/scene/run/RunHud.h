#pragma once
// The run's counters and the unique skill's bar as the player reads them: the kills and the level
// beside the clock, the unique skill's own name over its bar, and a pulse while it is charged so
// the player sees it can be tapped. The results hide it. It only reads the run; nothing in the
// run reads it.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Image;
class Text;
class GameObject;
}
class InGameManager;
class TransText;

class RunHud : public engine::Component {
public:
    const char* typeName() const override { return "RunHud"; }

    InGameManager* ig = nullptr;
    TransText* kills = nullptr;        // "Kills" in the current language, then the count
    TransText* level = nullptr;        // "Lv", then the level the hero has reached (1 at the start)
    TransText* skillName = nullptr;    // over the charge bar: the run's unique skill's name
    engine::GameObject* skillBar = nullptr;   // the bar's back: grows and shrinks in a pulse
    engine::Image* skillFill = nullptr;
    engine::Color readyColour{1, 1, 1, 1};   // the fill's colour at the top of a pulse
    engine::GameObject* results = nullptr;    // the results panel: while it is up...
    std::vector<engine::GameObject*> hidden;  // ...these are hidden (the gauges, the pause button)

    static constexpr float kPulseHz = 1.6f;       // pulses per second while charged
    static constexpr float kPulseScale = 0.08f;   // the bar grows by up to this share

    void onEnable() override { update(); }   // the run's screen comes back showing this run, not the last
    void update() override;

    /// The counter line: the label, a space, the number ("Kills 42").
    static std::string counter(const std::string& label, int n);

private:
    void show(TransText* t, int n, int& shown);
    void pulse(bool charged);

    int killsShown_ = -1, levelShown_ = -1;
    const void* nameShown_ = nullptr;
    float phase_ = 0;
    engine::Color restColour_{};
    bool restKnown_ = false;
};
