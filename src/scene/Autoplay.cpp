#include "scene/Autoplay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <span>

#include "data/DB.h"
#include "data/EnumNames.h"
#include "data/PoolList.h"
#include "data/SkillData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/WideLanes.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"
#include "hero/Handler.h"
#include "hero/JoyStick.h"
#include "hero/PlayerController.h"
#include "menus/GameOverController.h"
#include "menus/OutGameManager.h"
#include "menus/ScreenManager.h"
#include "monsters/HeartController.h"
#include "monsters/JewelryController.h"
#include "monsters/BossController.h"
#include "run/Bosses.h"
#include "monsters/MagnetController.h"
#include "run/Elites.h"
#include "run/InGameManager.h"

namespace {

constexpr int kHeadings = 16;
constexpr int kLanes = kHeadings + 1;            // standing, then the headings
constexpr float kLook[] = {0.25f, 0.6f, 1.2f};   // seconds ahead a heading is judged at
constexpr float kSight = 9;                      // monsters farther than this are ignored
constexpr float kOfferPause = 0.4f;              // an offer stays up this long, so a viewer sees it
constexpr float kMenuPause = 1.0f;               // the menu and the saved results stay up this long

/// The costs of standing and the sixteen headings, one lane each: every point's pull or push is
/// added to all the lanes before the next point, so each lane sums in the order a heading alone
/// would, and the lanes carry no chain between them (the compiler runs them side by side; the
/// headings fill one AVX-512 register where there is one).
HORDELINE_WIDE_LANES void judgeAll(engine::Vector2 hero, float speed, std::span<const Autoplay::Point> threats,
                                   std::span<const Autoplay::Point> goals, const float* dx, const float* dy,
                                   float* cost) {
    float c[kLanes] = {}, ax[kLanes], ay[kLanes];
    for (float t : kLook) {
        const float reach = speed * t;
        for (int k = 0; k < kLanes; ++k) {
            ax[k] = hero.x + dx[k] * reach;
            ay[k] = hero.y + dy[k] * reach;
        }
        for (const Autoplay::Point& m : threats)
            for (int k = 0; k < kLanes; ++k) {
                const float ddx = ax[k] - m.p.x, ddy = ay[k] - m.p.y;
                c[k] += m.w / std::max(ddx * ddx + ddy * ddy, 0.04f);
            }
        for (const Autoplay::Point& g : goals)
            for (int k = 0; k < kLanes; ++k) {
                const float gx = ax[k] - g.p.x, gy = ay[k] - g.p.y;
                c[k] -= g.w / (std::sqrt(gx * gx + gy * gy) + 1.0f);
            }
    }
    std::copy(c, c + kLanes, cost);
}

bool live(const engine::GameObject* o) { return o && o->activeInHierarchy(); }

constexpr float kBossWeight = 8;     // a boss pushes as a small crowd does
constexpr float kMarkMargin = 0.4f;  // world units beyond a mark's ring the bot keeps clear
constexpr float kMarkCost = 300;     // at a mark's centre; falls to a third at its ring

/// A boss's marks on the ground while they fill: each look point of a heading inside one costs
/// the more the deeper it lies, so the bot takes the shortest way out. `unitsPerSecond` is the
/// hero's true pace, so the points are where it will really stand.
void markCosts(const Bosses& bosses, engine::Vector2 hero, float unitsPerSecond, const float* dx, const float* dy,
               float* cost) {
    for (const Bosses::Boss& b : bosses.bosses) {
        const BossController* boss = bosses.controller(b);
        if (!boss || boss->phase() != BossController::Phase::Marking) continue;
        const float r = b.row->radius + kMarkMargin;
        for (const engine::GameObject* m : b.marks) {
            if (!m->activeSelf()) continue;
            const engine::Vector2 at = m->transform().position().xy();
            for (float t : kLook)
                for (int k = 0; k < kLanes; ++k) {
                    const engine::Vector2 p{hero.x + dx[k] * unitsPerSecond * t, hero.y + dy[k] * unitsPerSecond * t};
                    const float d = (p - at).magnitude();
                    if (d < r) cost[k] += kMarkCost * (1.0f - 2.0f * d / (3.0f * r));
                }
        }
    }
}

/// The objects of `lists` whose own flag is on, in order, into `out`: the pools' free bits skip
/// the idle ones without reading them.
void collectActive(std::initializer_list<const PoolList*> lists, std::vector<engine::GameObject*>& out) {
    out.clear();
    for (const PoolList* list : lists)
        list->forEachActive([&](std::size_t, engine::GameObject& o) { out.push_back(&o); });
}

/// The live ones of `objects` within sight of `hero`, appended to `out` with weight w. The
/// objects lie all over the heap, so each is asked for some places ahead; whether one is in
/// sight is a coin toss in a crowd, so it decides only how far the list grows, not a branch.
void gatherThreats(const std::vector<engine::GameObject*>& objects, float w, engine::Vector2 hero,
                   std::vector<Autoplay::Point>& out) {
    constexpr std::size_t kAhead = 8;
    std::size_t n = out.size();
    out.resize(n + objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (i + kAhead < objects.size()) objects[i + kAhead]->prefetch();
        const engine::GameObject* o = objects[i];
        if (!live(o)) continue;
        const engine::Vector2 p = o->transform().position().xy();
        out[n] = {p, w};
        n += (p - hero).magnitude() < kSight;
    }
    out.resize(n);
}

/// A card's worth to the bot. `owned` are the run's skills: an automatic skill already gained is
/// judged by the level its copy reached, and a new one is worth less than stat cards once the
/// bot carries `kWeaponsWanted` of them (more weapons each kept low lose to fewer kept high).
constexpr std::size_t kWeaponsWanted = 4;

/// A passive card not taken yet that a weapon the bot carries evolves with: the way to its form.
bool partnerWanted(UpgradeSkillData::Name card, const std::vector<AutoSkillData>& owned,
                   const std::vector<UpgradeSkillData>& ownedCards) {
    if (!DB::ins) return false;
    const auto carries = [](const auto& list, auto name) {
        return std::any_of(list.begin(), list.end(), [name](const auto& c) { return c.name == name; });
    };
    if (carries(ownedCards, card)) return false;
    for (const EvolutionData& e : DB::ins->evolutionDatas) {
        if (e.partner != card) continue;
        if (e.fromType == SkillData::Type::AutoSkill ? carries(owned, e.fromSkill) : carries(ownedCards, e.fromUpgrade))
            return true;
    }
    return false;
}

int cardRank(const SkillData& s, const std::vector<AutoSkillData>& owned,
             const std::vector<UpgradeSkillData>& ownedCards = {}) {
    if (s.type == SkillData::Type::AutoSkill) {
        const auto& a = static_cast<const AutoSkillData&>(s);
        for (const AutoSkillData& c : owned)
            if (c.name == a.name) return 100 - c.level;
        return owned.size() < kWeaponsWanted ? 100 - s.level : 75;   // new skills before levels, up to a few
    }
    const auto* up = dynamic_cast<const UpgradeSkillData*>(&s);
    if (!up) return 0;
    using N = UpgradeSkillData::Name;
    if (partnerWanted(up->name, owned, ownedCards)) return 91;   // after its weapons' levels, before the stats
    switch (up->name) {
        case N::BulNumUp: return 90;
        case N::BladeCircle: return 85;
        case N::AdUp: return 80;
        case N::HpUp: return 70;
        case N::ArmorUp: return 65;
        case N::SpeedUp: return 60;
        case N::Empty: return 1;
        default: return 50;
    }
}

}  // namespace

