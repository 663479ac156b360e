#pragma once
// A whole run's field with the skill tables shaped by each test: the real scene, so the
// animations, their events and the colliders are the ones a player gets. Bullets are kept out
// of the way (no volleys) so only skills hurt the monsters placed by hand.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "hero/Handler.h"
#include "hero/HeroParts.h"
#include "hero/JoyStick.h"
#include "hero/skills/BladeController.h"
#include "hero/skills/StingController.h"
#include "monsters/ArcherController.h"
#include "monsters/FollowerController.h"
#include "../../run/PooledMonster.h"
#include "../../run/RunTestScene.h"

namespace skilltest {

using engine::GameObject;
using engine::Vector3;
using runtest::RunTestScene;

inline AutoSkillData autoSkill(AutoSkillData::Name name, float cool, int number, float adRate = 1) {
    AutoSkillData a;
    a.name = name;
    a.type = SkillData::Type::AutoSkill;
    a.maxLevel = 5;
    a.level = 1;
    a.cool = cool;
    a.number = number;
    a.adRate = adRate;
    a.displayName = std::make_shared<TransString>();
    a.explain = std::make_shared<TransString>();
    a.stats = runtest::stats({});
    return a;
}

inline UpgradeSkillData upgrade(UpgradeSkillData::Name name, int number = 1, float adRate = 0) {
    UpgradeSkillData u;
    u.name = name;
    u.type = SkillData::Type::UpgradeSkill;
    u.maxLevel = 100;
    u.number = number;
    u.adRate = adRate;
    u.explain = std::make_shared<TransString>();
    u.stats = runtest::stats({});
    return u;
}

inline UniqueSKillData uniqueRecord(UniqueSKillData::Name name = UniqueSKillData::Name::Rush, float duration = 1) {
    UniqueSKillData u;
    u.name = name;
    u.cool = 30;
    u.duration = duration;
    return u;
}

inline RunScene::Layout skillLayout() {
    RunScene::Layout l = runtest::smallLayout();
    l.slashes = 6;
    l.sounds = 8;
    l.blades = 8;
    l.undead = 3;
    l.spears = 3;
    return l;
}

/// Exactly the candidates a test names, padded with upgrades that do nothing up to three, so
/// every offer holds each of them.
class SkillRun : public ::testing::Test {
protected:
    std::unique_ptr<RunTestScene> s;
    InGameManager* ig = nullptr;
    PlayerController* pc = nullptr;

    void start(std::vector<AutoSkillData> autos, std::vector<UpgradeSkillData> ups = {},
               UniqueSKillData unique = uniqueRecord()) {
        s = std::make_unique<RunTestScene>(
            [&](DB& db) {
                db.autoSkillDatas = autos;
                db.upgradeSkillDatas = ups;
                while (db.autoSkillDatas.size() + db.upgradeSkillDatas.size() < 3)
                    db.upgradeSkillDatas.push_back(upgrade(UpgradeSkillData::Name::Empty));
                db.uniqueSkillDatas = {unique};
                // A kind of a later stage: room in the pools, but nothing spawns on its own.
                db.monsterDatas = {runtest::kind(MonsterData::Name::Skull, MonsterData::AttackType::Follower,
                                                 UnitData::Size::Small, 1, 0, 99)};
                for (HeroData& h : db.heroDatas) h.uniqueSkillName = unique.name;
            },
            skillLayout());
        ig = s->ig;
        pc = s->pc;
        s->startRun();
        pc->curHd.reload = 1e6f;   // no volleys
        pc->curHd.ad = 10;
    }

    /// Opens an offer and picks the card of `authored`; the run resumes a second later.
    void pick(const SkillData& authored) {
        ig->getExp(ig->maxExp);
        s->advance(1.05);
        ASSERT_TRUE(ig->isOfferOpen());
        int k = -1;
        for (std::size_t i = 0; i < ig->offeredSkills().size(); ++i)
            if (ig->offeredSkills()[i] == &authored) k = static_cast<int>(i);
        ASSERT_GE(k, 0) << "the card is not on offer";
        ig->sellectCard(k);
    }
    /// Picks and plays on until the run has resumed (the skill has not had a running step yet).
    void pickAndResume(const SkillData& authored) {
        pick(authored);
        while (InGameManager::isStop) s->world.runFrame(1.0f / 60.0f);
    }
    const AutoSkillData& authoredAuto(std::size_t i) const { return s->db->autoSkillDatas.at(i); }
    const UpgradeSkillData& authoredUpgrade(std::size_t i) const { return s->db->upgradeSkillDatas.at(i); }

    /// A still monster of the run's pools (a follower of speed 0 unless told) at `at`.
    template <class Kind = FollowerController>
    Kind& place(Vector3 at, float hp = 100, float speed = 0) {
        MonsterData md;
        md.hp = hp;
        md.ad = 0;
        md.speed = speed;
        md.reload = 1;
        return runtest::bringMonsterIntoPlay<Kind>(ig, at, md, nullptr);
    }

    GameObject& hero() const { return *ig->playerOb; }
    GameObject& sting() const { return *heroPart(hero(), HeroPart::Sting); }
    StingController& stingController() const { return *sting().getComponent<StingController>(); }
    GameObject& fire() const { return *heroPart(hero(), HeroPart::FireExplosion); }
    BladeController& blades() const { return *heroPart(hero(), HeroPart::BladeRing)->getComponent<BladeController>(); }

    /// Sound players playing the skill sound now (each plays for half a second).
    int skillSounds() const {
        int n = 0;
        for (GameObject* o : ig->hitAudioObs)
            if (o->activeSelf() && o->getComponent<engine::AudioSource>()->clip == ig->skillAud) ++n;
        return n;
    }
    int active(const std::vector<GameObject*>& objects) const {
        int n = 0;
        for (GameObject* o : objects) n += o->activeSelf() ? 1 : 0;
        return n;
    }
    /// One running physics step (frames of 0.02 s).
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) s->world.runFrame(engine::Time::fixedDeltaTime);
    }
};

}  // namespace skilltest
