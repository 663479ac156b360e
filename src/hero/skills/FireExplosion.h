#pragma once
// The fire explosion around the hero: its animation plays each time the object is switched on
// and calls fade at its end. Switching on over monsters begins a contact with each, so one
// explosion hurts every monster inside it once, and one that walks in while it lasts.
#include "data/SkillData.h"
#include "data/UnitData.h"
#include "engine/core/Component.h"

class FireExplosion : public engine::Component {
public:
    const char* typeName() const override { return "FireExplosion"; }

    const UnitData* ud = nullptr;             // the hero's curHd; set when granted
    const SkillData* sd = nullptr;            // the skill's copy in the run's asd; set when granted

    FireExplosion();
    void setting(const UnitData& ud, const SkillData& sd);   // stores the two
    void fade();                              // the explosion is over: switch off

    void onTriggerEnter(const engine::Contact& contact) override;   // a skill hit on "mon"
};
