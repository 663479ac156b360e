/*
 * Hits monsters with the two records stored by setting(). PlayerController::putSkillsAway() nulls
 * sd at a new run, and touches then do nothing until the skill is granted again.
 */
#include "hero/skills/FireExplosion.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Contact.h"
#include "monsters/MonsterController.h"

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
