#include "run/InGameManager.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "data/AudioController.h"
#include "data/DB.h"
#include "data/FindByName.h"
#include "data/Pool.h"
#include "data/TransText.h"
#include "data/YieldInstructionCache.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/NumberFormat.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "hero/HeroParts.h"
#include "hero/PlayerController.h"
#include "menus/GameOverController.h"
#include "hero/skills/BladeController.h"
#include "monsters/ItemController.h"
#include "monsters/MonsterController.h"
#include "run/Bosses.h"
#include "run/DamageNumbers.h"
#include "run/Elites.h"
#include "run/Kinds.h"
#include "run/StatChanges.h"

bool InGameManager::isStop = false;

namespace {

using engine::GameObject;

Pool::Objects childrenOf(const GameObject* pool) { return pool ? Pool::getList(*pool) : Pool::Objects{}; }

/// Where the card panel waits while an offer is drawn out of sight, and where it shows.
constexpr engine::Vector3 kCardsParked{2568, -39.1f, 0};
constexpr engine::Vector3 kCardsShown{58.8f, -39.1f, 0};
constexpr std::size_t kCardTextRoom = 512;   // bytes: a card's longest text in any language, with room

/// The label of an owned skill: the level this pick reaches, or "Max" when it reaches the top.
std::string levelLabel(const SkillData& owned) {
    return owned.level < owned.maxLevel - 1 ? "lv" + std::to_string(owned.level + 1) : std::string("Max");
}

template <class List, class NameT>
auto* owned(List& list, NameT name) {
    using Row = typename List::value_type;
    Row* found = nullptr;
    for (auto& c : list)
        if (c.name == name) {
            found = &c;
            break;
        }
    return found;
}

template <class Row>
const engine::AnimatorController* lookController(const InGameManager& ig, const Row* row) {
    return row && ig.findController ? ig.findController(row->rc) : nullptr;
}

template <class Row, class NameT>
const engine::Sprite* lookSprite(const InGameManager& ig, const std::vector<Row>& looks, NameT name) {
    const Row* row = findByName(looks, name);
    return row && ig.findSprite ? ig.findSprite(row->sprite) : nullptr;
}

}  // namespace

InGameManager::InGameManager() {
    cardSkills.reserve(3);
    shown_.reserve(3);
    publish("GameStart", [this](const engine::OpArg& a) {
        // From a control or a script: a new run with the hero of this run (or the stored one),
        // as the menu's start card does. The gauges of a finished run go back to empty and full
        // first, the way the results screen leaves them.
        const auto& ud = *DB::ins->userData;
        const HeroData::Name name = pc && pc->ig ? pc->curHd.name : ud.curHeroName;
        const HeroData* hd = findByName(DB::ins->heroDatas, name);
        if (!hd) return;
        curExp = 0;
        targetExp = 0;
        GameStart(a.kind == engine::OpArg::Kind::Int ? a.value : ud.stageNum, *hd);
        if (pc) pc->getHp(0);   // the bar shows the new record's full hit points
    });
    publish("gameOver", [this] { gameOver(); });
    publish("dontstop", [this] { dontstop(); });
    publish("stopNShow", [this](const engine::OpArg& a) { stopNShow(a.ref); });
    publish("stopNFade", [this](const engine::OpArg& a) { stopNFade(a.ref); });
    publish("updateRanking", [this] { updateRanking(); });
    publish("showCards", [this] { showCards(); });
    publish("sellectCard", [this](const engine::OpArg& a) { sellectCard(a.value); });
    publish("reroll", [this] { reroll(); });
    publish("skip", [this] { skip(); });
    publish("updateScore", [this] { updateScore(); });
    publish("sellectMission", [this] { sellectMission(); });
    exposeField("bulPool", &bulPool);
    exposeField("itemPool", &itemPool);
    exposeField("playerOb", &playerOb);
    exposeField("mapOb", &mapOb);
    exposeField("expBar", &expBar);
    exposeField("cardPool", &cardPool);
    exposeField("scoreText", &scoreText);
    exposeField("missionPanel", &missionPanel);
    exposeField("tutorialPanel", &tutorialPanel);
    exposeField("gameOverPanel", &gameOverPanel);
    exposeField("title", &title);
}

// ---------------------------------------------------------------------------------------------
// Creation and the run's lifecycle

