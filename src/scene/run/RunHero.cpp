// The run's field: the roots, the effects file, the map and the hero with its parts.
#include <stdexcept>

#include "data/DB.h"
#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "hero/HeroParts.h"
#include "scene/Content.h"
#include "scene/run/EffectsFile.h"
#include "scene/run/FieldParts.h"
#include "scene/run/GroundTiling.h"
#include "scene/run/RunArt.h"
#include "scene/run/RunBuild.h"

namespace RunScene::build_ {

// Makes a root switched off and notes it in made. While a root is off its children are off in
// effect too, so a tree can be filled and wired before any of it runs.
GameObject& Roots::add(const std::string& name) {
    GameObject& o = w.createObject(name, nullptr, false);
    made.push_back(&o);
    return o;
}

// Call this once the building is done. Roots come on in the order they were added, so an earlier
// one is already on while later ones are still off.
void Roots::activate() {
    for (GameObject* o : made) o->setActive(true);
}

// Each top-level key of the file becomes one named effect. The file's name is kept with them so
// that effect() can say where a missing one was expected.
Effects loadEffects(const std::string& file, const RunArt& art) {
    const nlohmann::json j = engine::parseJsonFile(file);
    engine::JsonReader r(j, file);
    Effects out;
    out.file = file;
    const SpriteByName sprites = [&art](std::string_view name) { return art.sprite(name); };
    for (const std::string& key : r.keys()) out.byName.emplace(key, readParticleSettings(r.field(key.c_str()), sprites));
    return out;
}

// Throws on an unknown name instead of returning a fallback. The reference points into e, so it
// must not be used after e is gone.
const engine::ParticleSettings& effect(const Effects& e, std::string_view name) {
    auto it = e.byName.find(name);
    if (it == e.byName.end()) throw ContentError(e.file, std::string(name), "missing");
    return it->second;
}

engine::Image& worldBar(kit::SceneKit& k, GameObject& holder, engine::Color fill) {
    auto& canvas = holder.addComponent<engine::Canvas>();
    canvas.renderMode = engine::CanvasMode::WorldSpace;
    canvas.sortingOrder = 40;
    k.place(holder, "heroHpBar");
    holder.transform().setLocalPosition({0, -0.75f, 0});
    // Canvas units shrink to hundredths of the parent's: a bar 100 units wide spans 1 world unit
    // under an unscaled parent, and more or less under a scaled one.
    holder.transform().setLocalScale({0.01f, 0.01f, 1});
    GameObject& back = k.object("Back", &holder);
    k.stretch(back);
    k.image(back, k.colour("heroHpBack"));
    GameObject& bar = k.object("Fill", &holder);
    k.stretch(bar);
    auto& im = k.image(bar, fill);
    im.type = engine::ImageType::Filled;
    return im;
}

GameObject& map(Roots& roots, const RunArt& art) {
    // One ground sprite big enough to cover the view from any point within its jump range.
    GameObject& map = roots.add("Map");
    GameObject& ground = roots.w.createObject("Ground", &map);
    addSprite(ground, art.sprite("field_map"), -100);
    // With no tile sprite the ground is a plain sprite without the tiling component.
    if (const engine::Sprite* tile = art.sprite("field_tile"))
        ground.addComponent<GroundTiling>().tile = {tile->worldWidth(), tile->worldHeight()};
    return map;
}

namespace {

/// The next part of the hero, made as its next child so that heroPart finds it.
GameObject& part(kit::SceneKit& k, GameObject& hero, HeroPart p, bool active = true) {
    // A part's enum value must equal its child index. RushParticle, made after Spawners, FirePos
    // and Body, must have the value 3; any other value throws here instead of letting a later
    // lookup return the wrong child.
    if (hero.childCount() != static_cast<std::size_t>(p)) throw std::logic_error("hero parts made out of order");
    return k.object(heroPartName(p), &hero, active);
}

// The calls to part() follow the order of HeroPart. A new part needs its call at the same place
// here as its value has in the enum.
void parts(GameObject& hero, kit::SceneKit& k, const RunArt& art, const Layout& layout, const Effects& effects) {
    GameObject& spawnHolder = part(k, hero, HeroPart::Spawners);
    for (std::size_t i = 0; i < layout.spawnPoints.size(); ++i) {
        GameObject& s = k.object("Spawner" + std::to_string(i), &spawnHolder);
        s.transform().setLocalPosition({layout.spawnPoints[i].x, layout.spawnPoints[i].y, 0});
    }
    part(k, hero, HeroPart::FirePos).transform().setLocalPosition({0.3f, 0, 0});
    part(k, hero, HeroPart::Body);
    // A faint trail of dust; the rush doubles its rate.
    GameObject& rush = part(k, hero, HeroPart::RushParticle);
    rush.addComponent<engine::ParticleSystem>(effect(effects, "rushTrail"));
    rush.transform().setLocalPosition({0, -0.35f, 0});
    GameObject& bladeRing = part(k, hero, HeroPart::BladeRing);
    // The ring stays on while its blades start off, so blades can be switched on one at a time.
    for (int i = 0; i < layout.blades; ++i) {
        GameObject& b = k.object("Blade" + std::to_string(i), &bladeRing, false);
        addSprite(b, art.sprite("field_blade"), 12);
        auto& c = b.addComponent<engine::CircleCollider2D>();
        c.setRadius(0.3f);
        c.setTrigger(true);
    }
    addSprite(part(k, hero, HeroPart::FireExplosion, false), art.sprite("field_fire"), 5);
    GameObject& stingPivot = part(k, hero, HeroPart::StingPivot);
    // Made under the pivot and not through part(), so it adds nothing to the hero's child count
    // and the bar's index below is unaffected.
    GameObject& sting = k.object(heroPartName(HeroPart::Sting), &stingPivot, false);
    addSprite(sting, art.sprite("field_sting"), 11);
    worldBar(k, part(k, hero, HeroPart::HpBar), k.colour("heroHpFill"));
}

}  // namespace

GameObject& hero(Roots& roots, kit::SceneKit& k, const RunArt& art, const DB& db, const Layout& layout,
                 const Effects& effects) {
    GameObject& hero = roots.add("Player");
    hero.setTag("player");
    // The look comes from the first record of the table. An empty table still gives a hero, only
    // without a sprite.
    const HeroAniData* heroLook = db.heroAniDatas.empty() ? nullptr : &db.heroAniDatas.front();
    addSprite(hero, heroLook ? art.sprite(heroLook->sprite) : nullptr, 10);
    hero.addComponent<engine::Animator>();
    addCircle(hero, 0.4f, false, false);
    // The hero must have no children before this call, or the order check throws at the first
    // part.
    parts(hero, k, art, layout, effects);
    return hero;
}

}  // namespace RunScene::build_
