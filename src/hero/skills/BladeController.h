#pragma once
// The blade circle on the hero's blade ring (hero child 4): decides how many of the ring's
// blades are out and switches them on one after another over `aniSecond`, so that each starts
// its own circling animation at a different moment and the blades spread about the circle.
//
/// The schedule: with n blades asked for, blade i comes out i x aniSecond / (n - 1) seconds after
/// the first. n = 1 makes that interval infinite, so the sequence waits for ever after blade 0;
/// n = 0 makes it negative, so each wait lasts one frame and every blade stays away.
#include <vector>

#include "data/SkillData.h"
#include "data/UnitData.h"
#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

class BladeController : public engine::Component {
public:
    const char* typeName() const override { return "BladeController"; }

    const UpgradeSkillData* us = nullptr;     // the blade-circle copy in the run's usd: number, adRate
    const UnitData* ud = nullptr;             // the hero's curHd
    std::vector<engine::GameObject*> blades;  // the ring's children, in child order
    float aniSecond = 0.8f;                   // seconds from the first blade out to the last

    BladeController();
    void awake() override;                    // room for the ring's list
    void addictiveSetting(const UpgradeSkillData& us, const UnitData& ud);   // first pick of the card
    void updateInfo();                        // lays the blades out again; nothing before addictiveSetting
    void clear();                             // every blade away, at the world point (0, 2.5)
    void reset();                             // a new run: sequences stopped, blades away, records forgotten
    engine::Routine setActiveBlades();        // the switching sequence
    int bladesOut() const;                    // blades active now
};
