// Spawning on the kinds' clocks at the spawn points, and the map that follows the hero.
#include <gtest/gtest.h>

#include <set>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "../support/CaseNames.h"
#include "engine/render/SpriteRenderer.h"
#include "data/Pool.h"
#include "monsters/FollowerController.h"
#include "monsters/HeartController.h"
#include "monsters/JewelryController.h"
#include "RunTestScene.h"

using runtest::RunTestScene;

namespace {

// Pooled objects stay in their list while inactive, so the list's size says nothing about how many
// are in play.
int activeIn(const std::vector<engine::GameObject*>& list) {
    int n = 0;
    for (auto* o : list) n += o->activeSelf() ? 1 : 0;
    return n;
}

/// A hero that neither walks nor shoots, so spawned monsters stay in play.
void park(RunTestScene& s) {
    // The tests that use this call it after startRun, and change the hero's current record rather
    // than the table's.
    s.pc->curHd.speed = 0;
    s.pc->curHd.reload = 1e6f;
}

// The last two arguments of kind are the seconds between spawns, here 2, and the run time the kind
// waits for, here 3.
TEST(Spawning, WaitsForTheRunClockThenSpawnsEveryInterval) {
    RunTestScene s([](DB& db) {
        db.monsterDatas = {runtest::kind(MonsterData::Name::Skull, MonsterData::AttackType::Follower,
                                         UnitData::Size::Small, 2, 3)};
    });
    s.startRun();
    park(s);
    // The clock shows 1, 2, 3 in the first two seconds and 4 from the third: nothing before.
    s.advance(2.9);
    EXPECT_EQ(activeIn(s.ig->smMonsterObs), 0);
    EXPECT_FLOAT_EQ(s.ig->monsterDatas[0].time, 0);
    // Once past 3 the kind's clock runs; the first spawn comes when it exceeds 2 seconds.
    s.advance(2.5);
    // With the kind's clock starting about 3 seconds in, spawns fall just after 5 and 7 seconds.
    // The checks at 5.4 and 7.5 seconds therefore see one and two monsters.
    const int first = activeIn(s.ig->smMonsterObs);
    EXPECT_EQ(first, 1);
    s.advance(2.1);
    EXPECT_EQ(activeIn(s.ig->smMonsterObs), 2);
}

TEST(Spawning, SpawnsAtASpawnPointWithAFreshCopyAndItsLook) {
    RunTestScene s([](DB& db) {
        // A cool of 0 and a spawn time of -1, already past when the run starts, make the kind due
        // on any call of spawnMonster.
        db.monsterDatas = {runtest::kind(MonsterData::Name::Slime, MonsterData::AttackType::Follower,
                                         UnitData::Size::Middle, 0, -1)};
    });
    s.startRun();
    park(s);
    InGameManager::isStop = true;
    s.ig->spawnMonster();   // paused steps never reach it, but the step itself does not look
    engine::GameObject* m = nullptr;
    for (auto* o : s.ig->mdMonsterObs)
        if (o->activeSelf()) m = o;
    ASSERT_NE(m, nullptr);
    const engine::Vector3 at = m->transform().position();
    bool onPoint = false;
    // No step runs between the spawn and this check, so the monster has not walked and its
    // position must equal a spawn point's exactly.
    for (const auto* p : s.ig->spawners) onPoint |= p->position() == at;
    EXPECT_TRUE(onPoint);
    auto* f = m->getComponent<FollowerController>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->md.name, MonsterData::Name::Slime);
    // Its look is the Slime's row of the look table, not the first row's.
    ASSERT_NE(f->ani, nullptr);
    ASSERT_NE(f->ani->controller(), nullptr);
    EXPECT_EQ(f->ani->controller()->name, "monster1");
    f->md.hp = 1;   // the monster's own record
    // The table still holds 10 after the monster's hp was set to 1, so md is a copy. If it were
    // shared, damage to one monster would weaken the ones spawned later.
    EXPECT_FLOAT_EQ(s.db->monsterDatas[0].hp, 10);
    EXPECT_FLOAT_EQ(s.ig->monsterDatas[0].time, 0);
}

TEST(Spawning, CoolZeroSpawnsEveryRunningStepAndPausedStepsSpawnNothing) {
    RunTestScene s([](DB& db) {
        db.monsterDatas = {runtest::kind(MonsterData::Name::Skull, MonsterData::AttackType::Follower,
                                         UnitData::Size::Small, 0, -1)};
    });
    s.startRun();
    park(s);
    // Clears whatever the steps inside startRun have already spawned, so the count below starts
    // from zero.
    Pool::setFalseAll(s.ig->monsterObs);
    const auto steps = s.world.time().stepCount;
    s.advance(0.05);
    const int spawned = activeIn(s.ig->smMonsterObs);
    // Compared with the steps really taken rather than a fixed number, so the check does not
    // depend on how many steps fit into 0.05 seconds.
    EXPECT_EQ(spawned, static_cast<int>(s.world.time().stepCount - steps));
    // The flag is static, so setting it here pauses the run without going through a panel. Half a
    // second of paused steps must leave the count as it was.
    InGameManager::isStop = true;
    s.advance(0.5);
    EXPECT_EQ(activeIn(s.ig->smMonsterObs), spawned);
}

