#pragma once
// Walks the hero where the stick points: full speed whenever the stick is off centre, the
// "run" or "idle" trigger on every running step, and the sprite turned to the way it walks.
#include "data/UnitData.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Animator;
class SpriteRenderer;
class Transform;
}
class Handler;

class JoyStick : public engine::Component {
public:
    const char* typeName() const override { return "JoyStick"; }

    engine::Vector3 direction{};          // read in the latest step
    Handler* moveMent = nullptr;          // the stick (scene)
    engine::Transform* ts = nullptr;      // the hero's transform, taken on creation
    engine::SpriteRenderer* sr = nullptr; // taken on creation
    engine::Animator* ani = nullptr;      // taken on creation
    const UnitData* ud = nullptr;         // the hero's curHd, stored by PlayerController::setting
    int b = 1;                            // facing shown: 1 right, -1 left
    int c = 1;                            // facing worked out in the latest step

    void setting(const UnitData* ud);     // stores ud
    void moving();                        // one step of walking

    void awake() override;
    void fixedUpdate() override;
};
