#pragma once
// Says how the physics may move the colliders on its object (see Collider2D.h).
/// Nothing here integrates velocities or forces: logic sets positions, the physics only pushes
/// Dynamic units out of overlaps.
#include <cstdint>

#include "engine/core/Component.h"

namespace engine {

class Rigidbody2D final : public Component {
public:
    enum class BodyType : std::uint8_t {
        Dynamic,     // a unit: pushed apart from the other solids it overlaps
        Kinematic,   // moved only by logic: never pushed, but pushes units
    };

    const char* typeName() const override { return "Rigidbody2D"; }
    BodyType bodyType() const { return bodyType_; }
    void setBodyType(BodyType type);   // tells the colliders it moves

    ~Rigidbody2D() override;
    void onEnable() override;
    void onDisable() override;

private:
    void attachTo(Rigidbody2D* body);   // tells the colliders of its object
    BodyType bodyType_ = BodyType::Dynamic;
};

}  // namespace engine
