#pragma once
// The gamepad's way through every screen around the run: a visible focus that the d-pad or the
// left stick moves between the buttons a press could reach now, and the south button clicks.
// A button counts while it is shown, interactable and the topmost control at its centre, so a
// panel over the menu leaves only its own buttons. While a run is being played the pad steers
// the hero instead and the focus hides; a pointer press hides it too, until the pad is used again.
#include "engine/core/Component.h"
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Button;
class GameObject;
class UIRect;
}  // namespace engine
class OutGameManager;

class PadFocus : public engine::Component {
public:
    const char* typeName() const override { return "PadFocus"; }
    static constexpr float kStickTilt = 0.5f;      // a push past this counts as a move
    static constexpr float kRepeatAfter = 0.4f;    // seconds a held direction waits before it repeats
    static constexpr float kRepeatEvery = 0.15f;

    OutGameManager* og = nullptr;                  // its in-game panel tells a run from the menu
    engine::UIRect* frame = nullptr;               // drawn round the focused button; full screen canvas

    engine::Button* focused() const { return shown_ ? focused_ : nullptr; }
    void update() override;

    /// Of `from`'s centre, the candidate nearest the way `way` points (a unit axis), or null.
    /// Nearness along the way counts once, sideways twice: a row's neighbour beats a far diagonal;
    /// one more than twice as far sideways as along is not that way at all.
    static engine::Button* nearestToward(engine::Vector2 from, engine::Vector2 way,
                                         const std::vector<engine::Button*>& candidates);
    static engine::Vector2 centre(const engine::Button& b);
    /// The buttons a press could reach now: shown, interactable and the target at their centre.
    /// Valid until the next call.
    const std::vector<engine::Button*>& reachable();

private:
    bool playing() const;                          // a run is on and not paused: the pad is the hero's
    engine::Vector2 move();                        // this frame's move: an axis, or zero
    void place();
    void hide();
    void startOnScreen();                          // the button nearest the screen's middle
    void follow(engine::Vector2 way, bool click);  // a move or a click of the shown focus

    bool shown_ = false;
    engine::Button* focused_ = nullptr;
    engine::Vector2 stickWay_{};                   // the axis the stick holds, zero at rest
    float stickHeld_ = 0;                          // seconds it has held that axis
    float sinceRepeat_ = 0;
    std::vector<engine::Button*> candidates_;      // kept warm
};
