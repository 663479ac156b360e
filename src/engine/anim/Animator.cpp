#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {
namespace {
/// A frame this long could pass a short looping clip thousands of times; past this many passes
/// the events of the skipped passes are not fired.
constexpr int kMaxPassesPerAdvance = 64;
/// Clips that end and go on to a next state, followed within one advance.
constexpr int kMaxHopsPerAdvance = 16;
}  // namespace

Animator::~Animator() { leaveSystem(); }

void Animator::setController(const AnimatorController* controller) {
    controller_ = controller;
    pendingCount_ = 0;
    state_ = -1;
    plainLoop_ = false;
    ++epoch_;
    if (controller_ && controller_->stateCount() > 0) enter(0);
}

void Animator::setTrigger(std::string_view trigger) {
    if (!controller_) return;
    const int id = controller_->triggerId(trigger);
    if (id < 0) return;   // no transition listens to it
    for (int i = 0; i < pendingCount_; ++i)
        if (pending_[static_cast<std::size_t>(i)] == id) return;
    if (pendingCount_ == kQueue) {
        for (int i = 1; i < kQueue; ++i) pending_[static_cast<std::size_t>(i - 1)] = pending_[static_cast<std::size_t>(i)];
        --pendingCount_;
    }
    pending_[static_cast<std::size_t>(pendingCount_++)] = static_cast<std::int8_t>(id);
}

void Animator::resetTrigger(std::string_view trigger) {
    if (!controller_) return;
    const int id = controller_->triggerId(trigger);
    int kept = 0;
    for (int i = 0; i < pendingCount_; ++i)
        if (pending_[static_cast<std::size_t>(i)] != id) pending_[static_cast<std::size_t>(kept++)] = pending_[static_cast<std::size_t>(i)];
    pendingCount_ = kept;
}

void Animator::play(std::string_view state) {
    if (!controller_) return;
    const int index = controller_->stateIndex(state);
    if (index >= 0) enter(index);
}

bool Animator::isInState(std::string_view state) const {
    return controller_ && state_ >= 0 && controller_->state(state_).name == state;
}

const std::string& Animator::stateName() const {
    static const std::string none;
    return controller_ && state_ >= 0 ? controller_->state(state_).name : none;
}

int Animator::frameIndex() const {
    if (!controller_ || state_ < 0) return -1;
    return frameOf(controller_->state(state_).clip);
}

namespace {
/// Where `time` falls in the clip, counted in frames (a hair over, so a time exactly on a frame
/// shows that frame).
double framesInto(const AnimationClip& clip, double time) { return time * clip.frameRate + 1e-9; }

/// The clip's frame at `time` when that lies within its frames (every animator, every step: the
/// cast is the floor, no call, no division), else -1.
int frameWithin(const AnimationClip& clip, double time) {
    const double at = framesInto(clip, time);
    return at >= 0 && at < static_cast<double>(clip.frames.size()) ? static_cast<int>(at) : -1;
}
}  // namespace

int Animator::frameOf(const AnimationClip& clip) const {
    if (clip.frames.empty()) return -1;
    if (const int within = frameWithin(clip, clipTime_); within >= 0) return within;
    const auto n = static_cast<long long>(clip.frames.size());
    const auto i = static_cast<long long>(std::floor(framesInto(clip, clipTime_)));
    return static_cast<int>(clip.loop ? ((i % n) + n) % n : std::min(std::max(i, 0LL), n - 1));
}

void Animator::awake() { renderer_ = gameObject().getComponent<SpriteRenderer>(); }

void Animator::onEnable() {
    if (!system_) joinSystem();
    pendingCount_ = 0;
    if (controller_ && controller_->stateCount() > 0) enter(0);
}

void Animator::onDisable() {
    leaveSystem();
    pendingCount_ = 0;
    ++epoch_;   // an event that switched us off ends the advance that called it
}

void Animator::leaveSystem() {
    if (!system_) return;
    system_->remove(*this);
    systemsSeen_ = 0;   // the next enable looks again
}

void Animator::update() {
    // A system added to the World after this Animator became active takes it from here on.
    if (system_ || joinSystem()) return;
    advance(world().time().deltaTime);
}

bool Animator::joinSystem() {
    // Systems are only ever added: while their number holds, the answer does too.
    const World& w = world();
    if (w.systemCount() == systemsSeen_) return false;
    systemsSeen_ = w.systemCount();
    AnimationSystem* s = w.system<AnimationSystem>();
    setUpdateCalled(!s);   // the system advances it: update has nothing to do
    if (s) s->add(*this);
    return s != nullptr;
}

void Animator::systemGone() {
    system_ = nullptr;
    systemsSeen_ = 0;
    setUpdateCalled(true);   // advances itself again
}

void Animator::enter(int state) {
    if (!controller_ || state < 0 || state >= controller_->stateCount()) return;
    state_ = state;
    clipTime_ = 0;
    elapsed_ = 0;
    finished_ = false;
    ++epoch_;
    const AnimationClip& clip = controller_->state(state_).clip;
    length_ = clip.length();
    plainLoop_ = clip.loop && length_ > 0 && clip.events.empty() && !clip.orbit && !clip.spin;
    apply(clip);
}

