/*
 * Keeps two kinds of state: what is held now (pointers, keys, stick), which changes as calls
 * arrive, and presses, releases and pointer events, which wait in pending fields. beginFrame
 * clears what the last frame saw, beforePhysicsStep(0) moves the waiting flags into the frame's,
 * and beginUpdate then hands over the waiting pointer events. A frame must call them in that
 * order. The listener hears of a call before any state changes.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace engine {

// Outside a physics step the flag alone counts, since step_ still has the number of the last step
// run.
bool Input::getMouseButtonDown() const { return frameDown_ && (!time_.inPhysicsStep || step_ == 0); }
bool Input::getMouseButtonUp() const { return frameUp_ && (!time_.inPhysicsStep || step_ == 0); }
bool Input::getKeyDown(Key k) const {
    return frameKeys_[static_cast<int>(k)] && (!time_.inPhysicsStep || step_ == 0);
}

void Input::pointerDown(Vector2 p, int pointer) {
    tell({InputEvent::Type::Down, p, pointer});
    pending_.push_back({PointerEvent::Type::Down, p, pointer});
    if (held_ && pointer != primary_) {   // another finger: the UI's alone
        // A repeated down of a finger already held only moves its entry, so others_ gets no second
        // one for pointerUp to miss.
        if (Held* h = other(pointer))
            h->at = p;
        else
            others_.push_back({pointer, p});
        return;
    }
    held_ = true;
    primary_ = pointer;
    position_ = p;
    pendingDown_ = true;
}

void Input::pointerMove(Vector2 p, int pointer) {
    tell({InputEvent::Type::Drag, p, pointer});
    if (held_ && pointer == primary_) {
        position_ = p;
        pending_.push_back({PointerEvent::Type::Drag, p, pointer});
    } else if (Held* h = other(pointer)) {
        h->at = p;
        pending_.push_back({PointerEvent::Type::Drag, p, pointer});
    } else if (!held_) {
        position_ = p;   // the mouse hovering
    }
}

void Input::pointerUp(Vector2 p, int pointer) {
    tell({InputEvent::Type::Up, p, pointer});
    if (held_ && pointer == primary_) {
        held_ = false;
        position_ = p;
        pendingUp_ = true;
        pending_.push_back({PointerEvent::Type::Up, p, pointer});
        return;
    }
    Held* h = other(pointer);
    if (!h) return;
    // The index comes from the entry's address; h must not be used after the erase.
    others_.erase(others_.begin() + (h - others_.data()));
    pending_.push_back({PointerEvent::Type::Up, p, pointer});
}

// Ends because each pointerUp erases the entry it was given.
void Input::releasePointers() {
    while (!others_.empty()) pointerUp(others_.back().at, others_.back().pointer);
    if (held_) pointerUp(position_, primary_);
}

bool Input::isPointerDown(int pointer) const {
    return (held_ && pointer == primary_) ||
           std::any_of(others_.begin(), others_.end(), [pointer](const Held& h) { return h.pointer == pointer; });
}

Input::Held* Input::other(int pointer) {
    for (Held& h : others_)
        if (h.pointer == pointer) return &h;
    return nullptr;
}

void Input::keyDown(Key k) {
    tell({InputEvent::Type::KeyDown, {}, 0, k});
    auto i = static_cast<int>(k);
    // Key repeat sends further downs while the key is held; only the first counts as a press. A
    // keyUp before the next step leaves the press waiting, so a quick tap is still seen.
    if (!keys_[i]) pendingKeys_[i] = true;
    keys_[i] = true;
}

void Input::keyUp(Key k) {
    tell({InputEvent::Type::KeyUp, {}, 0, k});
    keys_[static_cast<int>(k)] = false;
}

void Input::setStick(Vector2 d) {
    // Scaled back to length 1 with its direction kept: (3, 4) becomes (0.6, 0.8).
    if (d.magnitude() > 1) d = d.normalized();
    if (d.x == stick_.x && d.y == stick_.y) return;
    tell({InputEvent::Type::Stick, d});
    stick_ = d;
}

void Input::releasePad() {
    for (int i = 0; i < static_cast<int>(Key::Count); ++i)
        if (keys_[i] && isPadKey(static_cast<Key>(i))) keyUp(static_cast<Key>(i));
    setStick({});
}

void Input::loseFocus() {
    keys_.fill(false);
    releasePointers();
    pendingBlur_ = true;
}

bool Input::lostFocus() const { return frameBlur_ && (!time_.inPhysicsStep || step_ == 0); }

void Input::beginFrame() {
    frameDown_ = frameUp_ = frameBlur_ = false;
    frameKeys_.fill(false);
    routed_.clear();
}

void Input::beforePhysicsStep(int stepInFrame) {
    step_ = stepInFrame;
    // Input arriving after step 0 has taken its share waits for a later frame.
    if (stepInFrame != 0) return;
    frameDown_ = std::exchange(pendingDown_, false);
    frameUp_ = std::exchange(pendingUp_, false);
    frameKeys_ = pendingKeys_;
    frameBlur_ = std::exchange(pendingBlur_, false);
    pendingKeys_.fill(false);
}

void Input::beginUpdate(int stepsThisFrame) {
    if (stepsThisFrame == 0) return;   // held for the next frame that steps
    routed_.swap(pending_);
    pending_.clear();
}

}  // namespace engine
