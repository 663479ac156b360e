#pragma once
// Screen changes and entrances: a fade through a full-screen cover that swaps two panels while
// the screen is covered, an entrance that switches an element on and fades its pieces in one
// after another, and a dot that pulses where the player touches the screen.
//
//   fade / fadeInE   cover (100 steps of 0.01 alpha, 0.005 s apart), swap, uncover, 200 waits in all
//   appear / appearE the target's children fade in one by one (about 0.3 s each), grandchildren not
//   aboutColor       one image or text from alpha 0.1 to 1 in ten steps of 0.03 s
//   createDot        the first free touch dot (or the first one) pulses at the pointer
//
/// Only alpha changes: every effect keeps the element's red, green and blue.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/sequence/Routine.h"

namespace engine {
class GameObject;
class Graphic;
class Image;
}  // namespace engine
class InGameManager;
class OutGameManager;

class ScreenManager : public engine::Component {
public:
    const char* typeName() const override { return "ScreenManager"; }

    engine::Image* window = nullptr;             // the cover; its object is off except while a fade runs
    std::vector<engine::GameObject*> dots;       // touch dots, each with a DotScript; world position = screen pixels
    engine::GameObject* dotPool = nullptr;       // the dots' parent; read by nothing
    OutGameManager* og = nullptr;                // read by nothing here
    InGameManager* ig = nullptr;                 // read by nothing here

    ScreenManager();

    void fade(engine::GameObject* fadePanel, engine::GameObject* showPanel);   // starts fadeInE on this component
    /// Cover, then showPanel on and fadePanel off while the cover is opaque, then uncover.
    /// `midpoint`, when given, runs right after the swap (the results' way back adds the menu's main panel).
    engine::Routine fadeInE(engine::GameObject* fadePanel, engine::GameObject* showPanel,
                            std::function<void()> midpoint = {});
    void appear(engine::GameObject* target);     // starts appearE
    engine::Routine appearE(engine::GameObject* target);
    engine::Routine aboutColor(engine::Graphic* t);   // null: ends at once
    void createDot();                            // at the pointer's screen position
};
