/*
 * Switches the hero's own fire part on for each use and hurts monsters that come into contact with
 * it. The grant must come before the first use, because it stores the stats that contacts need; a
 * use merely switches the part on. The part goes off through the published fade or when the skill
 * is put away.
 */
#include "hero/skills/FireExplosion.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Contact.h"
#include "monsters/MonsterController.h"
#include "hero/HeroParts.h"
#include "hero/PlayerController.h"
#include "run/Kinds.h"

// Makes fade callable by name. The lambda holds `this`, so the component must stay in place while
// it can be called.
FireExplosion::FireExplosion() { publish("fade", [this] { fade(); }); }

void FireExplosion::setting(const UnitData& ud_, const SkillData& sd_) {
    ud = &ud_;
    sd = &sd_;
}

void FireExplosion::fade() { gameObject().setActive(false); }

void FireExplosion::onTriggerEnter(const engine::Contact& contact) {
    if (!ud || !sd || !contact.compareTag("mon")) return;
    if (auto* m = contact.otherObject->getComponent<MonsterController>()) m->getSkillDamage(*ud, *sd);
}

// FireExplosion: the hero's fire part bursts around the hero and goes out at its animation's end.
namespace {

AutoSkillKind fireKind() {
    AutoSkillKind k;
    k.grant = [](PlayerController& hero, const AutoSkillData& skill) {
        if (engine::GameObject* part = heroPart(hero.gameObject(), HeroPart::FireExplosion))
            if (auto* fire = part->getComponent<FireExplosion>()) fire->setting(hero.curHd, skill);
    };
    k.use = [](PlayerController& hero, AutoSkillData&) {
        if (engine::GameObject* part = heroPart(hero.gameObject(), HeroPart::FireExplosion)) part->setActive(true);
    };
    k.putAway = [](PlayerController& hero) {
        engine::GameObject* part = heroPart(hero.gameObject(), HeroPart::FireExplosion);
        if (!part) return;
        part->setActive(false);
        // Without `sd` contacts do no damage, so the skill must be granted again before it can
        // hurt.
        if (auto* fire = part->getComponent<FireExplosion>()) fire->sd = nullptr;
    };
    return k;
}

[[maybe_unused]] const bool registered = AutoSkills::instance().add("FireExplosion", fireKind());

}  // namespace