Autoplay& Autoplay::attach(engine::World& world, InGameManager& ig) {
    auto& bot = world.createObject("Autoplay").addComponent<Autoplay>();
    bot.ig = &ig;
    bot.og = world.findComponent<OutGameManager>();
    bot.handler = ig.pc && ig.pc->js ? ig.pc->js->moveMent : nullptr;
    bot.threats_.reserve(ig.monsterObs.size() + ig.spearObs.size());
    bot.active_.reserve(std::max(ig.monsterObs.size(), ig.spearObs.size()));
    bot.goals_.reserve(ig.itemObs.size() + (ig.elites ? ig.elites->chests.size() : 0));
    bot.pickups_.assign(ig.itemObs.size(), {});
    return bot;
}

Autoplay::Pickup Autoplay::pickupKind(std::size_t index, const engine::GameObject& item) const {
    if (index >= pickups_.size()) pickups_.resize(index + 1);
    PickupSeen& seen = pickups_[index];
    if (!seen.known || seen.stamp != item.shapeStamp()) {
        seen.kind = item.getComponent<HeartController>()     ? Pickup::Heart
                    : item.getComponent<JewelryController>() ? Pickup::Jewel
                    : item.getComponent<MagnetController>()  ? Pickup::Magnet
                                                             : Pickup::Other;
        seen.stamp = item.shapeStamp();
        seen.known = true;
    }
    return seen.kind;
}