void InGameManager::awake() {
    isStop = true;
    missions = missionPanel && missionPanel->childCount() > 1 ? childrenOf(&missionPanel->getChild(1)) : Pool::Objects{};
    monsterObs.clear();
    smMonsterObs = childrenOf(smallMonsterPool);
    mdMonsterObs = childrenOf(MiddleMonsterPool);
    bigMonsterObs = childrenOf(bigMonsterPool);
    hitAudioObs = childrenOf(hitAudioPool);
    monsterObs.insert(monsterObs.end(), smMonsterObs.begin(), smMonsterObs.end());
    monsterObs.insert(monsterObs.end(), mdMonsterObs.begin(), mdMonsterObs.end());
    monsterObs.insert(monsterObs.end(), bigMonsterObs.begin(), bigMonsterObs.end());
    for (GameObject* boss : childrenOf(bossPool)) monsterObs.push_back(boss);   // the weapons aim at them too
    spearObs = childrenOf(spearPool);
    bulObs = childrenOf(bulPool);
    itemObs = childrenOf(itemPool);
    spawners.clear();
    cards = cardPool && cardPool->childCount() > 1 ? childrenOf(&cardPool->getChild(1)) : Pool::Objects{};
    hitParticles = childrenOf(hitParticlePool);
    drawParticles = childrenOf(drawParticlePool);
    dieParticles = childrenOf(dieParticlePool);
    undeadObs = childrenOf(undeadPool);
    pc = playerOb ? playerOb->getComponent<PlayerController>() : nullptr;
    slashObs = childrenOf(slashPool);
    hDrawParticles = childrenOf(hDrawParticlePool);
    if (GameObject* holder = playerOb ? heroPart(*playerOb, HeroPart::Spawners) : nullptr)
        for (GameObject* s : holder->children()) spawners.push_back(&s->transform());
    // Room for a behaviour of either kind on every pooled object, so spawning never allocates.
    // A monster holds a spear while it winds up, and keeps it when it leaves play meanwhile:
    // room for them all.
    for (GameObject* m : monsterObs) m->reserveMore(1, spearObs.size());
    for (GameObject* item : itemObs) item->reserveMore(1, 0);
    // The cards' heading, text and label are written into their own storage at every offer.
    for (GameObject* card : cards)
        for (std::size_t i = 0; i < std::min<std::size_t>(card->childCount(), 3); ++i)
            if (auto* t = card->getChild(i).getComponent<engine::Text>()) t->text.reserve(kCardTextRoom);
    for (const auto& kind : MonsterKinds::instance().entries()) kind.behaviour.reserve(world(), monsterObs.size());
    for (const auto& kind : PickupKinds::instance().entries()) kind.behaviour.reserve(world(), itemObs.size());
}

void InGameManager::GameStart(int stageNum_, const HeroData& hd) {
    canFind = true;
    obtainGold = 0;
    goldCarry_ = 0;
    isStop = true;
    stageNum = stageNum_;
    curExp = 0;
    maxExp = 20;
    level = 0;

    monsterDatas.clear();
    for (const MonsterData& m : DB::ins->monsterDatas)
        if (m.spawnStage <= stageNum) monsterDatas.push_back(m.clone());
    itemDatas.clear();
    for (ItemData& r : DB::ins->itemDatas) itemDatas.push_back(&r);

    const HeroAniData* look = findByName(DB::ins->heroAniDatas, hd.name);
    HeroData record = hd.clone();
    const UniqueSKillData* unique = findByName(DB::ins->uniqueSkillDatas, hd.uniqueSkillName);
    uqd = unique ? unique->clone() : UniqueSKillData{};
    boosts = RunBoosts::apply(record, uqd, BoostAmounts::of(*DB::ins, hd.name));
    presses_.clear();
    presses_.reserve(static_cast<std::size_t>(std::max(0, boosts.rerolls) + std::max(0, boosts.skips)));
    refused_ = 0;
    if (pc) pc->setting(this, record, lookController(*this, look));

    asd.clear();
    usd.clear();
    asd.reserve(DB::ins->autoSkillDatas.size());
    usd.reserve(DB::ins->upgradeSkillDatas.size());
    evolved.clear();
    evolved.reserve(DB::ins->evolutionDatas.size());
    // What the screen shows of the run starts fresh with it: no kills of the last run, an empty
    // skill bar. The clock itself starts with the mission, at the end of the start sequence.
    score = Score(Score::Type::Time, stageNum);
    if (pc) pc->uniqueSkillUpdate();

    // A run started while an earlier start sequence still plays replaces it, and an offer the
    // earlier run had due would be paid from this run's empty bar.
    cancelInvoke("showCards");
    cancelInvoke("dontstop");
    offerOpen_ = false;
    stopRoutine(starting_);
    starting_ = startRoutine(startSequence());
}

