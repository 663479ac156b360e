/*
 * Finds the living monsters inside a circle through the physics query and, in hurtIn, deals each
 * one found a skill's damage.
 */
#include "hero/skills/SkillHits.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "monsters/MonsterController.h"

namespace SkillHits {

int monstersIn(engine::World& world, engine::Vector2 center, float radius, Found& out) {
    const auto* physics = world.system<engine::PhysicsWorld>();
    if (!physics) return 0;
    static thread_local std::array<engine::Collider2D*, kMostFound> colliders;
    const int n = physics->overlapCircle(center, radius, colliders, false);
    int found = 0;
    for (int i = 0; i < n; ++i) {
        engine::GameObject& o = colliders[static_cast<std::size_t>(i)]->gameObject();
        // The query sees the shapes of the last step: one that died since is out of play.
        if (!o.activeSelf() || !o.compareTag("mon")) continue;
        auto* m = o.getComponent<MonsterController>();
        // The monsters kept are packed at the front of out. Entries past the returned count hold
        // whatever was there before, so a caller may read only that many.
        if (m && m->md.hp > 0) out[static_cast<std::size_t>(found++)] = m;
    }
    return found;
}

int hurtIn(engine::World& world, engine::Vector2 center, float radius, const UnitData& ud, const SkillData& sd) {
    static thread_local Found found;
    const int n = monstersIn(world, center, radius, found);
    // The list is complete before the first hit, so a death caused here cannot change who is
    // found.
    for (int i = 0; i < n; ++i) found[static_cast<std::size_t>(i)]->getSkillDamage(ud, sd);
    return n;
}

}  // namespace SkillHits
