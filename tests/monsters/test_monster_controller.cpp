// What every monster does: hits, the red flash, death with its pay and clean-up, facing the
// hero and leaving play far from it.
#include "../hero/FieldFixture.h"

#include <functional>

#include "data/SkillData.h"

namespace fieldtest {
namespace {

class Monster : public Field {
protected:
    // Only ad is set and the rest keeps its defaults, so the losses checked below follow from ad
    // alone.
    UnitData hit(float ad) {
        UnitData u;
        u.ad = ad;
        return u;
    }
};

TEST_F(Monster, SettingTakesTheRecordAndTargetsTheHero) {
    MonsterData md = monsterRecord(12, 3);
    FollowerController& f = spawn<FollowerController>({2, 0, 0}, md);
    // Changed after the spawn to show that the monster holds a copy; sharing the record would drop
    // its life to 1.
    md.hp = 1;
    EXPECT_FLOAT_EQ(f.md.hp, 12) << "its own record";
    EXPECT_EQ(f.target, &hero->transform());
    EXPECT_EQ(f.ig, ig);
    EXPECT_EQ(f.sr, f.gameObject().getComponent<engine::SpriteRenderer>());
}

TEST_F(Monster, PlainAndSkillHitsWithParticleAndFlash) {
    FollowerController& f = spawn<FollowerController>({2, 0, 0}, monsterRecord(10));
    f.getDamage(hit(3));
    EXPECT_FLOAT_EQ(f.md.hp, 7);
    EXPECT_EQ(activeCount(ig->hitParticles), 1);
    EXPECT_EQ(ig->hitParticles[0]->transform().position(), f.transform().position());
    EXPECT_TRUE(f.turnRedE);

    AutoSkillData skill;
    skill.adRate = 0.5f;
    // 4 times 0.5 takes 2 from the remaining 7.
    f.getSkillDamage(hit(4), skill);
    EXPECT_FLOAT_EQ(f.md.hp, 5);

    skill.adRate = 0;   // flashes, shows a particle, takes nothing
    f.getSkillDamage(hit(4), skill);
    EXPECT_FLOAT_EQ(f.md.hp, 5);
    EXPECT_EQ(activeCount(ig->hitParticles), 3);
}

TEST_F(Monster, PausedHitChangesNothing) {
    FollowerController& f = spawn<FollowerController>({2, 0, 0}, monsterRecord(10));
    InGameManager::isStop = true;
    // 30 against a life of 10 would kill, so the pause has to hold back the damage, the particle,
    // the flash and the death together.
    f.getDamage(hit(30));
    EXPECT_FLOAT_EQ(f.md.hp, 10);
    EXPECT_EQ(activeCount(ig->hitParticles), 0);
    EXPECT_FALSE(f.turnRedE);
    EXPECT_TRUE(f.gameObject().activeSelf());
}

TEST_F(Monster, BusyParticlePoolHandsBackItsFirst) {
    for (GameObject* p : ig->hitParticles) p->setActive(true);
    FollowerController& f = spawn<FollowerController>({3, -1, 0}, monsterRecord(10));
    f.getDamage(hit(1));
    EXPECT_EQ(ig->hitParticles[0]->transform().position(), (Vector3{3, -1, 0}));
}

TEST_F(Monster, RedFlashGoesToRedInFiveStepsAndBackToWhite) {
    FollowerController& f = spawn<FollowerController>({2, 0, 0}, monsterRecord(10));
    f.getDamage(hit(1));
    // The first step is taken with the hit itself, before a frame runs: 1 - 0.15 = 0.85. Five such
    // steps reach 0.25, and five more lead back to 1.
    EXPECT_NEAR(f.sr->color.g, 0.85f, 1e-5f);
    float lowest = 1;
    double began = world.time().time;
    while (f.turnRedE && world.time().time - began < 2) {
        world.runFrame(1.0f / 60);
        lowest = std::min(lowest, f.sr->color.g);
        EXPECT_FLOAT_EQ(f.sr->color.r, 1);
        EXPECT_FLOAT_EQ(f.sr->color.a, 1);
    }
    EXPECT_NEAR(lowest, 0.25f, 1e-4f);
    EXPECT_NEAR(f.sr->color.g, 1, 1e-4f);
    EXPECT_NEAR(f.sr->color.b, 1, 1e-4f);
    EXPECT_GE(world.time().time - began, 0.3 - 1e-6) << "ten waits of 0.03 s";
    // The ten waits add up to 0.3 s, but each can end only on a frame of 1/60 s, hence the room
    // above.
    EXPECT_LT(world.time().time - began, 0.45);
}

TEST_F(Monster, DeathAtExactlyZeroPaysCountsAndCleansUp) {
    // The 3 points stay far below this maximum, so curExp can be compared directly with what the
    // monster gives.
    ig->maxExp = 100;
    ig->curExp = 0;
    ig->obtainGold = 0;
    ig->score.killS = 0;
    MonsterData md = monsterRecord(5);
    md.giveExp = 3;
    md.giveGold = 2;
    FollowerController& f = spawn<FollowerController>({-2, 0, 0}, md);
    f.sr->flipX = true;
    f.getDamage(hit(1));   // a flash running
    // 5 - 1 - 4 leaves exactly 0, which already counts as dead. Death also has to end the flash
    // begun by the first hit, or the object would go back to the pool tinted.
    f.getDamage(hit(4));
    EXPECT_FALSE(f.gameObject().activeSelf());
    EXPECT_FLOAT_EQ(ig->curExp, 3);
    EXPECT_FLOAT_EQ(ig->obtainGold, 2);
    EXPECT_EQ(ig->score.killS, 1);
    EXPECT_FALSE(f.sr->flipX);
    EXPECT_EQ(f.sr->color, engine::Color::white());
    EXPECT_EQ(activeCount(ig->dieParticles), 1);
    EXPECT_EQ(ig->dieParticles[0]->transform().position(), (Vector3{-2, 0, 0}));
}

TEST_F(Monster, OutScreenBoundariesAreStrict) {
    struct Case {
        Vector3 at;
        bool stays;
    } cases[] = {{{12, 0, 0}, true},  {{-12, 0, 0}, true},  {{0, 10, 0}, true},  {{0, -10, 0}, true},
                 {{12.01f, 0, 0}, false}, {{0, -10.01f, 0}, false}, {{-12.5f, 3, 0}, false}};
    // The hero stands off the origin, so the limits of 12 across and 10 up or down prove to be
    // measured from it and not from the world's centre.
    hero->transform().setPosition({5, 5, 0});
    for (const Case& c : cases) {
        ig->score.killS = 0;
        FollowerController& f = spawn<FollowerController>(c.at + Vector3{5, 5, 0}, monsterRecord());
        f.outScreen();
        EXPECT_EQ(f.gameObject().activeSelf(), c.stays) << c.at.x << "," << c.at.y;
        EXPECT_EQ(ig->score.killS, 0) << "leaving is not a kill";
        // Monsters that stay in play are switched off here, so the next case does not share the
        // field with them.
        f.gameObject().setActive(false);
    }
}

TEST_F(Monster, LeavingMidFlashKeepsTheTintAndPaysNothing) {
    ig->maxExp = 100;
    MonsterData md = monsterRecord(10);
    md.giveExp = 5;
    FollowerController& f = spawn<FollowerController>({4, 0, 0}, md);
    f.getDamage(UnitData{});
    steps(3);
    const engine::Color reddish = f.sr->color;
    EXPECT_LT(reddish.g, 1);
    f.transform().setPosition({20, 0, 0});
    f.outScreen();
    EXPECT_FALSE(f.gameObject().activeSelf());
    // Unlike death, leaving does not reset the colour. The tint stays on the pooled object until
    // its next set-up clears it, which the reuse test below checks.
    EXPECT_EQ(f.sr->color, reddish);
    EXPECT_FLOAT_EQ(ig->curExp, 0);
}

TEST_F(Monster, FlipFacesTheHeroAndTouchesTheSpriteOnlyOnATurn) {
    FollowerController& f = spawn<FollowerController>({0, 3, 0}, monsterRecord());
    f.Flip();
    EXPECT_EQ(f.curFlipX, Fliping::X::Right) << "equal x faces right";
    EXPECT_FALSE(f.sr->flipX);
    f.transform().setPosition({-2, 0, 0});
    f.Flip();
    EXPECT_EQ(f.flipX, Fliping::X::Right);
    f.transform().setPosition({2, 0, 0});
    f.Flip();
    EXPECT_EQ(f.flipX, Fliping::X::Left);
    EXPECT_TRUE(f.sr->flipX);
    // Set against the facing by hand: a Flip that wrote to the sprite on every call would turn it
    // back to true.
    f.sr->flipX = false;
    f.Flip();
    EXPECT_FALSE(f.sr->flipX) << "no turn, no touch";
}

TEST_F(Monster, AnObjectReusedAfterLeavingStartsUnflippedAndUntinted) {
    // It left facing left and mid-flash; it comes back left of the hero, which it must face.
    FollowerController& f = spawn<FollowerController>({4, 0, 0}, monsterRecord(10, 1, 1));
    GameObject& object = f.gameObject();
    steps(1);
    ASSERT_TRUE(f.sr->flipX);
    f.getDamage(hit(1));
    steps(3);
    ASSERT_LT(f.sr->color.g, 1);
    f.transform().setPosition({20, 0, 0});
    // The ordinary step takes it out of play here, without the direct call of outScreen that ends
    // each round of the loop.
    steps(1);
    ASSERT_FALSE(object.activeSelf());

    // Both come back on the hero's left and walk right. The archer starts at -8 because within six
    // units it would stand and attack instead of walking.
    const std::function<MonsterController&()> reuses[] = {
        [&]() -> MonsterController& { return spawn<FollowerController>({-4, 0, 0}, monsterRecord(10, 1, 1)); },
        [&]() -> MonsterController& { return spawn<ArcherController>({-8, 0, 0}, monsterRecord(10, 1, 1)); },
    };
    for (const auto& reuse : reuses) {
        MonsterController& m = reuse();
        ASSERT_EQ(&m.gameObject(), &object) << "the pool's first free object again";
        EXPECT_FALSE(m.sr->flipX);
        EXPECT_EQ(m.sr->color, engine::Color::white());
        EXPECT_EQ(m.flipX, Fliping::X::Right);
        steps(2);
        EXPECT_FALSE(m.sr->flipX) << "walking right, at the hero, facing it";
        // Leave again, flipped and reddish, for the next kind.
        m.transform().setPosition({3, 0, 0});
        // At x 3 the hero is to its left, so one step is enough to turn the sprite.
        steps(1);
        m.getDamage(hit(1));
        steps(2);
        ASSERT_TRUE(m.sr->flipX);
        m.transform().setPosition({20, 0, 0});
        m.outScreen();
    }
}

}  // namespace
}  // namespace fieldtest