TEST(Spawning, KindsOfOneSizeTakeDifferentObjectsAndAFullPoolReusesItsFirst) {
    RunTestScene s([](DB& db) {
        db.monsterDatas = {runtest::kind(MonsterData::Name::Skull, MonsterData::AttackType::Follower,
                                         UnitData::Size::Big, 0, -1),
                           runtest::kind(MonsterData::Name::Anger, MonsterData::AttackType::Archer,
                                         UnitData::Size::Big, 0, -1)};
    });
    s.ig->GameStart(0, s.db->heroDatas.front());
    s.advance(1.0 / 60);   // paused by the start sequence: the steps spawn nothing, the calls below do
    Pool::setFalseAll(s.ig->monsterObs);
    s.ig->spawnMonster();
    // Both kinds are due in the same call. The first must have its object active before the second
    // looks for one, or both would end up on object 0.
    ASSERT_EQ(activeIn(s.ig->bigMonsterObs), 2);
    EXPECT_EQ(s.ig->bigMonsterObs[0]->getComponent<MonsterController>()->md.name, MonsterData::Name::Skull);
    EXPECT_EQ(s.ig->bigMonsterObs[1]->getComponent<MonsterController>()->md.name, MonsterData::Name::Anger);
    const std::size_t n = s.ig->bigMonsterObs.size();
    while (activeIn(s.ig->bigMonsterObs) < static_cast<int>(n)) s.ig->spawnMonster();
    // Full: the first object is set up again as a new monster, with one behaviour only.
    s.ig->spawnMonster();
    // With the pool full, a single call sets this object up twice: Skull takes it, then Anger
    // takes it again because nothing else is free. That is why Anger is the name expected below.
    auto* first = s.ig->bigMonsterObs[0];
    int behaviours = 0;
    // The cast matches any behaviour derived from MonsterController. No step runs after the last
    // spawn, so the replaced behaviour has to leave the component list at once, not at the end of
    // a step.
    for (const auto& c : first->components()) behaviours += dynamic_cast<MonsterController*>(c.get()) ? 1 : 0;
    EXPECT_EQ(behaviours, 1);
    EXPECT_EQ(first->getComponent<MonsterController>()->md.name, MonsterData::Name::Anger);
}

// A kind with cool 0 would fill the pool within these two seconds if Jumper spawned at all, so a
// count of 0 shows that the attack type is skipped.
TEST(Spawning, JumperSpawnsNothingAndTakesNoObject) {
    RunTestScene s([](DB& db) {
        db.monsterDatas = {runtest::kind(MonsterData::Name::Slime, MonsterData::AttackType::Jumper,
                                         UnitData::Size::Small, 0, -1)};
    });
    s.startRun();
    s.advance(2);
    EXPECT_EQ(activeIn(s.ig->monsterObs), 0);
    EXPECT_FLOAT_EQ(s.ig->monsterDatas[0].time, 0);   // its clock still restarts
}

TEST(Spawning, ItemClocksCarryOverAndPickTheBehaviourFromTheRow) {
    RunTestScene s([](DB& db) {
        ItemData jewel;
        jewel.name = ItemData::Name::Emerald;
        jewel.type = ItemData::Type::Jewelry;
        jewel.cool = 10;
        // The jewel needs one more second of running steps to pass 10, while the heart below needs
        // only half a second to pass 1000. The heart therefore comes first and the two spawns can
        // be told apart.
        jewel.time = 9;   // left over from an earlier run
        ItemData heart;
        heart.name = ItemData::Name::Heart;
        heart.type = ItemData::Type::Heart;
        heart.cool = 1000;
        heart.time = 999.5f;
        db.itemDatas = {jewel, heart};
    });
    s.startRun();
    park(s);
    s.advance(0.5);
    ASSERT_EQ(activeIn(s.ig->itemObs), 1);
    engine::GameObject* heart = nullptr;
    // The count above is 1, so the active object found here is the only one.
    for (auto* o : s.ig->itemObs)
        if (o->activeSelf()) heart = o;
    EXPECT_NE(heart->getComponent<HeartController>(), nullptr);
    ASSERT_NE(heart->getComponent<engine::SpriteRenderer>()->sprite, nullptr);
    EXPECT_EQ(heart->getComponent<engine::SpriteRenderer>()->sprite->name, "heart");
    s.advance(0.6);   // about one second of running steps in: the jewel's clock passes 10
    ASSERT_EQ(activeIn(s.ig->itemObs), 2);
    int jewels = 0;
    for (auto* o : s.ig->itemObs)
        if (o->activeSelf() && o->getComponent<JewelryController>()) ++jewels;
    EXPECT_EQ(jewels, 1);
    // Item clocks are kept in the DB's own rows, which is how they carry over between runs. The
    // jewel spawned after about 1 second and the run is now at about 1.1, so its restarted clock
    // reads near 0.1.
    EXPECT_LT(s.db->itemDatas[0].time, 0.2f);
}

