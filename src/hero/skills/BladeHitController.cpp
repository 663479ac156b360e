/*
 * Passes a blade's touch on to the monster as a skill hit. The records are read through the
 * controller at that moment, so after its reset() touches do nothing.
 */
#include "hero/skills/BladeHitController.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Contact.h"
#include "hero/skills/BladeController.h"
#include "monsters/MonsterController.h"

void BladeHitController::setting(const BladeController& bc_) { bc = &bc_; }

void BladeHitController::onTriggerEnter(const engine::Contact& contact) {
    if (!bc || !bc->ud || !bc->us || !contact.compareTag("mon")) return;
    if (auto* m = contact.otherObject->getComponent<MonsterController>()) m->getSkillDamage(*bc->ud, *bc->us);
}
