#pragma once
// What a component is told about a physics contact (onTriggerEnter, onCollisionStay).
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

class Collider2D;

/// Valid only during the call: keep the object, not the Contact.
struct Contact {
    Collider2D* collider = nullptr;       // the collider of the object being told
    Collider2D* other = nullptr;          // the collider it touches
    GameObject* otherObject = nullptr;    // the other collider's object
    Vector2 normal{};                     // unit direction from this collider towards the other
    bool trigger = false;                 // a trigger begin (true) or a collision stay (false)

    const std::string& tag() const { return otherObject->tag(); }            // the other object's tag
    bool compareTag(std::string_view t) const { return otherObject->compareTag(t); }
};

}  // namespace engine