TEST(Spawning, AnItemTakenAgainGetsAFreshComponentAndAFreshFifteenSeconds) {
    RunTestScene s([](DB& db) {
        ItemData jewel;
        jewel.name = ItemData::Name::Emerald;
        jewel.type = ItemData::Type::Jewelry;
        jewel.cool = 1e6f;   // spawns only when the test calls for it
        db.itemDatas = {jewel};
    });
    s.startRun();
    park(s);
    auto spawnOne = [&s] {
        // Twice the row's cool, so the next call to spawnItem finds it due. The clock is set again
        // before each call because a spawn restarts it.
        s.db->itemDatas[0].time = 2e6f;
        s.ig->spawnItem();
    };
    // Each call takes an object that is still inactive, so as many calls as there are objects fill
    // the pool exactly.
    for (std::size_t i = 0; i < s.ig->itemObs.size(); ++i) spawnOne();
    ASSERT_EQ(activeIn(s.ig->itemObs), static_cast<int>(s.ig->itemObs.size()));
    engine::GameObject& first = *s.ig->itemObs[0];
    ItemController* before = first.getComponent<ItemController>();
    s.db->itemDatas[0].giveExp = 7;   // so the new component's record shows
    s.advance(10);
    spawnOne();   // the pool is full: its first object is set up again
    int pickups = 0;
    for (const auto& c : first.components()) pickups += dynamic_cast<ItemController*>(c.get()) ? 1 : 0;
    EXPECT_EQ(pickups, 1);
    ItemController* after = first.getComponent<ItemController>();
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    EXPECT_FLOAT_EQ(after->id.giveExp, 7);
    s.advance(5.2);   // past the first setting's 15 seconds
    EXPECT_TRUE(first.activeSelf()) << "the old lifetime went with the old component";
    // The other items were set up at the start and are now 15.2 seconds old, so they have gone.
    // The first is only 5.2 seconds into its new lifetime.
    EXPECT_EQ(activeIn(s.ig->itemObs), 1);
    // This brings the second lifetime to 14.9 seconds, and the 0.2 after it to 15.1, so the end is
    // pinned between the two.
    s.advance(9.7);
    EXPECT_TRUE(first.activeSelf());
    s.advance(0.2);
    EXPECT_FALSE(first.activeSelf()) << "15 seconds after it was taken again";
}

// The hero's position and where the map must end up, given that the map starts at 0, 0, 2.
struct MapCase {
    const char* label;
    engine::Vector3 hero;
    engine::Vector3 map;
};
void PrintTo(const MapCase& c, std::ostream* os) { *os << c.label; }

class InfinityMapTest : public ::testing::TestWithParam<MapCase> {};

TEST_P(InfinityMapTest, RecentresAlongEachAxisOnItsOwnThreshold) {
    const MapCase c = GetParam();
    RunTestScene s;
    // The starting z of 2 shows whether the map was moved: recentring puts z at 0, and a map left
    // alone keeps 2.
    s.ig->mapOb->transform().setPosition({0, 0, 2});
    s.pc->transform().setPosition(c.hero);
    s.ig->infinityMap();
    const engine::Vector3 m = s.ig->mapOb->transform().position();
    EXPECT_FLOAT_EQ(m.x, c.map.x);
    EXPECT_FLOAT_EQ(m.y, c.map.y);
    EXPECT_FLOAT_EQ(m.z, c.map.z);
}

// The thresholds are 5 along x and 3 along y, in both directions, and reaching one is enough. An
// axis short of its own threshold stays put even when the other moves: a hero at 1, 3 takes the
// map to 0, 3, not to 1, 3.
INSTANTIATE_TEST_SUITE_P(Offsets, InfinityMapTest,
                         ::testing::Values(MapCase{"just short of x 5", {4.99f, 0, 0}, {0, 0, 2}},
                                           MapCase{"x 5", {5, 0, 0}, {5, 0, 0}},
                                           MapCase{"x minus 6 y short of 3", {-6, 2.9f, 0}, {-6, 0, 0}},
                                           MapCase{"y 3", {1, 3, 0}, {0, 3, 0}},
                                           MapCase{"both axes", {7, -4, 0}, {7, -4, 0}}),
                         testsupport::ByLabel());

TEST(InfinityMap, FollowsAWalkingHeroSoItNeverLeavesTheMap) {
    RunTestScene s;
    s.startRun();
    for (int i = 0; i < 40; ++i) {
        s.pc->transform().translate({0.7f, -0.45f, 0});
        s.advance(0.05);
        const auto hero = s.pc->transform().position(), map = s.ig->mapOb->transform().position();
        // The hero can be just under 5 away after one check and move 0.7 before the next, so the
        // bound is the threshold plus one move and a little rounding. The y bound is built the
        // same way from 3 and 0.45.
        EXPECT_LT(std::abs(hero.x - map.x), 5 + 0.71f);
        EXPECT_LT(std::abs(hero.y - map.y), 3 + 0.46f);
    }
    // Forty moves of 0.7 take the hero 28 units along x. A map that stays within 5.71 of it must
    // be past 20, so this fails if the map stopped following.
    EXPECT_GT(s.ig->mapOb->transform().position().x, 20);
}

}  // namespace
