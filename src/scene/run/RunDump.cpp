/*
 * Turns a run in progress into JSON: build() reports the run as a whole and bosses() the boss
 * fights, each put together from small helpers that read the InGameManager and return one piece.
 * The field's objects sit in lists and are switched on and off, so the helpers count or list the
 * active ones and do not rely on a list's size. What a run lacks shows in one of two ways, as a
 * null value or as a key left out, and a reader of the output has to allow for both.
 */
#include "scene/run/RunDump.h"

#include <cmath>

#include "data/DB.h"
#include "data/EnumNames.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "hero/HeroParts.h"
#include "hero/PlayerController.h"
#include "hero/skills/StingController.h"
#include "monsters/ArcherController.h"
#include "monsters/FollowerController.h"
#include "monsters/JewelryController.h"
#include "monsters/MagnetController.h"
#include "monsters/MonsterController.h"
#include "monsters/UndeadController.h"
#include "data/TransText.h"
#include "monsters/BossController.h"
#include "run/Bosses.h"
#include "run/DamageNumbers.h"
#include "run/Elites.h"
#include "run/Evolutions.h"
#include "run/InGameManager.h"

using nlohmann::json;

namespace RunDump {
namespace {

json vec(engine::Vector3 v) { return json::array({v.x, v.y, v.z}); }

/// Jewels a magnet sent flying to the hero and not yet collected.
int jewelsFlying(const InGameManager& ig) {
    // The condition below groups as (j && j->pulled()) ? 1 : 0, so an item without a
    // JewelryController adds nothing and is never asked.
    int n = 0;
    ig.itemObs.forEachActive([&](std::size_t, const engine::GameObject& item) {
        const auto* j = item.getComponent<JewelryController>();
        n += j && j->pulled() ? 1 : 0;
    });
    return n;
}

/// Where the magnets lying on the field are.
json magnets(const InGameManager& ig) {
    json out = json::array();
    ig.itemObs.forEachActive([&](std::size_t, const engine::GameObject& item) {
        if (item.getComponent<MagnetController>()) out.push_back(vec(item.transform().position()));
    });
    return out;
}

int activeCount(const std::vector<engine::GameObject*>& objects) {
    // Tests each object's own switch, not its parents', and dereferences each entry, so the list
    // must hold no nulls.
    int n = 0;
    for (const auto* o : objects) n += o->activeSelf() ? 1 : 0;
    return n;
}

/// Whether a point lies inside what the main camera shows; with no camera, nothing does.
bool inView(const engine::Camera* cam, engine::Vector3 p) {
    if (!cam) return false;
    const engine::Vector3 c = cam->transform().position();
    // orthographicSize serves as half the view's height: a camera at (10, 5) with a half width of
    // 8 and a size of 5 covers x from 2 to 18 and y from 0 to 10, borders included. The test is on
    // the point alone, so a body whose centre lies just outside does not count.
    return std::abs(p.x - c.x) <= cam->halfWidth() && std::abs(p.y - c.y) <= cam->orthographicSize;
}

json monsters(const InGameManager& ig) {
    const engine::Camera* cam = ig.world().mainCamera();
    // total and seen cover every active monster object, while the other counts depend on its
    // MonsterController. So total equals noBehaviour plus the sum of byName, but Follower plus
    // Archer can come to less.
    int total = 0, followers = 0, archers = 0, without = 0, seen = 0;
    json byName = json::object();
    for (const engine::GameObject* o : ig.monsterObs) {
        if (!o->activeSelf()) continue;
        ++total;
        seen += inView(cam, o->transform().position()) ? 1 : 0;
        const auto* mc = o->getComponent<MonsterController>();
        if (!mc) {
            ++without;
            continue;
        }
        // Archer is tested first, so an object that passed both casts would count once, as an
        // archer. A controller of neither type still goes into byName.
        if (dynamic_cast<const ArcherController*>(mc))
            ++archers;
        else if (dynamic_cast<const FollowerController*>(mc))
            ++followers;
        const std::string name(enumName(mc->md.name));
        // The fallback of 0 starts a name at its first monster: three of one kind take its entry
        // to 1, 2 and then 3.
        byName[name] = byName.value(name, 0) + 1;
    }
    return {{"total", total}, {"inView", seen}, {"Follower", followers}, {"Archer", archers}, {"noBehaviour", without}, {"byName", byName}};
}

json hero(const InGameManager& ig) {
    // Converts to a JSON null, so the "hero" key stays in the report even when there is no hero.
    if (!ig.pc) return nullptr;
    const HeroData& cur = ig.pc->curHd;
    return {{"name", enumName(cur.name)},
            {"hp", cur.hp},
            {"maxHp", ig.pc->maxHd.hp},
            {"position", vec(ig.pc->transform().position())},
            {"ad", cur.ad},
            {"speed", cur.speed},
            {"reload", cur.reload},
            {"bulNum", cur.bulNum},
            {"penetrate", cur.penetrate},
            {"critical", cur.critical},
            {"addictiveExp", cur.addictiveExp}};
}

/// What the hero's skills are doing now: the sting's stabs left, the explosion, the blades out,
/// the unique skill's sequences and the allies with their hit points.
json skills(const InGameManager& ig) {
    // Without a hero, or without one of its parts, the key for that part is left out; the elite
    // and chest keys likewise need ig.elites. "parts" comes into being with the first skill root
    // found. Its entries are named by casting the root's index to AutoSkillData::Name, so
    // skillRoots must stay in that enum's order.
    json out = json::object();
    engine::GameObject* hero = ig.playerOb;
    if (engine::GameObject* sting = hero ? heroPart(*hero, HeroPart::Sting) : nullptr) {
        const auto* sc = sting->getComponent<StingController>();
        out["sting"] = {{"active", sting->activeSelf()}, {"number", sc ? sc->number : 0}};
    }
    if (engine::GameObject* fire = hero ? heroPart(*hero, HeroPart::FireExplosion) : nullptr)
        out["fireExplosion"] = {{"active", fire->activeSelf()}};
    if (engine::GameObject* ring = hero ? heroPart(*hero, HeroPart::BladeRing) : nullptr) {
        int n = 0;
        for (const engine::GameObject* b : ring->children()) n += b->activeSelf() ? 1 : 0;
        out["bladesOut"] = n;
    }
    out["slashes"] = activeCount(ig.slashObs);
    if (ig.elites) {
        out["elites"] = ig.elites->count();
        out["chests"] = activeCount(ig.elites->chests);
        int opening = 0;
        // activeSelf is tested first, so a chest that is switched off does not count, whatever its
        // opened flag holds. An active one must carry a Chest, because the lookup is used without
        // a null test.
        for (const engine::GameObject* c : ig.elites->chests)
            opening += c->activeSelf() && c->getComponent<Chest>()->opened ? 1 : 0;
        out["chestsOpening"] = opening;
    }
    // Skills with parts of their own: how many of those parts are in play now, by skill.
    for (std::size_t i = 0; i < ig.skillRoots.size(); ++i)
        if (const engine::GameObject* root = ig.skillRoots[i])
            out["parts"][std::string(enumName(static_cast<AutoSkillData::Name>(i)))] = activeCount(root->children());
    if (ig.pc) {
        out["rushes"] = ig.pc->rushes;
        out["stealths"] = ig.pc->stealths;
    }
    json allies = json::array();
    for (const engine::GameObject* o : ig.undeadObs) {
        if (!o->activeSelf()) continue;
        const auto* u = o->getComponent<UndeadController>();
        // An ally without an UndeadController is still listed, with 0 for both hit point values,
        // so the list is as long as the number of active allies.
        allies.push_back({{"hp", u ? u->md.hp : 0.0f}, {"maxHp", u ? u->maxMd.hp : 0.0f},
                          {"position", vec(o->transform().position())}});
    }
    out["allies"] = allies;
    return out;
}

// The type tag alone picks the cast, so it must agree with the object's real class. Whatever is
// neither an AutoSkill nor an UpgradeSkill is read as a UniqueSKillData.
std::string_view cardName(const SkillData& s) {
    if (s.type == SkillData::Type::AutoSkill) return enumName(static_cast<const AutoSkillData&>(s).name);
    if (s.type == SkillData::Type::UpgradeSkill) return enumName(static_cast<const UpgradeSkillData&>(s).name);
    return enumName(static_cast<const UniqueSKillData&>(s).name);
}

/// The offer's rerolls and skips: what is left, what a skip pays now, and every press that did
/// something (a reroll's new cards, a skip's gold), with the presses refused counted.
json offer(const InGameManager& ig) {
    json presses = json::array();
    for (const InGameManager::OfferPress& p : ig.offerPresses()) {
        json press = {{"press", p.skip ? "skip" : "reroll"}, {"level", p.level}};
        // A press carries either gold or cards, depending on its kind, so a reader should look at
        // "press" first.
        if (p.skip) {
            press["gold"] = p.gold;
        } else {
            json drawn = json::array();
            // Empty slots are passed over, so "cards" can be shorter than drawn, and a card's
            // place in it need not be its slot.
            for (const SkillData* s : p.drawn)
                if (s) drawn.push_back(cardName(*s));
            press["cards"] = drawn;
        }
        presses.push_back(press);
    }
    return {{"rerolls", ig.boosts.rerolls}, {"skips", ig.boosts.skips}, {"skipGold", ig.skipGold()},
            {"presses", presses}, {"refused", ig.refusedPresses()}};
}

/// What is ready to evolve at the next chest, and what the chests granted, with the run clock.
json evolutions(const InGameManager& ig) {
    json ready = json::array(), granted = json::array();
    // With no database loaded "ready" stays empty, while the grants below are still listed, since
    // they come from the run itself.
    if (DB::ins)
        for (const EvolutionData& e : DB::ins->evolutionDatas)
            if (Evolutions::ready(ig, e)) ready.push_back(enumName(e.name));
    for (const InGameManager::EvolutionGrant& g : ig.evolved) granted.push_back({{"name", enumName(g.form)}, {"at", g.at}});
    return {{"ready", ready}, {"granted", granted}};
}

}  // namespace

json build(const InGameManager& ig) {
    json cards = json::array();
    // Unlike the drawn list of a press, these entries are dereferenced without a null test, so
    // offeredSkills() must hold no empty slot.
    for (const SkillData* s : ig.offeredSkills()) cards.push_back(cardName(*s));
    json kinds = json::array(), items = json::array(), spawners = json::array();
    for (const MonsterData& k : ig.monsterDatas)
        kinds.push_back({{"name", enumName(k.name)}, {"attackType", enumName(k.attackType)}, {"time", k.time},
                         {"cool", k.cool}, {"spawnTime", k.spawnTime}});
    for (const ItemData* r : ig.itemDatas)
        items.push_back({{"name", enumName(r->name)}, {"time", r->time}, {"cool", r->cool}});
    for (const engine::Transform* t : ig.spawners) spawners.push_back(vec(t->position()));
    json asd = json::array(), usd = json::array();
    for (const AutoSkillData& a : ig.asd)
        asd.push_back({{"name", enumName(a.name)}, {"level", a.level}, {"number", a.number}, {"cool", a.cool}});
    for (const UpgradeSkillData& u : ig.usd)
        usd.push_back({{"name", enumName(u.name)}, {"level", u.level}, {"number", u.number}});
    // The JSON library takes a braced list for an object only if every element is a pair that
    // begins with a string. One entry of another shape would turn the whole report into an array,
    // so new entries must keep the {"key", value} form.
    json out = {
        {"isStop", InGameManager::isStop},
        {"stageNum", ig.getStageNum()},
        {"level", ig.level},
        {"curExp", ig.curExp},
        {"maxExp", ig.maxExp},
        {"targetExp", ig.targetExp},
        {"obtainGold", ig.obtainGold},
        {"canFind", ig.canFind},
        {"offerOpen", ig.isOfferOpen()},
        {"cards", cards},
        {"offer", offer(ig)},
        {"score", {{"time", ig.score.time}, {"killS", ig.score.killS}, {"type", ig.score.type == Score::Type::Kill ? "Kill" : "Time"}}},
        {"hero", hero(ig)},
        {"monsterKinds", kinds},
        {"itemClocks", items},
        {"spawners", spawners},
        {"active",
         {{"monsters", monsters(ig)},
          {"items", activeCount(ig.itemObs)},
          {"jewelsFlying", jewelsFlying(ig)},
          {"magnets", magnets(ig)},
          {"bullets", activeCount(ig.bulObs)},
          {"spears", activeCount(ig.spearObs)},
          {"allies", activeCount(ig.undeadObs)}}},
        {"asd", asd},
        {"usd", usd},
        {"skills", skills(ig)},
        {"evolutions", evolutions(ig)},
        {"uqd", {{"name", enumName(ig.uqd.name)}, {"time", ig.uqd.time}, {"cool", ig.uqd.cool}}},
        {"map", ig.mapOb ? vec(ig.mapOb->transform().position()) : json()},
    };
    // Added after the literal because these two keys are left out, not null, when the run has no
    // damage numbers or the world has no main camera.
    if (const DamageNumbers* dn = ig.damageNumbers) out["damageNumbers"] = {{"shown", dn->shown()}, {"dropped", dn->dropped()}};
    if (const engine::Camera* cam = ig.world().mainCamera()) out["camera"] = vec(cam->transform().position());
    return out;
}

namespace {

const char* phaseName(Bosses::Phase p) {
    // There is no default case, so a compiler that checks switches over enums can warn when a
    // phase is added without a name here. A value that matches no case gives an empty text.
    switch (p) {
        case Bosses::Phase::Coming: return "coming";
        case Bosses::Phase::Warned: return "warned";
        case Bosses::Phase::Alive: return "alive";
        case Bosses::Phase::Gone: return "gone";
    }
    return "";
}

const char* strikeName(BossController::Phase p) {
    switch (p) {
        case BossController::Phase::Walking: return "walking";
        case BossController::Phase::Marking: return "marking";
        case BossController::Phase::Struck: return "struck";
    }
    return "";
}

json boss(const Bosses& all, const Bosses::Boss& b, float now) {
    // comingIn is the boss's time in the table less the run clock: a boss at 300 with the clock at
    // 285 gives 15. In the phases Alive and Gone it is null. Both branches are json so that the
    // conditional has a single type.
    json out = {{"name", enumName(b.row->monster.name)},
                {"attackType", enumName(b.row->monster.attackType)},
                {"at", b.row->at},
                {"phase", phaseName(b.phase)},
                {"defeated", b.defeated},
                {"comingIn", b.phase == Bosses::Phase::Coming || b.phase == Bosses::Phase::Warned
                                 ? json(b.row->at - now)
                                 : json()}};
    // Hit points, position and strike come with the controller; when controller() returns null
    // those keys are missing, and the table's values and the phase above are all there is.
    if (const BossController* c = all.controller(b)) {
        json marks = json::array();
        // A boss's marks are made once and switched on for a strike, so just the active ones are
        // given, by position.
        for (const engine::GameObject* m : b.marks)
            if (m->activeSelf()) marks.push_back(vec(m->transform().position()));
        out["hp"] = c->md.hp;
        out["maxHp"] = all.maxHp(b);
        out["position"] = vec(b.body->transform().position());
        out["strike"] = {{"phase", strikeName(c->phase())}, {"filled", c->filled()},
                         {"radius", b.row->radius}, {"marks", marks}};
    }
    return out;
}

}  // namespace

json bosses(const InGameManager& ig) {
    // A run without bosses gives null, which a reader can tell from an empty "bosses" list.
    if (!ig.bosses) return json();
    const Bosses& all = *ig.bosses;
    json list = json::array();
    for (const Bosses::Boss& b : all.bosses) list.push_back(boss(all, b, ig.score.time));
    // activeInHierarchy also looks at the parents, so a text whose own object is on reads as null
    // while the group above it is hidden. The last test keeps a TransText with no Text behind it
    // from being dereferenced.
    const auto shownText = [](const engine::GameObject* o, const TransText* t) {
        return o && o->activeInHierarchy() && t && t->text ? json(t->text->text) : json();
    };
    const Bosses::Boss* onBar = all.onBar();
    // "bar" is null unless a boss is on the bar and the bar can be seen; with a bar but no fill
    // image, "fill" is 0.
    return {{"bosses", list},
            {"banner", shownText(all.banner, all.bannerText)},
            {"bar", onBar && all.bar && all.bar->activeInHierarchy()
                        ? json{{"name", shownText(all.bar, all.barName)},
                               {"fill", all.barFill ? all.barFill->fillAmount() : 0.0f}}
                        : json()}};
}

}  // namespace RunDump
