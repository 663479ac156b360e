#pragma once
// An animation controller: shared, read-only data that many Animators play at once (every
// unit of a kind uses one). States hold a frame clip; named triggers move between states;
// events at clip times call a named operation on the animated object; curves move it.
//
//   AnimatorController c;
//   c.name = "walker";
//   AnimationClip idle;
//   idle.frames = {&walk0, &walk1};                                 // at 12 a second, looping
//   c.addState({"idle", idle, ""});
//   AnimationClip attack;
//   attack.frames = {&hit0, &hit1};
//   attack.loop = false;
//   attack.events = {{0.05f, "colliderOn"}, {0.15f, "colliderOff"}};  // operations of the object's components
//   c.addState({"attack", attack, "idle"});                         // back to idle when it ends
//   c.addTransition("attack", "", "attack");
//   c.addTransition("idle", "attack", "idle");
//   c.check();
//
/// The first state is where an Animator starts. A transition from "" leaves any state but its
/// own target, so a trigger fired again while its state plays does not restart it; add one from
/// the state itself as well when it should (addTransition("attack", "attack", "attack")).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace engine {

struct AnimationEvent {
    float time = 0;              // seconds into the clip; at or past the end fires as it ends
    std::string operation;       // published by a component on the animated object
};

/// Local position on a circle about `center`, starting at `phaseDegrees` (0 = right of it).
struct OrbitCurve {
    float radius = 1;
    float degreesPerSecond = 360;   // negative turns clockwise
    float phaseDegrees = 0;
    Vector2 center{};
};

/// Local rotation about z over time.
struct SpinCurve {
    float degreesPerSecond = 360;
    float startDegrees = 0;
};

struct AnimationClip {
    std::vector<const Sprite*> frames;   // not owned; none leaves the sprite as it is
    float frameRate = 12;                // frames a second
    bool loop = true;
    float duration = 0;                  // seconds; 0 means frames / frameRate
    std::vector<AnimationEvent> events;  // kept in time order
    std::optional<OrbitCurve> orbit;
    std::optional<SpinCurve> spin;
    float length() const {               // seconds of one pass
        if (duration > 0) return duration;
        if (frames.empty() || frameRate <= 0) return 0;
        return static_cast<float>(frames.size()) / frameRate;
    }
};

struct AnimatorState {
    std::string name;
    AnimationClip clip;
    std::string next;                    // when a clip that does not loop ends; empty: hold the last frame
};

class AnimatorController {
public:
    static constexpr int kMaxTriggers = 64;   /// trigger ids fit the int8 entries of an Animator's pending queue

    std::string name;

    // Building (content loading)
    int addState(AnimatorState state);        // its index; the first added is the start state
    void addTransition(std::string_view trigger, std::string_view from, std::string_view to);   // from "": any
    void check() const;                       // throws when a `next` names no state

    // Reading (Animators)
    int stateCount() const { return static_cast<int>(states_.size()); }
    const AnimatorState& state(int index) const { return states_.at(static_cast<std::size_t>(index)); }
    int stateIndex(std::string_view name) const;   // -1 when there is none
    int triggerId(std::string_view trigger) const; // -1 when no transition uses it
    struct Transition {
        int trigger;
        int from;                            // -1: any state but `to`
        int to;
    };
    const std::vector<Transition>& transitions() const { return transitions_; }

private:
    std::vector<AnimatorState> states_;
    std::vector<std::string> triggers_;
    std::vector<Transition> transitions_;
};

}  // namespace engine