engine::Routine InGameManager::startSequence() {
    if (scoreText) scoreText->gameObject().setActive(false);
    if (title) title->setActive(true);
    if (cardPool) cardPool->transform().setLocalPosition(kCardsParked);
    co_await YieldInstructionCache::WaitForSeconds(0.5f);

    clearScene();
    co_await YieldInstructionCache::WaitForSeconds(1.0f);

    showCards();   // drawn out of sight: it cannot be seen or picked
    offerOpen_ = false;
    co_await YieldInstructionCache::WaitForSeconds(1.0f);

    if (scoreText) scoreText->gameObject().setActive(true);
    if (cardPool) {
        cardPool->setActive(false);
        cardPool->transform().setLocalPosition(kCardsShown);
    }
    sellectMission();
    if (DB::ins->userData->TutoNum <= 5) {
        if (tutorialPanel) tutorialPanel->setActive(true);
        isStop = true;
    }
}

void InGameManager::clearScene() {
    if (cardPool) cardPool->setActive(false);
    Pool::setFalseAll(monsterObs);
    if (gameOverPanel) gameOverPanel->setActive(false);
    if (pc) pc->getDamage(UnitData{});
    if (GameObject* ring = playerOb ? heroPart(*playerOb, HeroPart::BladeRing) : nullptr)
        for (GameObject* blade : ring->children()) blade->setActive(false);
    Pool::setFalseAll(itemObs);
    Pool::setFalseAll(undeadObs);
    if (elites) elites->reset();
    if (bosses) bosses->reset();
    if (damageNumbers) damageNumbers->clear();
}

void InGameManager::gameOver() {
    isStop = true;
    // An offer due or open at the death would resume the finished run a second after its pick.
    cancelInvoke("showCards");
    cancelInvoke("dontstop");
    offerOpen_ = false;
    if (cardPool) cardPool->setActive(false);
    if (gameOverPanel) gameOverPanel->setActive(true);
    if (go) go->gameOver(*this);
}

void InGameManager::getGold(float gold) {
    if (boosts.goldRate == 1) {
        obtainGold += gold;
        return;
    }
    // Gold stays in whole coins: what the gold rate adds past them waits for the next kill.
    goldCarry_ += gold * boosts.goldRate;
    const float whole = std::floor(goldCarry_);
    obtainGold += whole;
    goldCarry_ -= whole;
}

namespace {
constexpr float kRevivalShare = 0.25f;   // of the full hit points a revival stands up with
}

bool InGameManager::revive() {
    if (boosts.revivals <= 0 || !pc) return false;
    --boosts.revivals;
    // Up at a quarter of the hit points, from wherever the fall left them: a second chance, not a second run.
    pc->getHp(kRevivalShare * pc->maxHd.hp - pc->curHd.hp);
    return true;
}

void InGameManager::aud(Aud::Name name) {
    const engine::AudioClip* clip = nullptr;
    float volume = 1;
    switch (name) {
        case Aud::Name::coin: clip = coinAud, volume = 0.2f; break;
        case Aud::Name::hit: clip = HitAud; break;
        case Aud::Name::skill: clip = skillAud; break;
        case Aud::Name::hurt: clip = hurtAud; break;
    }
    play(clip, volume);
}

void InGameManager::play(const engine::AudioClip* clip, float volume) {
    GameObject* player = Pool::getRest(hitAudioObs);
    if (!player) return;
    player->setActive(true);
    if (auto* ac = player->getComponent<AudioController>()) ac->setting(clip, volume);
}

const engine::AudioClip* InGameManager::pickupClip(ItemData::Type type) const {
    const auto i = static_cast<std::size_t>(static_cast<int>(type));
    return i < pickupClips.size() ? pickupClips[i] : nullptr;
}

