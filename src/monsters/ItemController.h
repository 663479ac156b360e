#pragma once
// A pickup lying on the field: its record, and its removal 15 seconds after it was set.
// Jewels, hearts and magnets derive from it and act when the hero touches them.
#include "data/ItemData.h"
#include "engine/core/Component.h"

namespace engine {
class Animator;
class AnimatorController;
}
class InGameManager;

class ItemController : public engine::Component {
public:
    const char* typeName() const override { return "ItemController"; }

    ItemData id;                              // a clone of the table row
    InGameManager* ig = nullptr;
    engine::Animator* ani = nullptr;          // taken on creation

    void setting(const ItemData& id, InGameManager* ig, const engine::AnimatorController* rc);   // starts fade()
    virtual void addictiveSetting() {}        // the kind's own set-up; neither kind needs any
    engine::Routine fade();                   // 15 seconds, then off
    void keepOnField();                       // the 15 seconds stop: it leaves by other means

    void awake() override;

private:
    engine::RoutineHandle fading_;
};
