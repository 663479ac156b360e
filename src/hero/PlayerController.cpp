/*
 * Runs the hero's fight: each fixed step advances the automatic skills, the basic volley, the hit
 * cool-down and the unique skill's charge, and none of them while the game is stopped. awake must
 * come before setting, which hands curHd to the walking component awake found. Hits, shots and the
 * rush work on curHd, while maxHd gives the ceiling for healing and the bar. The unique skill is
 * looked up by name in a table that the end of the code fills.
 */
#include "hero/PlayerController.h"

#include <algorithm>
#include <cmath>

#include "data/DB.h"
#include "data/FindByName.h"
#include "data/Pool.h"
#include "data/Settings.h"
#include "data/YieldInstructionCache.h"
#include "engine/app/Haptics.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "hero/Animation.h"
#include "hero/Bullet.h"
#include "hero/HeroParts.h"
#include "hero/JoyStick.h"
#include "monsters/UndeadController.h"
#include "run/DamageNumbers.h"
#include "run/InGameManager.h"
#include "run/Kinds.h"

PlayerController::PlayerController() {
    publish("useUniqueSkill", [this] { useUniqueSkill(); });
    publish("bigBang", [this] { bigBang(); });
    publish("ressurrection", [this] { ressurrection(); });
}

/// Switching the hero off ends its sequences with them.
void PlayerController::onDisable() {
    // A sequence cut off during its wait never reaches its own decrement, so the counts are zeroed
    // by hand.
    rushes = 0;
    stealths = 0;
}

void PlayerController::awake() {
    dCool = 0.2f;
    engine::GameObject& me = gameObject();
    if (engine::GameObject* fire = heroPart(me, HeroPart::FirePos)) firePos = &fire->transform();
    js = me.getComponent<JoyStick>();
    if (engine::GameObject* fill = heroPart(me, HeroPart::HpFill)) hpBar = fill->getComponent<engine::Image>();
}

void PlayerController::setting(InGameManager* ig_, const HeroData& hd, const engine::AnimatorController* rc) {
    maxHd = hd;
    ig = ig_;
    // Room for as many targets as there are monster objects, taken at the run's start rather than
    // during a volley.
    if (ig) aim_.reserve(ig->monsterObs.size());
    curHd = hd.clone();
    setAnimatorController(ani, rc);
    if (js) js->setting(&curHd);
    ++runs_;
    putSkillsAway();
}

void PlayerController::getDamage(const UnitData& ud) {
    if (InGameManager::isStop || !(dTime > dCool)) return;
    // The critical roll: a roll at or below ud.critical doubles the blow. With ad 5 a critical
    // takes 10, and a hero at 100 of 100 then shows a bar of 0.9.
    const int r = world().random().range(0, 100);
    const float m = ud.critical >= static_cast<float>(r) ? 2.0f : 1.0f;
    curHd.hp -= m * ud.ad;
    if (ig && ig->damageNumbers)
        ig->damageNumbers->hit(this, transform().position() + engine::Vector3{0, 0.6f, 0}, m * ud.ad, m > 1,
                               DamageNumbers::On::Hero);
    if (hpBar) hpBar->setFillAmount(curHd.hp / maxHd.hp);
    dTime = 0;
    // A phone (or a pad) buzzes at the hit too, unless the player turned that off.
    if (currentSettings().vibration) engine::Haptics::pulse(kHitBuzzMs);
    // The order matters: revive() is asked only once the hit points are gone, and the game ends
    // only if it declines.
    if (curHd.hp <= 0 && ig && !ig->revive()) ig->gameOver();
    // A flash still running is stopped first, or two sequences would write the overlay's alpha in
    // turn.
    if (turningRed) stopRoutine(turningRed);
    turningRed = startRoutine(turnRed());
}

void PlayerController::getStruck(const UnitData& ud) {
    // getDamage wants dTime strictly above dCool, so the clock is lifted to the next float after
    // it; a larger dTime is kept. The pause check still applies, and an accepted blow restarts the
    // cool-down as a touch does.
    dTime = std::max(dTime, std::nextafter(dCool, dCool + 1));
    getDamage(ud);
}

