// What the run does for the eyes and ears beyond its rules: the unique skills' looks, the
// sounds that answer to events and the damage numbers. They only watch the run manager.
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/render/SpriteRenderer.h"
#include "run/DamageNumbers.h"
#include "run/InGameManager.h"
#include "scene/Sounds.h"
#include "scene/run/FieldParts.h"
#include "scene/run/RunArt.h"
#include "scene/run/RunBuild.h"
#include "scene/run/RunSounds.h"
#include "scene/run/SkillFx.h"

namespace RunScene::build_ {

/// The unique skills' looks: afterimages drawn just under the hero, and the two screen layers.
void skillFx(Roots& roots, const Hud& hud, GameObject& hero, InGameManager& ig, const RunArt& art) {
    constexpr int kGhosts = 12;   // a rush leaves one every 0.035 s, each fading in 0.4 s
    GameObject& holder = roots.add("SkillFx");
    auto& fx = holder.addComponent<SkillFx>();
    fx.ig = &ig;
    fx.heroSprite = hero.getComponent<engine::SpriteRenderer>();
    fx.veil = hud.veil;
    fx.flash = hud.flash;
    for (int i = 0; i < kGhosts; ++i) {
        GameObject& g = roots.w.createObject("Afterimage", &holder, false);
        auto& sr = addSprite(g, nullptr, 9);
        sr.color = {1, 0.85f, 0.45f, 0};
        fx.ghosts.push_back(&sr);
    }
    GameObject& ring = roots.w.createObject("HiddenRing", &holder, false);
    fx.ring = &addSprite(ring, art.sprite("ui_ring"), 7);   // under the hero and the monsters
    fx.ring->color = {0.7f, 0.95f, 1, 0};
}

void runSounds(Roots& roots, const Sounds& bank, InGameManager& ig) {
    GameObject& holder = roots.add("RunSounds");
    auto& rs = holder.addComponent<RunSounds>();
    rs.ig = &ig;
    for (std::size_t i = 0; i < Sounds::kJingles.size(); ++i) {
        rs.clips[i] = bank.clip(Sounds::kJingles[i]);
        rs.sources[i] = &roots.w.createObject(Sounds::kJingles[i], &holder).addComponent<engine::AudioSource>();
    }
}

void damageNumbers(Roots& roots, const RunArt& art, InGameManager& ig) {
    constexpr int kOrder = 20;   // over the monsters, the crowns and a chest's prize
    GameObject& holder = roots.add("DamageNumbers");
    auto& dn = holder.addComponent<DamageNumbers>();
    for (int d = 0; d < 10; ++d)
        dn.digitSprites[static_cast<std::size_t>(d)] = art.sprite("ui_digit" + std::to_string(d));
    dn.numbers.resize(DamageNumbers::kSlots);
    for (DamageNumbers::Number& n : dn.numbers) {
        n.object = &roots.w.createObject("Number", &holder, false);
        for (auto& digit : n.digits) digit = &addSprite(roots.w.createObject("Digit", n.object), nullptr, kOrder);
    }
    ig.damageNumbers = &dn;
}

}  // namespace RunScene::build_
