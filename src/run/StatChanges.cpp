/*
 * Turns one stat change into new numbers on a skill's run copy or on the hero. Both appliers build
 * a factor from the change's rate and the stat table's sign, so the table must be loaded first.
 * Multiplied stats compound: two raises of 0.25 give 1.5625 times, not 1.5.
 */
#include "run/StatChanges.h"

#include "data/DB.h"
#include "data/FindByName.h"
#include "data/SkillData.h"
#include "data/StatInSkill.h"
#include "hero/PlayerController.h"

namespace StatChanges {

namespace {

/// +1 when the stat table says a change of this stat raises it, -1 when it lowers it.
float statSign(StatData::Name name) {
    // A stat with no row counts as lowering.
    const StatData* row = findByName(DB::ins->statDatas, name);
    return row && row->sign == StatData::Sign::plus ? 1.0f : -1.0f;
}

// Truncates toward zero, so a small count can stay put: 1.25 times 3 is 3.75, which gives 3.
int scaled(float f, int n) { return static_cast<int>(f * static_cast<float>(n)); }

}  // namespace

bool changesSkill(StatData::Name name) {
    using N = StatData::Name;
    return name == N::number || name == N::duration || name == N::cool;
}

// Keep these cases in step with the switch in applyToHero.
bool changesHero(StatData::Name name) {
    using N = StatData::Name;
    switch (name) {
        case N::ad: case N::hp: case N::speed: case N::critical: case N::penetrate: case N::bulNum: case N::exp:
            return true;
        default:
            return false;
    }
}

void applyToSkill(AutoSkillData& c, const StatInSkill& x) {
    const float f = 1 + statSign(x.name) * x.rate;
    switch (x.name) {
        case StatData::Name::number: c.number = scaled(f, c.number); break;
        case StatData::Name::duration: c.duration *= f; break;
        case StatData::Name::cool: c.cool *= f; break;
        default: break;
    }
}

void applyToHero(PlayerController& pc, const StatInSkill& x) {
    HeroData& cur = pc.curHd;
    const float f = 1 + statSign(x.name) * x.rate;
    switch (x.name) {
        case StatData::Name::ad: cur.ad *= f; break;
        case StatData::Name::hp: {
            // A share of the maximum goes to both values, so damage already taken stays the same:
            // a 0.25 raise turns 50 of 100 into 75 of 125.
            const float d = (f - 1) * pc.maxHd.hp;
            pc.maxHd.hp += d;
            cur.hp += d;
            pc.getHp(0);   // the bar shows the new fraction now, not at the next hit or heal
            break;
        }
        case StatData::Name::speed: cur.speed *= f; break;
        // Added in points, whatever the table's sign: a rate of 0.05 adds 5.
        case StatData::Name::critical: cur.critical += x.rate * 100; break;
        case StatData::Name::penetrate: cur.penetrate = scaled(f, cur.penetrate); break;
        case StatData::Name::bulNum: cur.bulNum = scaled(f, cur.bulNum); break;
        case StatData::Name::exp: cur.addictiveExp += x.rate; break;
        default: break;
    }
}

}  // namespace StatChanges
