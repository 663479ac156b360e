#include "engine/input/Input.h"

namespace engine {

bool Input::getMouseButtonDown() const { return frameDown_ && (!time_.inPhysicsStep || step_ == 0); }
bool Input::getMouseButtonUp() const { return frameUp_ && (!time_.inPhysicsStep || step_ == 0); }
bool Input::getKeyDown(Key k) const {
    return frameKeys_[static_cast<int>(k)] && (!time_.inPhysicsStep || step_ == 0);
}

void Input::pointerDown(Vector2 p) {
    held_ = true;
    position_ = p;
    pendingDown_ = true;
    pending_.push_back({PointerEvent::Type::Down, p});
}

void Input::pointerMove(Vector2 p) {
    position_ = p;
    if (held_) pending_.push_back({PointerEvent::Type::Drag, p});
}

void Input::pointerUp(Vector2 p) {
    if (!held_) return;
    held_ = false;
    position_ = p;
    pendingUp_ = true;
    pending_.push_back({PointerEvent::Type::Up, p});
}

void Input::keyDown(Key k) {
    auto i = static_cast<int>(k);
    if (!keys_[i]) pendingKeys_[i] = true;
    keys_[i] = true;
}

void Input::keyUp(Key k) { keys_[static_cast<int>(k)] = false; }

void Input::beginFrame() {
    frameDown_ = frameUp_ = false;
    frameKeys_.fill(false);
    routed_.clear();
}

void Input::beforePhysicsStep(int stepInFrame) {
    step_ = stepInFrame;
    if (stepInFrame != 0) return;
    frameDown_ = std::exchange(pendingDown_, false);
    frameUp_ = std::exchange(pendingUp_, false);
    frameKeys_ = pendingKeys_;
    pendingKeys_.fill(false);
}

void Input::beginUpdate(int stepsThisFrame) {
    if (stepsThisFrame == 0) return;   // held for the next frame that steps
    routed_.swap(pending_);
    pending_.clear();
}

}  // namespace engine
