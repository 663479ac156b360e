// The run manager's pools: a parent each, with its pooled objects, which start off.
#include "data/AudioController.h"
#include "data/DB.h"
#include "data/FindByName.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "hero/Bullet.h"
#include "monsters/SpearController.h"
#include "monsters/UndeadController.h"
#include "scene/run/FieldParts.h"
#include "scene/run/PitchJitter.h"
#include "scene/run/RunArt.h"
#include "scene/run/RunBuild.h"

namespace RunScene::build_ {
namespace {

using Fill = std::function<void(GameObject&)>;

/// A pool parent with its pooled objects. The parent is a root unless given.
GameObject& pool(Roots& roots, const std::string& name, int count, const Fill& fill, GameObject* parent = nullptr) {
    // A root parent starts off and comes on with Roots::activate(). A parent made under a given
    // object is not in that list and follows the object it hangs from. A count of 0 leaves an
    // empty parent.
    GameObject& p = parent ? roots.w.createObject(name, parent) : roots.add(name);
    for (int i = 0; i < count; ++i) fill(roots.w.createObject(name + std::to_string(i), &p, false));
    return p;
}

/// A monster of one size: drawn, animated and pushed apart; its kind's looks come with its record.
Fill monster(float scale) {
    // The scale is captured by value because the function returned here runs after monster() has
    // ended.
    return [scale](GameObject& o) {
        o.setTag("mon");
        addSprite(o, nullptr, 8);
        o.addComponent<engine::Animator>();
        addCircle(o, 0.35f, false, true);
        o.transform().setLocalScale({scale, scale, 1});
    };
}

/// Effects are one burst each; the system puts its object back into the pool when done.
Fill burst(const engine::ParticleSettings& p) {
    // Holds the settings by reference, so p must outlive the filling. The callers pass entries of
    // the loaded effects, and pool() runs the function before it returns; a temporary would
    // dangle.
    return [&p](GameObject& o) { o.addComponent<engine::ParticleSystem>(p); };
}

// Everything is captured by value, so the result stays usable after this call; only the pointer to
// the sprite is copied, not the sprite.
Fill trigger(const engine::Sprite* sprite, int order, float radius) {
    return [=](GameObject& o) {
        addSprite(o, sprite, order);
        auto& c = o.addComponent<engine::CircleCollider2D>();
        c.setRadius(radius);
        c.setTrigger(true);
    };
}

// The counts come from the monster table and the layout together, one pool for each size. Within a
// pool the monsters differ only in name until they are given a record.
void monsterPools(Pools& p, Roots& roots, const DB& db, const Layout& layout) {
    auto size = [&](UnitData::Size s) { return monsterPoolSize(db.monsterDatas, s, layout); };
    p.small = &pool(roots, "SmallMonsters", size(UnitData::Size::Small), monster(0.8f));
    p.middle = &pool(roots, "MiddleMonsters", size(UnitData::Size::Middle), monster(1.1f));
    p.big = &pool(roots, "BigMonsters", size(UnitData::Size::Big), monster(1.8f));
}

void shotPools(Pools& p, Roots& roots, const RunArt& art, const Layout& layout) {
    p.bullets = &pool(roots, "Bullets", layout.bullets, [&](GameObject& o) {
        // Builds the shared sprite and trigger setup and applies it to this object at once; what
        // is particular to a bullet is added after it.
        trigger(art.sprite("field_bullet"), 9, 0.15f)(o);
        o.addComponent<Bullet>();
    });
    p.items = &pool(roots, "Items", layout.items, [](GameObject& o) {
        addSprite(o, nullptr, 2);
        o.addComponent<engine::Animator>();
        auto& c = o.addComponent<engine::CircleCollider2D>();
        c.setRadius(0.35f);
        c.setTrigger(true);
    });
}

// The first two pools are roots of their own, while the two pickup pools become children of the
// hero. They must therefore come after the hero's parts, whose child indexes start at 0; hero()
// has finished those before it returns, so these two take later indexes.
void effectPools(Pools& p, Roots& roots, const Layout& layout, const Effects& fx, GameObject& hero) {
    p.hitFx = &pool(roots, "HitParticles", layout.hitParticles, burst(effect(fx, "hit")));
    p.dieFx = &pool(roots, "DieParticles", layout.dieParticles, burst(effect(fx, "die")));
    // Pickup effects play where they stand: about the hero, who made the pickup.
    p.drawFx = &pool(roots, "DrawParticles", layout.drawParticles, burst(effect(fx, "draw")), &hero);
    // Under the hero like the pool above, so these bursts also go on and off with the hero.
    p.hDrawFx = &pool(roots, "HeartDrawParticles", layout.hDrawParticles, burst(effect(fx, "heartDraw")), &hero);
}

// The fill functions here capture locals by reference, which holds because pool() calls them
// before returning and does not keep them.
void otherPools(Pools& p, Roots& roots, kit::SceneKit& k, const RunArt& art, const DB& db, const Layout& layout) {
    p.slashes = &pool(roots, "Slashes", layout.slashes,
                      [&](GameObject& o) { addSprite(o, art.sprite("field_slash"), 12); });
    p.spears = &pool(roots, "Spears", layout.spears, [&](GameObject& o) {
        addSprite(o, art.sprite("field_spear"), 9);
        auto& c = o.addComponent<engine::BoxCollider2D>();
        c.setSize({0.75f, 0.15f});
        c.setTrigger(true);
        o.addComponent<SpearController>();
    });
    // Looked up once for the whole pool. If the table has no such record the undead are still
    // made, without a sprite.
    const MonsterAniData* undeadLook = findByName(db.monsterAniDatas, MonsterData::Name::Undead);
    p.undead = &pool(roots, "Undead", layout.undead, [&](GameObject& o) {
        o.setTag("creature");
        addSprite(o, undeadLook ? art.sprite(undeadLook->sprite) : nullptr, 8);
        o.addComponent<engine::Animator>();
        addCircle(o, 0.35f, false, true);
        // Each undead gets a bar of its own, with the same placement as the hero's and a different
        // fill colour. It is a child of the undead, so it moves along with it.
        worldBar(k, k.object("HpBar", &o), k.colour("undeadHpFill"));
        o.addComponent<UndeadController>();
    });
    p.sounds = &pool(roots, "Sounds", layout.sounds, [](GameObject& o) {
        o.addComponent<engine::AudioSource>();
        o.addComponent<AudioController>();
        o.addComponent<PitchJitter>();
    });
}

}  // namespace

// Needs a finished hero, since two pools hang from it. The order of the calls is also the order in
// which the root pools are switched on later. The result holds plain pointers to objects made in
// the world, one parent for each pool; the pooled objects are reached as that parent's children.
Pools pools(Roots& roots, kit::SceneKit& k, const RunArt& art, const DB& db, const Layout& layout,
            const Effects& effects, GameObject& hero) {
    Pools p{};
    monsterPools(p, roots, db, layout);
    shotPools(p, roots, art, layout);
    effectPools(p, roots, layout, effects, hero);
    otherPools(p, roots, k, art, db, layout);
    return p;
}

}  // namespace RunScene::build_
