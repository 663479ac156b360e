#pragma once
// Plays an AnimatorController on its object: shows the current frame on the object's
// SpriteRenderer, moves the object along the state's curves and fires the state's events.
//
/// Advanced by the AnimationSystem at the end of the update phase, after timed sequences, so a
/// trigger fired in a physics step or a sequence shows in the same frame. Without that system
/// the Animator advances itself in update().
///
/// Triggers: setTrigger only queues the trigger; the next advance takes the queued triggers in
/// the order they were set, each through the first transition that it allows from the state
/// reached so far, and then forgets them. So "run" then "idle" in one frame ends in idle, and a
/// trigger that no transition wanted does not fire long after (a stale "attack" after a "run").
///
/// Events fire once per pass of the clip, when its time reaches theirs: an event at 0 as the
/// state begins, one at or after the clip's end as the clip ends. An event calls the named
/// operation on every component of the object that publishes it (Component::callOperation).
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"

namespace engine {

class AnimationSystem;
class SpriteRenderer;

class Animator : public Component {
public:
    Animator() = default;
    ~Animator() override;
    const char* typeName() const override { return "Animator"; }

    float speed = 1;   // clip seconds per game second

    // Controller
    void setController(const AnimatorController* controller);   // starts over in its first state
    const AnimatorController* controller() const { return controller_; }

    // Triggers and states
    void setTrigger(std::string_view trigger);   // taken at the next advance
    void resetTrigger(std::string_view trigger);
    void play(std::string_view state);           // enters a state now, from its start
    int stateIndex() const { return state_; }    // -1 without a controller
    bool isInState(std::string_view state) const;
    const std::string& stateName() const;                  // empty without a controller
    double stateTime() const { return elapsed_; }          // seconds since the state began
    int frameIndex() const;                                 // of the current clip, -1 without frames
    bool isFinished() const { return finished_; }          // a clip that does not loop has ended

    /// Moves the animation on by `dt` game seconds: transitions, events, frame, curves.
    void advance(float dt);

    void awake() override;
    void onEnable() override;      // every activation starts the first state again
    void onDisable() override;
    void update() override;        // advances only while the World has no AnimationSystem

private:
    friend class AnimationSystem;
    void enter(int state);
    // Out of line, so the usual advance stays a few instructions with nothing to save.
    [[gnu::noinline]] void advanceFully(float dt);   // triggers, then step
    void step(double dt);
    // Each is given the current state's clip, looked up once per advance.
    bool fireEvents(const AnimationClip& clip, double from, double to, bool closedEnd);   // false when an event changed our state
    void apply(const AnimationClip& clip);                     // frame and curves at the current time
    int frameOf(const AnimationClip& clip) const;
    void leaveSystem();
    bool joinSystem();    // true when the World's AnimationSystem took it (looked up only when one was added)
    void systemGone();    // its system is being destroyed
    void dispatch(const std::string& operation);

    // What every advance reads comes first, together, just after `speed`: a crowd's animators
    // are each in memory of their own, and the fewer lines one advance touches the better.
    int state_ = -1;
    const AnimatorController* controller_ = nullptr;
    SpriteRenderer* renderer_ = nullptr;
    double clipTime_ = 0;           // seconds into the current pass
    double elapsed_ = 0;            // seconds since the state began; drives the curves
    double length_ = 0;             // of one pass of the current clip
    bool plainLoop_ = false;        // the current clip loops, lasts, and has no events or curves
    int pendingCount_ = 0;
    std::uint32_t epoch_ = 0;       // bumped whenever the state starts over
    bool finished_ = false;
    bool warned_ = false;           // an event found no operation: said once
    static constexpr int kQueue = 8;
    std::array<std::int8_t, kQueue> pending_{};   // trigger ids in the order set; oldest dropped when full
    AnimationSystem* system_ = nullptr;
    std::size_t systemIndex_ = 0;                 // where the AnimationSystem keeps us
    std::size_t systemsSeen_ = 0;                 // the World's number of systems when last looked up
};

}  // namespace engine