void PlayerController::getHp(float hp) {
    curHd.hp += hp;
    if (curHd.hp >= maxHd.hp) curHd.hp = maxHd.hp;
    if (hpBar) hpBar->setFillAmount(curHd.hp / maxHd.hp);
}

engine::Routine PlayerController::turnRed() {
    if (!redWindow) co_return;
    // Only the alpha moves; the overlay keeps its authored red, green and blue.
    // Damage flashes turned down in the settings scale the alpha; the timing stays.
    const float scale = currentSettings().damageFlashScale();
    float a = 0.02f;
    redWindow->color.a = a * scale;
    co_await YieldInstructionCache::WaitForSeconds(0.01f);
    for (int i = 1; i <= 19; ++i) {
        // Nine steps up take the alpha from 0.02 to 0.20, then ten steps down bring it back to
        // about 0. The unscaled value is kept in a, so the flash setting never alters the steps.
        a += i <= 9 ? 0.02f : -0.02f;
        redWindow->color.a = a * scale;
        co_await YieldInstructionCache::WaitForSeconds(0.01f);
    }
    // Drops the finished sequence's handle, so the next hit has nothing to stop.
    turningRed = {};
}

void PlayerController::fixedUpdate() {
    if (InGameManager::isStop) return;
    const float dt = world().time().deltaTime;
    useAutoSkill();
    shot();
    dTime += dt;
    // The charge grows past its cool-down without a cap; uniqueSkillUpdate clamps it for display
    // only. It is added before the key is read, so a skill that becomes ready in this step can
    // fire in it.
    if (ig) ig->uqd.time += dt;
    uniqueSkillUpdate();
    if (auto* input = world().system<engine::Input>(); input && skillPressed(*input)) useUniqueSkill();
}

bool PlayerController::skillPressed(const engine::Input& input) {
    return input.getKeyDown(currentSettings().key(Settings::Action::Skill)) || input.getKeyDown(engine::Key::PadSouth);
}

// The reload clock has to pass curHd.reload, not just reach it. One volley then sends a bullet
// from the fire position towards each target found, until the pool has no idle bullet left.
void PlayerController::shot() {
    curHd.time += world().time().deltaTime;
    if (!(curHd.reload < curHd.time)) return;
    if (ig && firePos) {
        const Pool::Objects& targets = Pool::getTartgets(ig->monsterObs, gameObject(), curHd.bulNum, aim_);
        for (std::size_t i = 0; i < targets.size(); ++i) {
            // One sound for the whole volley, however many bullets leave.
            if (i == 0) ig->aud(Aud::Name::hit);
            engine::GameObject* bullet = Pool::getRest(ig->bulObs);
            if (!bullet) break;
            bullet->setActive(true);
            bullet->transform().setPosition(firePos->position());
            // Measured from the bullet, so it must already stand at the fire position. A target
            // straight above gives atan2(1, 0), a turn of 90 degrees.
            const engine::Vector2 d = (targets[i]->transform().position() - bullet->transform().position()).xy();
            bullet->transform().setEulerAngles({0, 0, std::atan2(d.y, d.x) * engine::Mathf::Rad2Deg});
            if (auto* b = bullet->getComponent<Bullet>()) b->setting(curHd, d);
        }
    }
    curHd.time = 0;   // also after a volley that found no target: a full reload before the next try
}

void PlayerController::uniqueSkillUpdate() {
    if (ig && uqdBar) uqdBar->setFillAmount(std::min(ig->uqd.time, ig->uqd.cool) / ig->uqd.cool);
}

// Does nothing until the charge is past its cool-down, so a button may call it at any time. The
// charge is spent and the use counted even when no kind is registered under the name.
void PlayerController::useUniqueSkill() {
    if (!ig || !(ig->uqd.time > ig->uqd.cool)) return;
    if (const UniqueSkillKind* kind = UniqueSkills::instance().find(ig->uqd.name); kind && kind->use) kind->use(*this);
    ig->uqd.time = 0;
    ++uniqueUses;
    ig->aud(Aud::Name::skill);
}

