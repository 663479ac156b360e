#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

AnimationSystem::~AnimationSystem() {
    for (Animator* a : animators_)
        if (a) a->systemGone();
}

void AnimationSystem::reserveAhead(const World& world) {
    const std::size_t n = world.countAtReserve<Animator>();
    animators_.reserve(n * 2);   // one enabled again waits beside its hole until the next advance
}

void AnimationSystem::add(Animator& a) {
    a.system_ = this;
    a.systemIndex_ = animators_.size();
    animators_.push_back(&a);
}

void AnimationSystem::remove(Animator& a) {
    if (a.systemIndex_ < animators_.size() && animators_[a.systemIndex_] == &a) {
        animators_[a.systemIndex_] = nullptr;   // compacted after the next advance: O(1) here
        holes_ = true;
    }
    a.system_ = nullptr;
}

std::size_t AnimationSystem::animatorCount() const {
    return static_cast<std::size_t>(std::count_if(animators_.begin(), animators_.end(), [](Animator* a) { return a; }));
}

void AnimationSystem::endUpdate(float dt) {
    // A crowd's animators and their renderers lie all over the heap: each is asked for some
    // places ahead, the animator first and its renderer once the animator is likely there.
    constexpr std::size_t kAnimatorAhead = 8;
    constexpr std::size_t kRendererAhead = 4;
    const std::size_t n = animators_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kAnimatorAhead < n) {
            if (const Animator* ahead = animators_[i + kAnimatorAhead]) {   // only its address is taken
                __builtin_prefetch(&ahead->speed);
                __builtin_prefetch(&ahead->finished_);
            }
        }
        if (i + kRendererAhead < n)
            if (const Animator* ahead = animators_[i + kRendererAhead]; ahead && ahead->renderer_)
                __builtin_prefetch(&ahead->renderer_->sprite, 1);
        if (Animator* a = animators_[i]) a->advance(dt);
    }
    if (holes_) {
        std::erase(animators_, nullptr);
        for (std::size_t i = 0; i < animators_.size(); ++i) animators_[i]->systemIndex_ = i;
        holes_ = false;
    }
}

}  // namespace engine