bool Autoplay::runOver() const {
    if (!ig) return false;
    return ig->go ? live(ig->go->comfirmBtn) : live(ig->gameOverPanel);
}

bool Autoplay::playMenu() {
    if (!og || !live(og->outGamePanel)) {
        menuSeen_ = 0;
        return false;
    }
    const bool covered = og->sm && og->sm->window && live(&og->sm->window->gameObject());
    if (live(og->loadingPanel) || covered) return true;
    menuSeen_ += world().time().deltaTime;
    if (menuSeen_ < kMenuPause) return true;
    menuSeen_ = 0;
    if (live(og->settingPanel)) og->exitSetting();
    else if (live(og->MenuPanel)) og->touchCard(3);
    else og->showPanel(og->MenuPanel);
    return true;
}

std::string Autoplay::summary() const {
    if (!ig || !ig->pc) return "autoplay: no run";
    const auto whole = [](float v) { return std::to_string(std::lround(v)); };
    return "autoplay: hero " + std::string(enumName(ig->pc->curHd.name)) + " survived " + whole(ig->score.time) +
           " s level " + std::to_string(ig->level) + " kills " + std::to_string(ig->score.killS) + " gold " +
           whole(ig->obtainGold) + (runOver() ? " over" : " alive");
}

int Autoplay::pickCard(const std::vector<SkillData*>& offer, const std::vector<AutoSkillData>& owned,
                       const std::vector<UpgradeSkillData>& ownedCards) {
    int best = 0, bestRank = -1;
    for (std::size_t i = 0; i < offer.size() && i < 3; ++i) {
        const int r = offer[i] ? cardRank(*offer[i], owned, ownedCards) : -1;
        if (r > bestRank) {
            bestRank = r;
            best = static_cast<int>(i);
        }
    }
    return best;
}

namespace {
int bestRank(const std::vector<SkillData*>& cards, const std::vector<AutoSkillData>& owned) {
    int best = -1;
    for (const SkillData* s : cards)
        if (s) best = std::max(best, cardRank(*s, owned));
    return best;
}
}  // namespace

Autoplay::OfferMove Autoplay::judgeOffer(const std::vector<SkillData*>& offer, const std::vector<SkillData*>& undrawn,
                                         const std::vector<AutoSkillData>& owned, int rerollsLeft, int skipsLeft) {
    constexpr int kRest = 1;   // a rest card's rank: it teaches nothing
    const int shown = bestRank(offer, owned);
    if (shown <= kRest) return skipsLeft > 0 ? OfferMove::Skip : OfferMove::Pick;
    if (shown < kWorthTaking && rerollsLeft > 0 && bestRank(undrawn, owned) >= kWorthTaking) return OfferMove::Reroll;
    return OfferMove::Pick;
}

