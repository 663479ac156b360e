// The bosses: the banner and the health bar on the run's screen, and on the field a body for each
// row of the boss table with its strike's marks, all made once, before the World reserves.
#include "data/DB.h"
#include "data/TransText.h"
#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "run/Bosses.h"
#include "run/InGameManager.h"
#include "scene/Sounds.h"
#include "scene/run/FieldParts.h"
#include "scene/run/RunArt.h"
#include "scene/run/RunBuild.h"
#include "scene/run/RunHud.h"

namespace RunScene::build_ {

namespace {
constexpr std::size_t kTextRoom = 160;   // bytes a boss's name or warning is written into
constexpr float kBodyRadius = 0.7f;      // of its 32-pixel drawing, as a monster's 0.35 of 16

TransText& roomy(engine::Text& t) {
    t.text.reserve(kTextRoom);
    return *t.gameObject().getComponent<TransText>();
}
}  // namespace

BossHud bossHud(kit::SceneKit& k, GameObject& canvas, RunHud& hud) {
    BossHud h{};
    GameObject& group = k.placed("BossHud", canvas, "fullScreen");
    hud.hidden.push_back(&group);
    // Both made on, so their texts wake with the screen; the bosses hide them when they wake.
    h.banner = &k.placed("BossBanner", group, "bossBanner");
    k.image(*h.banner, k.colour("hudPlate"), "panel");   // reads over a crowd
    engine::Text& warning = k.words(k.placed("Text", *h.banner, "plateText"), "bossBanner", TransString{});
    warning.color = k.colour("bossWarning");
    h.bannerText = &roomy(warning);
    h.bar = &k.placed("BossBar", group, "fullScreen");
    k.image(k.placed("NamePlate", *h.bar, "bossName"), k.colour("hudPlate"), "panel");
    h.barName = &roomy(k.words(k.placed("Name", *h.bar, "bossName"), "bossName", TransString{}));
    h.barFill = &k.bar(*h.bar, "Health", "bossBar", "bossFill", 1);
    return h;
}

void bosses(Roots& roots, const RunArt& art, const Sounds& bank, const DB& db, InGameManager& ig, const BossHud& hud) {
    GameObject& holder = roots.add("Bosses");
    auto& b = holder.addComponent<Bosses>();
    b.ig = &ig;
    b.banner = hud.banner;
    b.bannerText = hud.bannerText;
    b.bar = hud.bar;
    b.barFill = hud.barFill;
    b.barName = hud.barName;
    b.warnClip = bank.clip("bossWarning");
    b.strikeClip = bank.clip("bossSlam");
    ig.bosses = &b;
    GameObject& bodies = roots.add("BossBodies");   // a pool parent, which never moves
    ig.bossPool = &bodies;
    b.bosses.reserve(db.bossDatas.size());
    for (const BossData& row : db.bossDatas) {
        Bosses::Boss& boss = b.bosses.emplace_back();
        boss.row = &row;
        GameObject& body = roots.w.createObject("Boss" + std::to_string(b.bosses.size() - 1), &bodies, false);
        body.setTag("mon");
        addSprite(body, nullptr, 8);
        body.addComponent<engine::Animator>();
        addCircle(body, kBodyRadius, false, true);
        boss.body = &body;
        for (int i = 0; i < row.marks; ++i) {
            GameObject& mark = roots.w.createObject("Mark", &holder, false);
            // The ring over the crowd (under the hero), so it shows through it; its disc on the ground.
            addSprite(roots.w.createObject("Ring", &mark), art.sprite("field_bossRing"), 9);
            addSprite(roots.w.createObject("Disc", &mark), art.sprite("field_bossDisc"), 3);
            boss.marks.push_back(&mark);
        }
    }
}

}  // namespace RunScene::build_
