#pragma once
// Meteors: each falls on the densest knot of monsters in view. A red mark grows on the ground
// for `duration` seconds while the rock drops towards it, so the spot is plain before it lands;
// the landing burns every monster within its blast once.
#include <array>

#include "data/SkillData.h"
#include "data/UnitData.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class GameObject;
class SpriteRenderer;
}
class InGameManager;
struct SkillStage;

class Meteor : public engine::Component {
public:
    const char* typeName() const override { return "Meteor"; }

    static constexpr float kBlast = 1.5f;     // units of the landing's reach
    static constexpr float kDrop = 7;         // units above the mark the rock starts
    static constexpr float kBurn = 0.3f;      // seconds the blast shows

    const UnitData* ud = nullptr;
    const SkillData* sd = nullptr;
    engine::SpriteRenderer* mark = nullptr;   // child 0
    engine::SpriteRenderer* rock = nullptr;   // child 1
    engine::SpriteRenderer* blast = nullptr;  // child 2
    float fall = 0.7f;                        // seconds from the mark to the landing
    float drop = 0.7f;                        // seconds the rock takes to fall from kDrop
    float t = 0;
    float blastRadius = kBlast;               // a shower's rocks burn wider

    /// Marks `spot`; the rock lands `duration` seconds later, and `delay` more: a later rock of a
    /// shower falls from higher up, at the same speed.
    void dropAt(engine::Vector2 spot, const UnitData& ud, const AutoSkillData& s, float delay = 0);
    bool landed() const { return t >= fall; }

    void fixedUpdate() override;   // falls, lands, burns out; still while the run is paused
    void advance(float dt);
};

/// How a pool's meteors look: the art of the rock and the blast, and the tints of the three parts.
struct MeteorLook {
    const char* rock = "field_meteor";
    const char* blast = "field_fire";
    engine::Color mark{1, 0.25f, 0.15f, 0.6f};
    engine::Color rockTint = engine::Color::white();
    engine::Color blastTint{1, 0.75f, 0.4f, 1};
    float rockScale = 1.5f;
};
/// One meteor of a pool under `root`, off, with its mark, rock and blast.
Meteor& makeMeteor(const SkillStage& stage, engine::GameObject& root, const MeteorLook& look);

namespace MeteorAim {
/// Up to `count` spots, each the place in view with the most monsters within a blast of it, no
/// two within two blasts of each other; written to `out`, returns how many.
int densest(InGameManager& ig, engine::Vector2 hero, int count, std::array<engine::Vector2, 16>& out);
}