engine::Vector2 Autoplay::chooseDirection() const {
    if (!ig || !ig->pc || !ig->playerOb) return {};
    const PlayerController& pc = *ig->pc;
    const engine::Vector2 hero = ig->playerOb->transform().position().xy();
    const float speed = std::max(pc.curHd.speed, 0.1f);
    const bool hurt = pc.maxHd.hp > 0 && pc.curHd.hp < hurtShare * pc.maxHd.hp;

    // Gather once: the threats near enough to matter and the pickups worth walking to.
    std::vector<Point>& threats = threats_;
    std::vector<Point>& goals = goals_;
    threats.clear();
    goals.clear();
    collectActive({&ig->smMonsterObs, &ig->mdMonsterObs, &ig->bigMonsterObs}, active_);
    gatherThreats(active_, 1.0f, hero, threats);
    collectActive({&ig->spearObs}, active_);
    gatherThreats(active_, 1.5f, hero, threats);
    if (ig->bosses)
        for (const Bosses::Boss& b : ig->bosses->bosses)
            if (ig->bosses->controller(b) && live(b.body)) threats.push_back({b.body->transform().position().xy(), kBossWeight});
    ig->itemObs.forEachActive([&](std::size_t i, const engine::GameObject& item) {
        if (!live(&item)) return;
        const engine::Vector2 p = item.transform().position().xy();
        const Pickup kind = pickupKind(i, item);
        if (kind == Pickup::Heart) {
            if (hurt) goals.push_back({p, 6.0f});
        } else if (kind == Pickup::Jewel) {
            goals.push_back({p, 1.0f});
        } else if (kind == Pickup::Magnet) {
            goals.push_back({p, 8.0f});   // every jewel out there at once, nearly a chest's worth
        }
    });
    // A chest an elite left is worth a detour: it raises a skill.
    if (ig->elites)
        for (const engine::GameObject* chest : ig->elites->chests)
            if (live(chest) && !chest->getComponent<Chest>()->opened) goals.push_back({chest->transform().position().xy(), 10.0f});

    std::array<float, kLanes> dx{}, dy{}, c{};
    for (int i = 0; i < kHeadings; ++i) {
        const float a = 2.0f * 3.14159265f * static_cast<float>(i) / kHeadings;
        dx[i + 1] = std::cos(a);
        dy[i + 1] = std::sin(a);
    }
    judgeAll(hero, speed, threats, goals, dx.data(), dy.data(), c.data());
    // Units of 0.01 a physics step of 0.02 s: half the speed in units a second.
    if (ig->bosses) markCosts(*ig->bosses, hero, speed * 0.5f, dx.data(), dy.data(), c.data());
    // Standing still lets the horde close in; swinging round wastes the lead.
    const auto settle = [&](int k) {
        float ck = c[k];
        if (dx[k] == 0 && dy[k] == 0) ck += 0.3f;
        ck += 0.15f * (1.0f - (dx[k] * last_.x + dy[k] * last_.y));
        return ck;
    };

    engine::Vector2 best{};
    float bestCost = settle(0);
    for (int i = 0; i < kHeadings; ++i) {
        const float ci = settle(i + 1);
        if (ci < bestCost) {
            bestCost = ci;
            best = {dx[i + 1], dy[i + 1]};
        }
    }
    return best;
}

void Autoplay::update() {
    if (!ig || playMenu()) return;
    const bool over = runOver();
    if (over && !wasOver_) ++gameOvers;
    wasOver_ = over;
    if (!over) overSeen_ = 0;
    if (over && playOn && ig->go && (overSeen_ += world().time().deltaTime) >= kMenuPause) {
        overSeen_ = 0;
        ig->go->Comfirm(nullptr);
    }
    if (over || live(ig->gameOverPanel)) return;   // the results are playing

    if (live(ig->tutorialPanel)) {   // what the panel's tap does
        ig->stopNFade(ig->tutorialPanel);
        return;
    }
    if (ig->isOfferOpen()) {
        offerSeen_ += world().time().deltaTime;
        if (offerSeen_ >= kOfferPause) {
            offerSeen_ = 0;
            switch (judgeOffer(ig->offeredSkills(), ig->undrawnSkills(), ig->asd, ig->boosts.rerolls, ig->boosts.skips)) {
                case OfferMove::Reroll: ig->reroll(); break;   // the new draw stays up as long again
                case OfferMove::Skip: ig->skip(); break;
                case OfferMove::Pick: ig->sellectCard(pickCard(ig->offeredSkills(), ig->asd, ig->usd)); break;
            }
        }
        return;
    }
    offerSeen_ = 0;
    if (!InGameManager::isStop && ig->pc && ig->uqd.cool > 0 && ig->uqd.time > ig->uqd.cool) ig->pc->useUniqueSkill();
}

void Autoplay::fixedUpdate() {
    if (!ig || !handler || InGameManager::isStop) return;
    last_ = chooseDirection();
    steer(last_);
}

/// A finger on the stick: pressed where the heading points on its rim, so the knob shows it.
void Autoplay::steer(engine::Vector2 dir) {
    engine::UIRect* area = handler->jsContainer ? handler->jsContainer->rectTransform() : nullptr;
    if (!area) {   // a stick not laid out yet
        handler->InputDirection = {dir.x, dir.y, 0};
        return;
    }
    const engine::Vector2 half = area->size() * 0.5f;
    const engine::Vector2 at = area->localToCanvas({dir.x * half.x, dir.y * half.y});
    if (dir.x == 0 && dir.y == 0) handler->onPointerUp({engine::PointerEvent::Type::Up, at});
    else handler->onPointerDown({engine::PointerEvent::Type::Down, at});
}
