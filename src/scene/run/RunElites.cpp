// The elites' crowns and the chests they leave, on a root of their own.
#include "engine/core/World.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "run/Elites.h"
#include "run/InGameManager.h"
#include "scene/run/RunArt.h"
#include "scene/Sounds.h"
#include "scene/run/FieldParts.h"
#include "scene/run/RunBuild.h"

namespace RunScene::build_ {

// Builds two fixed sets, four crowns and four chests, all switched off, and hands them to the
// Elites component through marks and chests. The links to and from the run manager are set before
// the loops, and reset() comes last, when both lists are full.
void elites(Roots& roots, const RunArt& art, const Sounds& bank, InGameManager& ig) {
    constexpr int kAtOnce = 4;   // elites, and chests waiting, at a time
    GameObject& holder = roots.add("Elites");
    auto& el = holder.addComponent<Elites>();
    el.ig = &ig;
    el.openClip = bank.clip("chest");
    ig.elites = &el;
    for (int i = 0; i < kAtOnce; ++i) {
        GameObject& crown = roots.w.createObject("Crown", &holder, false);
        addSprite(crown, art.sprite("field_crown"), 15);
        el.marks.push_back(&crown);
    }
    for (int i = 0; i < kAtOnce; ++i) {
        GameObject& chest = roots.w.createObject("Chest", &holder, false);
        auto& c = chest.addComponent<engine::CircleCollider2D>();
        c.setRadius(0.5f);
        c.setTrigger(true);
        auto& ch = chest.addComponent<Chest>();
        ch.ig = &ig;
        // Copied from the component, so openClip must be set above before this loop runs.
        ch.openClip = el.openClip;
        // The lid is made on, so it appears together with its chest; the prize is made off and
        // needs switching on by itself.
        GameObject& lid = roots.w.createObject("Lid", &chest);
        lid.transform().setLocalScale({1.4f, 1.4f, 1});
        addSprite(lid, art.sprite("field_chest"), 4);
        GameObject& prize = roots.w.createObject("Prize", &chest, false);
        addSprite(prize, nullptr, 16);
        el.chests.push_back(&chest);
    }
    el.reset();
}

}  // namespace RunScene::build_
