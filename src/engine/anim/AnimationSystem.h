#pragma once
// Advances every enabled Animator once a frame, at the end of the update phase (after delayed
// calls and timed sequences), by the frame's game time.
#include <vector>

#include "engine/core/World.h"

namespace engine {

class Animator;

class AnimationSystem : public System {
public:
    AnimationSystem() = default;
    ~AnimationSystem() override;
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    void endUpdate(float dt) override;
    void reserveAhead(const World& world) override;
    std::size_t animatorCount() const;

private:
    friend class Animator;
    void add(Animator& a);
    void remove(Animator& a);

    /// Animators enabled during an advance wait for the next frame; disabled ones leave a hole.
    std::vector<Animator*> animators_;
    bool holes_ = false;
};

}  // namespace engine
