/*
 * Builds the tables that Animators read, with states, trigger names and transitions tied together
 * by index. A transition's names are resolved as it is added, so both of its states must be there
 * first. A state's `next` stays a name until check() looks it up, so it may point to a state added
 * later. Bad input throws std::runtime_error with the animation's name in the message.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>


namespace engine {
namespace {
[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what); }
}  // namespace

int AnimatorController::addState(AnimatorState state) {
    if (stateIndex(state.name) >= 0) fail("animation \"" + name + "\": state \"" + state.name + "\" appears twice");
    // Stable, so events with the same time keep the order they were given in.
    std::stable_sort(state.clip.events.begin(), state.clip.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    states_.push_back(std::move(state));
    return static_cast<int>(states_.size()) - 1;
}

void AnimatorController::addTransition(std::string_view trigger, std::string_view from, std::string_view to) {
    const int toIndex = stateIndex(to);
    if (toIndex < 0) fail("animation \"" + name + "\": transition to unknown state \"" + std::string(to) + "\"");
    int fromIndex = -1;
    if (!from.empty()) {
        fromIndex = stateIndex(from);
        if (fromIndex < 0)
            fail("animation \"" + name + "\": transition from unknown state \"" + std::string(from) + "\"");
    }
    // A trigger gets its id at its first transition and later ones reuse it: "attack", "idle",
    // "attack" gives 0, 1, 0.
    int id = triggerId(trigger);
    if (id < 0) {
        // Tested before adding, so ids stay within 0 to 63.
        if (triggers_.size() >= kMaxTriggers) fail("animation \"" + name + "\": more than 64 triggers");
        triggers_.emplace_back(trigger);
        id = static_cast<int>(triggers_.size()) - 1;
    }
    transitions_.push_back({id, fromIndex, toIndex});
}

void AnimatorController::check() const {
    for (const auto& s : states_)
        if (!s.next.empty() && stateIndex(s.next) < 0)
            fail("animation \"" + name + "\": state \"" + s.name + "\" goes on to unknown state \"" + s.next + "\"");
}

int AnimatorController::stateIndex(std::string_view stateName) const {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == stateName) return static_cast<int>(i);
    return -1;
}

int AnimatorController::triggerId(std::string_view trigger) const {
    for (std::size_t i = 0; i < triggers_.size(); ++i)
        if (triggers_[i] == trigger) return static_cast<int>(i);
    return -1;
}

}  // namespace engine