void Animator::advance(float dt) {
    if (plainLoop_ && pendingCount_ == 0 && renderer_) {
        // A crowd's usual advance, without the calls below: within a pass of a looping clip with
        // nothing to fire or move, only the time and the frame change (the same sums as step's).
        const double d = std::max(static_cast<double>(dt) * speed, 0.0);
        const double time = clipTime_ + d;
        const AnimationClip& clip = controller_->state(state_).clip;
        const int frame = frameWithin(clip, time);   // -1 without frames, too
        if (time < length_ && (frame >= 0 || clip.frames.empty())) {
            clipTime_ = time;
            elapsed_ += d;
            if (frame >= 0) renderer_->sprite = clip.frames[static_cast<std::size_t>(frame)];
            return;
        }
    }
    advanceFully(dt);
}

void Animator::advanceFully(float dt) {
    if (!controller_ || state_ < 0) return;
    if (pendingCount_ > 0) {
        const auto queued = pending_;
        const int count = pendingCount_;
        pendingCount_ = 0;
        for (int q = 0; q < count; ++q)
            for (const auto& t : controller_->transitions()) {
                if (t.trigger != queued[static_cast<std::size_t>(q)]) continue;
                if (t.from >= 0 ? t.from != state_ : t.to == state_) continue;
                enter(t.to);
                break;
            }
    }
    step(static_cast<double>(dt) * speed);
}

void Animator::step(double dt) {
    if (dt < 0) dt = 0;
    double left = dt;
    for (int hop = 0; hop < kMaxHopsPerAdvance; ++hop) {
        const AnimationClip& clip = controller_->state(state_).clip;
        const double length = clip.length();
        if (finished_ || (clip.loop && length <= 0)) {
            elapsed_ += left;
            apply(clip);
            return;
        }
        if (clip.loop) {
            int passes = 0;
            while (clipTime_ + left >= length) {
                const double from = clipTime_;
                left -= length - from;
                elapsed_ += length - from;
                clipTime_ = 0;
                if (++passes >= kMaxPassesPerAdvance) {
                    elapsed_ += left - std::fmod(left, length);
                    left = std::fmod(left, length);
                    continue;
                }
                if (!fireEvents(clip, from, length, true)) return;
            }
            const double from = clipTime_;
            clipTime_ += left;
            elapsed_ += left;
            apply(clip);
            fireEvents(clip, from, clipTime_, false);
            return;
        }
        const double from = clipTime_;
        if (from + left < length) {
            clipTime_ += left;
            elapsed_ += left;
            apply(clip);
            fireEvents(clip, from, clipTime_, false);
            return;
        }
        // The clip ends in this advance: show its last frame, fire what is left, go on.
        left -= length - from;
        elapsed_ += length - from;
        clipTime_ = length;
        finished_ = true;
        apply(clip);
        if (!fireEvents(clip, from, length, true)) return;
        const std::string& next = controller_->state(state_).next;
        if (next.empty()) continue;   // holds; the next round adds the rest of the time
        enter(controller_->stateIndex(next));
    }
}

bool Animator::fireEvents(const AnimationClip& clip, double from, double to, bool closedEnd) {
    const std::vector<AnimationEvent>& events = clip.events;
    const std::uint32_t epoch = epoch_;
    const AnimatorController* controller = controller_;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const double at = events[i].time;
        if (at < from) continue;
        if (!closedEnd && at >= to) break;
        dispatch(events[i].operation);
        if (epoch_ != epoch || controller_ != controller || !isActiveAndEnabled()) return false;
    }
    return true;
}

void Animator::dispatch(const std::string& operation) {
    bool found = false;
    const auto& components = gameObject().components();
    const std::uint32_t epoch = epoch_;
    for (std::size_t k = 0; k < components.size(); ++k) {
        Component* c = components[k].get();
        if (!c->hasOperation(operation)) continue;
        found = true;
        c->callOperation(operation);
        if (epoch_ != epoch || !isActiveAndEnabled()) return;
    }
    if (!found && !warned_) {
        warned_ = true;
        Log::fault("animation \"" + controller_->name + "\" on \"" + gameObject().name() +
                  "\": no component publishes \"" + operation + "\"");
    }
}

void Animator::apply(const AnimationClip& clip) {
    if (!clip.frames.empty()) {
        if (!renderer_) renderer_ = gameObject().getComponent<SpriteRenderer>();
        if (renderer_) renderer_->sprite = clip.frames[static_cast<std::size_t>(frameOf(clip))];
    }
    if (clip.orbit) {
        const OrbitCurve& o = *clip.orbit;
        const double deg = std::fmod(o.phaseDegrees + o.degreesPerSecond * elapsed_, 360.0);
        const double rad = deg * Mathf::Deg2Rad;
        const Vector3 p = transform().localPosition();
        transform().setLocalPosition({o.center.x + o.radius * static_cast<float>(std::cos(rad)),
                                      o.center.y + o.radius * static_cast<float>(std::sin(rad)), p.z});
    }
    if (clip.spin) {
        const SpinCurve& s = *clip.spin;
        transform().setLocalRotation(
            Quaternion::aboutZ(static_cast<float>(std::fmod(s.startDegrees + s.degreesPerSecond * elapsed_, 360.0))));
    }
}

}  // namespace engine