engine::GameObject* InGameManager::skillRoot(AutoSkillData::Name name) const {
    const auto i = static_cast<std::size_t>(static_cast<int>(name));
    return i < skillRoots.size() ? skillRoots[i] : nullptr;
}

const engine::AudioClip* InGameManager::skillClip(AutoSkillData::Name name) const {
    const auto i = static_cast<std::size_t>(static_cast<int>(name));
    return i < skillClips.size() ? skillClips[i] : nullptr;
}

void InGameManager::stopNShow(GameObject* panel) {
    isStop = true;
    if (panel) panel->setActive(true);
}

void InGameManager::stopNFade(GameObject* panel) {
    isStop = false;
    if (panel) panel->setActive(false);
}

void InGameManager::dontstop() { isStop = false; }

void InGameManager::updateRanking() {}

// ---------------------------------------------------------------------------------------------
// Steps

void InGameManager::fixedUpdate() {
    if (isStop) return;
    TouchEvent();
    spawnMonster();
    spawnItem();
    infinityMap();
}

void InGameManager::TouchEvent() {
    auto* input = world().system<engine::Input>();
    if (!input || !input->getMouseButtonDown() || !pc || !pc->handler) return;
    const engine::Vector2 screen = input->mousePosition();
    if (!(screen.x < 900)) return;
    engine::Vector3 point{screen.x, screen.y, 0};
    /// A stick on the overlay canvas lives in canvas pixels, which are the screen's own points;
    /// anywhere else the press goes through the camera into the world.
    if (!pc->handler->gameObject().getComponent<engine::UIRect>()) {
        engine::Camera* cam = world().mainCamera();
        if (!cam) return;
        point = cam->screenToWorldPoint(point);
    }
    point.z = 0;
    pc->handler->setPosition(point);
}

void InGameManager::lateUpdate() {
    if (engine::Camera* cam = world().mainCamera(); cam && playerOb) {
        const engine::Vector3 hero = playerOb->transform().position();
        cam->transform().setPosition({hero.x, hero.y, -10});
    }
    lerpExp();
}

// ---------------------------------------------------------------------------------------------
// Spawning and the endless map

void InGameManager::spawnMonster() {
    const float dt = world().time().deltaTime;
    for (MonsterData& k : monsterDatas) {
        if (!(score.time > k.spawnTime)) continue;
        k.time += dt;
        if (!(k.time > k.cool)) continue;
        /// A kind nobody registered (the content reader refuses one) spawns nothing rather than
        /// leave a statue on the field that neither moves, hurts nor dies.
        const MonsterKind* behaviour = MonsterKinds::instance().find(k.attackType);
        if (!behaviour) {
            k.time = 0;
            continue;
        }
        const PoolList& pool = k.size == UnitData::Size::Small    ? smMonsterObs
                                    : k.size == UnitData::Size::Middle ? mdMonsterObs
                                                                       : bigMonsterObs;
        GameObject* obj = Pool::getRest(pool);
        if (!obj || spawners.empty()) continue;
        obj->setActive(true);
        const int index = world().random().range(0, static_cast<int>(spawners.size()));
        obj->transform().setPosition(spawners[static_cast<std::size_t>(index)]->position());
        // The behaviour of its previous use goes and a fresh one comes; built where the old one
        // was when it is of the same kind, so a spawn allocates nothing.
        MonsterController* old = obj->getComponent<MonsterController>();
        const engine::AnimatorController* rc = lookController(*this, findByName(DB::ins->monsterAniDatas, k.name));
        behaviour->spawn(*obj, old, *this, k, rc);
        k.time = 0;
    }
}

void InGameManager::spawnItem() {
    const float dt = world().time().deltaTime;
    for (ItemData* r : itemDatas) {
        r->time += dt;
        if (!(r->time > r->cool)) continue;
        const PickupKind* behaviour = PickupKinds::instance().find(r->type);
        if (!behaviour) {   // refused at load, as a monster kind nobody registered is
            r->time = 0;
            continue;
        }
        GameObject* obj = Pool::getRest(itemObs);
        if (!obj || spawners.empty()) continue;
        obj->setActive(true);
        const int index = world().random().range(0, static_cast<int>(spawners.size()));
        obj->transform().setPosition(spawners[static_cast<std::size_t>(index)]->position());
        ItemController* old = obj->getComponent<ItemController>();
        const engine::AnimatorController* rc = lookController(*this, findByName(DB::ins->itemAniDatas, r->name));
        behaviour->spawn(*obj, old, *this, *r, rc);
        if (auto* sr = obj->getComponent<engine::SpriteRenderer>())
            sr->sprite = lookSprite(*this, DB::ins->itemAniDatas, r->name);
        r->time = 0;
    }
}

