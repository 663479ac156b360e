#pragma once
// What the skills with pooled parts of their own share: a free part of a pool, a drawn part, and
// the hit a part's trigger deals to a monster it touches.
#include "data/SkillData.h"
#include "data/UnitData.h"
#include "engine/core/GameObject.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Contact.h"
#include "engine/render/SpriteRenderer.h"
#include "monsters/MonsterController.h"
#include "run/Kinds.h"

namespace SkillParts {

/// The first part of the pool out of play, or null when all are in play.
inline engine::GameObject* firstIdle(engine::GameObject& pool) {
    for (engine::GameObject* o : pool.children())
        if (!o->activeSelf()) return o;
    return nullptr;
}

/// The first part out of play that carries a `C` (a pool of two kinds of part), or null.
template <class C>
C* firstIdle(engine::GameObject& pool) {
    for (engine::GameObject* o : pool.children())
        if (!o->activeSelf())
            if (C* c = o->getComponent<C>()) return c;
    return nullptr;
}

inline void allAway(engine::GameObject* pool) {
    if (pool)
        for (engine::GameObject* o : pool->children()) o->setActive(false);
}

/// A sprite of the art on `o`, drawn at `order`.
inline engine::SpriteRenderer& drawn(const SkillStage& stage, engine::GameObject& o, const char* art, int order,
                                     engine::Color tint = engine::Color::white()) {
    auto& sr = o.addComponent<engine::SpriteRenderer>();
    sr.sprite = stage.sprite(art);
    sr.sortingOrder = order;
    sr.color = tint;
    return sr;
}

/// `count` parts out of play under `root`, each drawn with `art` and carrying a `C` whose `sr`
/// is that drawing; `finish(part, object)` adds what else a part needs (its trigger).
template <class C, class Finish>
void fill(const SkillStage& stage, engine::GameObject& root, int count, const char* name, const char* art, int order,
          engine::Color tint, Finish finish) {
    for (int i = 0; i < count; ++i) {
        engine::GameObject& o = stage.world.createObject(name, &root, false);
        C& part = o.addComponent<C>();
        part.sr = &drawn(stage, o, art, order, tint);
        finish(part, o);
    }
}

inline void circleTrigger(engine::GameObject& o, float radius) {
    auto& edge = o.addComponent<engine::CircleCollider2D>();
    edge.setRadius(radius);
    edge.setTrigger(true);
}

/// A trigger's hit: a monster it begins to touch takes the skill's damage once.
inline void hurtOnContact(const engine::Contact& contact, const UnitData* ud, const SkillData* sd) {
    if (!ud || !sd || !contact.compareTag("mon")) return;
    if (auto* m = contact.otherObject->getComponent<MonsterController>()) m->getSkillDamage(*ud, *sd);
}

}  // namespace SkillParts