engine::Routine PlayerController::rush() {
    // Doubled and halved rather than saved and restored: a speed card taken meanwhile outlasts it.
    ++rushes;
    const int run = runs_;
    engine::GameObject* particle = heroPart(gameObject(), HeroPart::RushParticle);
    // Each rush undoes just its own factor, so overlapping ones stack and unwind: 4 becomes 8,
    // then 16, then 8, then 4. A raise of a tenth taken at 8 gives 8.8, which ends as 4.4.
    curHd.speed *= 2;
    if (particle) scaleEmissionRate(*particle, 2.0f);
    co_await YieldInstructionCache::WaitForSeconds(ig ? ig->uqd.duration : 0.0f);
    if (run == runs_) curHd.speed *= 0.5f;   // a new run's fresh record never had the doubling
    // Unlike the speed, the trail is halved whatever the run, because the particle object is not
    // replaced by setting().
    if (particle) scaleEmissionRate(*particle, 0.5f);
    --rushes;
}

engine::Routine PlayerController::stealth() {
    // Leaves before the count is raised, since the decrement below would not be reached.
    if (!ig) co_return;
    ++stealths;
    auto* sr = gameObject().getComponent<engine::SpriteRenderer>();
    ig->canFind = false;
    if (sr) sr->color = {1, 1, 1, 0.7f};
    if (engine::GameObject* fx = Pool::getRest(ig->hitParticles)) {
        fx->setActive(true);
        const engine::Vector3 p = transform().position();
        fx->transform().setPosition({p.x, p.y, 0});
    }
    co_await YieldInstructionCache::WaitForSeconds(ig->uqd.duration);
    ig->canFind = true;
    if (sr) sr->color = engine::Color::white();
    --stealths;
}

void PlayerController::bigBang() {
    if (!ig) return;
    // Only the clocks are filled; the firing is left to useAutoSkill in a fixed step.
    for (AutoSkillData& s : ig->asd) s.time = s.cool;
}

void PlayerController::ressurrection() {
    if (!ig) return;
    ig->score.killS -= 1;   // the ally's death counts a kill again
    const engine::Vector3 p = transform().position();
    engine::Random& rnd = world().random();
    // A random place in a box about the hero: at (10, 5) the ally appears with x from 8 to 12 and
    // y from 3.5 to 6.5.
    const float x = rnd.range(p.x - 2.0f, p.x + 2.0f);
    const float y = rnd.range(p.y - 1.5f, p.y + 1.5f);

    engine::GameObject* ally = Pool::getRest(ig->undeadObs);
    if (!ally) return;
    ally->transform().setPosition({x, y, 0});
    ally->setActive(true);
    if (engine::GameObject* fx = Pool::getRest(ig->hitParticles)) {
        fx->setActive(true);
        fx->transform().setPosition({x, y, 0});
    }

    // The ally's strength is written out here; the database lends only its look. Without the
    // database, the look or findController, rc stays null and is passed on as such.
    MonsterData record;
    record.ad = 2;
    record.speed = 4;
    record.hp = 6;
    record.reload = 1;
    record.size = UnitData::Size::Small;
    record.giveExp = 0;
    record.giveGold = 0;
    // The ally wears the Undead monster's look.
    const engine::AnimatorController* rc = nullptr;
    const MonsterAniData* look = DB::ins ? findByName(DB::ins->monsterAniDatas, MonsterData::Name::Undead) : nullptr;
    if (look && ig->findController) rc = ig->findController(look->rc);
    if (auto* undead = ally->getComponent<UndeadController>()) {
        undead->setting(ig, record, rc);
        undead->addictiveSetting();
    }
}

// The four heroes' unique skills, whose steps are the hero's own (above).
namespace {

// The initializer runs for its side effect while the program's statics are set up. The strings are
// the keys useUniqueSkill searches with uqd.name, so the two must match exactly. Rush and Stealth
// wait, so they start as routines on the hero; the other two finish within the call.
[[maybe_unused]] const bool registered = [] {
    auto& kinds = UniqueSkills::instance();
    kinds.add("Rush", {[](PlayerController& hero) { hero.startRoutine(hero.rush()); }});
    kinds.add("Stealth", {[](PlayerController& hero) { hero.startRoutine(hero.stealth()); }});
    kinds.add("BigBang", {[](PlayerController& hero) { hero.bigBang(); }});
    kinds.add("Resurrection", {[](PlayerController& hero) { hero.ressurrection(); }});
    return true;
}();

}  // namespace
