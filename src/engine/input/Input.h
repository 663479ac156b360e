#pragma once
// Pointers (the mouse, every finger) and keys, as the game reads them.
//
/// The game reads one pointer, the primary: the mouse, or the finger that went down while no
/// other was held. Every other finger is a pointer of its own for the UI only, so a thumb can
/// hold the stick while another taps a button; it never moves the primary's position.
//
/// A press or key that went down is held until a frame that runs a physics step: that frame's
/// first step sees it (and only that step), then its update phase sees it too, and the UI routes
/// the frame's pointer events after it. So no press is lost or doubled when a frame runs no step
/// (headless frames of 1/60 s run 0, 1 or 2 steps of 0.02 s).
#include <array>
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/input/Keys.h"

namespace engine {

struct PointerEvent {
    enum class Type { Down, Drag, Up } type;
    Vector2 position;   // window pixels, origin bottom left
    int pointer = 0;    // which pointer: 0 the mouse (and scripts), fingers their own ids
};

/// One call a back end or a script made, as it was made: what a recorder writes down.
struct InputEvent {
    enum class Type { Down, Drag, Up, KeyDown, KeyUp, Stick } type;
    Vector2 position{};     // Down, Drag, Up; Stick: its direction
    int pointer = 0;        // Down, Drag, Up
    Key key = Key::Space;   // KeyDown, KeyUp
};

class Input : public System {
public:
    explicit Input(const Time& time) : time_(time) {}

    // What the game reads
    bool getMouseButtonDown() const;            // a press went down (see above)
    bool getMouseButtonUp() const;              // a press was released
    bool getMouseButton() const { return held_; }   // the pointer is down now
    Vector2 mousePosition() const { return position_; }
    bool getKeyDown(Key k) const;               // went down (see above)
    bool getKey(Key k) const { return keys_[static_cast<int>(k)]; }   // held now
    const std::vector<PointerEvent>& pointerEvents() const { return routed_; }   // this frame's, for the UI
    bool lostFocus() const;                     // the window lost focus or was minimised (held like a key)
    Vector2 stick() const { return stick_; }    // a gamepad's stick: length at most 1, zero at rest or unplugged

    // What back ends and scripts feed in
    void pointerDown(Vector2 position, int pointer = 0);
    void pointerMove(Vector2 position, int pointer = 0);   // a drag while held; the primary's moves its position
    void pointerUp(Vector2 position, int pointer = 0);
    void releasePointers();                     // every held pointer goes up (focus lost)
    void loseFocus();                           // keys and pointers let go; lostFocus() for one frame
    bool isPointerDown(int pointer) const;      // held now (the primary or another finger)
    void keyDown(Key k);
    void keyUp(Key k);
    void setStick(Vector2 direction);           // the gamepad's stick now, its dead zone already taken off
    void releasePad();                          // every pad button up and the stick at rest (unplugged)
    /// Told of every pointer and key call above (releasePointers as its ups), before it is taken.
    void setListener(std::function<void(const InputEvent&)> listener) { listener_ = std::move(listener); }

    // Frame hooks
    void beginFrame() override;
    void beforePhysicsStep(int stepInFrame) override;
    void beginUpdate(int stepsThisFrame) override;

private:
    void tell(const InputEvent& e) const {
        if (listener_) listener_(e);
    }

    const Time& time_;
    std::function<void(const InputEvent&)> listener_;
    bool held_ = false;
    int primary_ = 0;                           // the pointer the game reads, while held_
    Vector2 position_{};
    struct Held {
        int pointer;
        Vector2 at;
    };
    std::vector<Held> others_;                  // other pointers held now, where they are
    Held* other(int pointer);
    std::array<bool, static_cast<int>(Key::Count)> keys_{};
    Vector2 stick_{};

    // Waiting for a frame with a physics step
    bool pendingDown_ = false, pendingUp_ = false, pendingBlur_ = false;
    std::array<bool, static_cast<int>(Key::Count)> pendingKeys_{};
    std::vector<PointerEvent> pending_;

    // Seen by this frame
    bool frameDown_ = false, frameUp_ = false, frameBlur_ = false;
    std::array<bool, static_cast<int>(Key::Count)> frameKeys_{};
    int step_ = 0;
    std::vector<PointerEvent> routed_;
};

}  // namespace engine