void InGameManager::infinityMap() {
    if (!mapOb || !playerOb) return;
    engine::Transform& map = mapOb->transform();
    const engine::Vector3 hero = playerOb->transform().position();
    if (std::abs(map.position().x - hero.x) >= 5) map.setPosition({hero.x, map.position().y, 0});
    if (std::abs(map.position().y - hero.y) >= 3) map.setPosition({map.position().x, hero.y, 0});
}

// ---------------------------------------------------------------------------------------------
// Experience and cards

void InGameManager::getExp(float giveExp) {
    if (curExp >= maxExp) return;
    curExp += (pc ? pc->curHd.addictiveExp + 1 : 1) * giveExp;
    targetExp = curExp / maxExp;
    if (curExp >= maxExp) invoke("showCards", 1.0f);
}

void InGameManager::lerpExp() {
    if (expBar) expBar->setFillAmount(engine::Mathf::lerp(expBar->fillAmount(), targetExp, 0.1f));
}

void InGameManager::showCards() {
    isStop = true;
    drawOffer(false);
    showOfferFaces();
    offerOpen_ = !cardSkills.empty();
    if (cardPool) cardPool->setActive(true);
}

bool InGameManager::reroll() {
    if (!offerOpen_ || boosts.rerolls <= 0) {
        ++refused_;
        return false;
    }
    --boosts.rerolls;
    drawOffer(true);
    showOfferFaces();
    OfferPress press{false, level, 0, {}};
    for (std::size_t k = 0; k < cardSkills.size() && k < press.drawn.size(); ++k) press.drawn[k] = cardSkills[k];
    presses_.push_back(press);
    return true;
}

bool InGameManager::skip() {
    if (!offerOpen_ || boosts.skips <= 0) {
        ++refused_;
        return false;
    }
    --boosts.skips;
    offerOpen_ = false;
    const float pay = skipGold();
    presses_.push_back({true, level, pay, {}});
    getGold(pay);
    aud(Aud::Name::coin);
    if (cardPool) cardPool->setActive(false);
    invoke("dontstop", 1.0f);   // as after a pick
    levelUp();
    return true;
}

void InGameManager::drawOffer(bool avoidShown) {
    shown_.assign(cardSkills.begin(), cardSkills.end());
    cardSkills.clear();

    // Rest cards (`Empty`) only fill an offer that the real candidates cannot: a rest card in the
    // draw would take a slot from a skill the player could still gain. Both lists are kept from one
    // offer to the next with room to spare, so an offer allocates nothing.
    std::vector<SkillData*>& candidates = candidates_;
    std::vector<SkillData*>& rests = rests_;
    candidates.clear();
    rests.clear();
    candidates.reserve(DB::ins->autoSkillDatas.size() + DB::ins->upgradeSkillDatas.size());
    rests.reserve(DB::ins->upgradeSkillDatas.size());
    for (AutoSkillData& a : DB::ins->autoSkillDatas) {
        // A chest grants an evolved form, never a card; a weapon that evolved is gone for good.
        if (a.evolved || Evolutions::spent(*this, a.name)) continue;
        const AutoSkillData* c = owned(asd, a.name);
        if (!c || c->level < c->maxLevel) candidates.push_back(&a);
    }
    for (UpgradeSkillData& u : DB::ins->upgradeSkillDatas) {
        const UpgradeSkillData* c = owned(usd, u.name);
        if (c && c->level >= c->maxLevel) continue;
        (u.name == UpgradeSkillData::Name::Empty ? rests : candidates).push_back(&u);
    }
    // A new draw shows what the last one did not while there is enough of it.
    std::size_t unseen = candidates.size();
    if (avoidShown) {
        const auto wasShown = [this](SkillData* c) { return std::find(shown_.begin(), shown_.end(), c) != shown_.end(); };
        unseen = static_cast<std::size_t>(std::partition(candidates.begin(), candidates.end(), std::not_fn(wasShown)) -
                                          candidates.begin());
    }
    for (int k = 0; k < 3 && !candidates.empty(); ++k) {
        const std::size_t from = unseen > 0 ? unseen : candidates.size();
        const int i = world().random().range(0, static_cast<int>(from));
        cardSkills.push_back(candidates[static_cast<std::size_t>(i)]);
        candidates.erase(candidates.begin() + i);
        if (unseen > 0) --unseen;
    }
    for (std::size_t k = 0; cardSkills.size() < 3 && !rests.empty(); ++k) cardSkills.push_back(rests[k % rests.size()]);
}

void InGameManager::showOfferFaces() {
    for (std::size_t k = 0; k < cardSkills.size() && k < cards.size(); ++k) {
        SkillData* s = cardSkills[k];
        std::string label = "lv1";
        std::string& text = cardText_;
        text.clear();
        text.reserve(kCardTextRoom);
        const engine::Sprite* picture = nullptr;
        if (s->type == SkillData::Type::UpgradeSkill) {
            auto* u = static_cast<UpgradeSkillData*>(s);
            if (const UpgradeSkillData* c = owned(usd, u->name))
                label = levelLabel(*c);
            else if (u->explain)
                text = u->explain->get();
            picture = lookSprite(*this, DB::ins->upgradeAniSkillDatas, u->name);
            if (u->stats)   // one line each, as on the automatic skills' cards
                for (const StatInSkill& x : *u->stats) {
                    x.appendTo(text);
                    text += '\n';
                }
        } else if (s->type == SkillData::Type::AutoSkill) {
            auto* a = static_cast<AutoSkillData*>(s);
            if (const AutoSkillData* c = owned(asd, a->name)) {
                label = levelLabel(*c);
                if (c->stats)
                    for (const StatInSkill& x : *c->stats) {
                        x.appendTo(text);
                        text += '\n';
                    }
            } else if (const AutoSkillData* row = findByName(DB::ins->autoSkillDatas, a->name); row && row->explain) {
                text = row->explain->get();
            }
            picture = lookSprite(*this, DB::ins->autoAniSkillDatas, a->name);
        }
        Evolutions::appendCardLine(*s, evolutionWords, text);
        setCard(*cards[k], *s, text, label, picture);
    }
    // Tables too small for three cards show what they have; the rest stay hidden.
    for (std::size_t k = 0; k < cards.size(); ++k) cards[k]->setActive(k < cardSkills.size());
}

void InGameManager::setCard(GameObject& card, const SkillData& s, const std::string& text, const std::string& label,
                            const engine::Sprite* picture) {
    if (card.childCount() < 4) return;
    if (auto* heading = card.getChild(0).getComponent<TransText>()) {
        static const auto untitled = std::make_shared<TransString>();
        heading->ts = s.displayName ? s.displayName : untitled;
        heading->change();
    }
    if (auto* t = card.getChild(1).getComponent<engine::Text>()) t->text = text;
    if (auto* t = card.getChild(2).getComponent<engine::Text>()) t->text = label;
    GameObject& frame = card.getChild(3);
    if (frame.childCount() > 0)
        if (auto* im = frame.getChild(0).getComponent<engine::Image>()) im->sprite = picture;
}

namespace {
// The hero's skill parts, by the hero object layout.
BladeController* bladeRing(const InGameManager& ig) {
    GameObject* ring = ig.playerOb ? heroPart(*ig.playerOb, HeroPart::BladeRing) : nullptr;
    return ring ? ring->getComponent<BladeController>() : nullptr;
}
}  // namespace

void InGameManager::sellectCard(int n) {
    // One pick per offer: a second press during the spin, or a press with no offer shown, is no pick.
    if (!offerOpen_ || n < 0 || static_cast<std::size_t>(n) >= cardSkills.size()) return;
    offerOpen_ = false;
    SkillData* s = cardSkills[static_cast<std::size_t>(n)];
    invoke("dontstop", 1.0f);

    if (s->type != SkillData::Type::UpgradeSkill) {
        auto* a = static_cast<AutoSkillData*>(s);
        AutoSkillData* c = owned(asd, a->name);
        // A level of an owned skill changes its copy only; the blade ring is left as it is laid out.
        if (c)
            raiseSkill(*c);
        else
            gainSkill(*a);
    } else {
        auto* u = static_cast<UpgradeSkillData*>(s);
        UpgradeSkillData* c = owned(usd, u->name);
        if (c) {
            if (c->name == UpgradeSkillData::Name::BladeCircle) {
                c->number += 1;
                if (BladeController* ring = bladeRing(*this)) ring->updateInfo();
            }
        } else if (const UpgradeSkillData* row = findByName(DB::ins->upgradeSkillDatas, u->name)) {
            usd.push_back(row->clone());
            c = &usd.back();
            if (c->name == UpgradeSkillData::Name::BladeCircle && pc)
                if (BladeController* ring = bladeRing(*this)) ring->addictiveSetting(*c, pc->curHd);
        }
        if (c) {
            if (c->stats && pc)
                for (const StatInSkill& x : *c->stats) StatChanges::applyToHero(*pc, x);
            c->level += 1;
        }
    }

    startRoutine(cardSpin(n));
    levelUp();
}

void InGameManager::levelUp() {
    level += 1;
    curExp = curExp - maxExp;
    maxExp = maxExp * 1.2f;
    targetExp = curExp / maxExp;
    /// Experience left over that still fills the bar would otherwise lock every later gain out
    /// for the rest of the run: offer the next level one second after the run resumes.
    if (curExp >= maxExp) invoke("showCards", 2.0f);
}

AutoSkillData& InGameManager::gainSkill(const AutoSkillData& row, AutoSkillData* place) {
    AutoSkillData copy = row.clone();
    copy.time = copy.cool;   // fires on the first running step
    AutoSkillData* c = place;
    if (c) {
        *c = copy;
    } else {
        asd.push_back(copy);
        c = &asd.back();
    }
    if (const AutoSkillKind* kind = AutoSkills::instance().find(c->name); pc && kind && kind->grant) kind->grant(*pc, *c);
    c->level += 1;
    return *c;
}

void InGameManager::raiseSkill(AutoSkillData& c) {
    if (c.stats)
        for (const StatInSkill& x : *c.stats) StatChanges::applyToSkill(c, x);
    c.level += 1;
}

const AutoSkillData* InGameManager::raiseLowestSkill() {
    AutoSkillData* lowest = nullptr;
    for (AutoSkillData& c : asd)
        if (!c.evolved && c.level < c.maxLevel && (!lowest || c.level < lowest->level)) lowest = &c;
    if (lowest) raiseSkill(*lowest);
    return lowest;
}

engine::Routine InGameManager::cardSpin(int n) {
    GameObject* card = n >= 0 && static_cast<std::size_t>(n) < cards.size() ? cards[static_cast<std::size_t>(n)] : nullptr;
    co_await spin(card, cardPool);
}

engine::Routine InGameManager::missionSpin(int n) {
    GameObject* m = n >= 0 && static_cast<std::size_t>(n) < missions.size() ? missions[static_cast<std::size_t>(n)] : nullptr;
    co_await spin(m, missionPanel);
}

/// Ten turns of 36 degrees about the vertical axis, 0.03 s apart: one whole turn, ending exactly
/// where it began, then the panel goes away.
engine::Routine InGameManager::spin(GameObject* target, GameObject* panel) {
    if (target) {
        engine::Transform& t = target->transform();
        const engine::Quaternion start = t.localRotation();
        for (int i = 1; i <= 10; ++i) {
            t.setLocalRotation(engine::Quaternion::euler(0, 36.0f * static_cast<float>(i), 0) * start);
            co_await YieldInstructionCache::WaitForSeconds(0.03f);
        }
        t.setLocalRotation(start);
    }
    if (panel) panel->setActive(false);
}

// ---------------------------------------------------------------------------------------------
// Missions and score

void InGameManager::sellectMission() {
    score = Score(Score::Type::Time, stageNum);
    cancelInvoke("updateScore");
    invokeRepeating("updateScore", 0, 1);
    if (scoreText) scoreText->text = score.getKillText();
    isStop = false;
}

void InGameManager::updateScore() {
    if (isStop) return;
    score.time += 1;
    if (scoreText) scoreText->text = engine::NumberFormat::general(score.time);
}
