// The basic attack: volleys on the reload clock, aimed at the nearest monsters in view; bullets
// that fly straight, hit, pierce and time out.
#include "../support/CaseNames.h"
#include "FieldFixture.h"
#include "hero/HeroParts.h"

namespace fieldtest {
namespace {

// Checks the hero's basic attack from the volley to the end of a bullet. Some tests shorten
// pc->curHd.reload so that the hero fires by himself at the nearest monsters in view; others
// launch a bullet from ig->bulObs by hand, which takes activation, a position and then setting()
// with the record and direction. A bullet keeps a pointer to the hero's record, so changes to
// curHd reach bullets already in flight. SetUp() puts the reload clock to 0, which keeps unwanted
// volleys out of the tests that launch by hand.
class Volley : public Field {
protected:
    void SetUp() override {
        Field::SetUp();
        pc->curHd.time = 0;   // reload stays long: only the tests that ask for volleys get them
    }
    // Returns the active bullets in pool order. With nothing launched before, that is also the
    // order of launching, so the first entry belongs to the nearest target.
    std::vector<Bullet*> flying() {
        std::vector<Bullet*> out;
        for (GameObject* b : ig->bulObs)
            if (b->activeSelf()) out.push_back(b->getComponent<Bullet>());
        return out;
    }
};

TEST_F(Volley, NoMonsterInViewFiresNothingButRestartsTheClock) {
    spawn<FollowerController>({9, 0, 0}, monsterRecord());   // outside the view box (|dx| < 8)
    pc->curHd.reload = 0.1f;
    steps(6);   // 0.12 s: past the reload
    EXPECT_TRUE(flying().empty());
    EXPECT_EQ(playing(hitClip), 0);
    // Without the restart the clock would read 0.12 after six steps.
    EXPECT_LT(pc->curHd.time, 0.1f) << "the clock went back to 0 after the attempt";
}

TEST_F(Volley, ShootsTheNearestUpToBulNumFromTheFirePosition) {
    heroPart(*hero, HeroPart::FirePos)->transform().setLocalPosition({0.2f, 0.1f, 0});
    spawn<FollowerController>({4, 0, 0}, monsterRecord());
    spawn<FollowerController>({0, 2, 0}, monsterRecord());
    spawn<FollowerController>({-3, -3, 0}, monsterRecord());
    // Three monsters are in view, but the volley is capped at two bullets, so one monster goes
    // without.
    pc->curHd.bulNum = 2;
    pc->curHd.reload = 0.01f;
    steps(1);
    const auto bullets = flying();
    ASSERT_EQ(bullets.size(), 2u);
    EXPECT_EQ(playing(hitClip), 1) << "one hit sound per volley";
    // Aimed from the fire position at the nearest monster first.
    const Vector3 from{0.2f, 0.1f, 0};
    const Vector3 firstTarget{0, 2, 0};
    // From (0.2, 0.1) to (0, 2) the way is (-0.2, 1.9), about 96 degrees. Aiming from the hero's
    // centre would give exactly 90, so the check tells the two apart.
    const Vector3 want = (firstTarget - from).normalized();
    EXPECT_NEAR(bullets[0]->dir.x, want.x, 1e-5f);
    EXPECT_NEAR(bullets[0]->dir.y, want.y, 1e-5f);
    EXPECT_FLOAT_EQ(bullets[0]->dir.z, 0);
    EXPECT_EQ(bullets[0]->ud, &pc->curHd) << "the hero's record itself, not a copy";
    const float angle = bullets[0]->transform().eulerAngles().z;
    EXPECT_NEAR(angle, std::atan2(want.y, want.x) * engine::Mathf::Rad2Deg, 1e-2f);
}

TEST_F(Volley, OnlyMonstersInViewAreShotAt) {
    spawn<FollowerController>({1, 4.5f, 0}, monsterRecord());
    spawn<FollowerController>({0, 6, 0}, monsterRecord());    // above the view box
    spawn<FollowerController>({-7, -5, 0}, monsterRecord());  // on its lower edge: outside
    pc->curHd.bulNum = 3;
    // Three bullets are allowed and one monster is in view; the two spare bullets stay in the pool
    // instead of doubling up on it.
    pc->curHd.reload = 0.01f;
    steps(1);
    EXPECT_EQ(flying().size(), 1u);
    EXPECT_EQ(playing(hitClip), 1);
}

TEST_F(Volley, EmptyPoolHandsTheFirstBulletOverWithAWholeNewLifetime) {
    // Occupies the whole pool at one moment, so the next volley finds no free bullet and has to
    // take one that is flying.
    for (GameObject* b : ig->bulObs) {
        b->setActive(true);
        b->getComponent<Bullet>()->setting(pc->curHd, {0, -1});   // all launched now
    }
    seconds(1.5f);
    spawn<FollowerController>({3, 0, 0}, monsterRecord());
    pc->curHd.reload = 0.01f;
    pc->curHd.penetrate = 0;   // it passes through the monster: only a lifetime ends it
    steps(1);
    // Back to a long reload, or further volleys would take over the first bullet again and keep
    // renewing its life.
    pc->curHd.reload = 100;
    Bullet& first = *ig->bulObs[0]->getComponent<Bullet>();
    EXPECT_GT(first.dir.x, 0.99f) << "taken over and launched again";
    // Now 2.1 s after the first launch but 0.6 s after the second. If the old timer still ran, it
    // would have ended the bullet by now.
    seconds(0.6f);
    EXPECT_TRUE(first.gameObject().activeSelf()) << "the first launch's two seconds no longer end it";
    // Brings the new launch to 1.96 s, and the next 0.06 s take it to 2.02 s, past its end.
    seconds(1.36f);
    EXPECT_TRUE(first.gameObject().activeSelf());
    seconds(0.06f);
    EXPECT_FALSE(first.gameObject().activeSelf()) << "two seconds after its new launch";
}

TEST_F(Volley, BulletFliesHalfAUnitPerRunningStepAndVanishesAfterTwoSeconds) {
    Bullet& b = *ig->bulObs[0]->getComponent<Bullet>();
    b.gameObject().setActive(true);
    b.transform().setPosition({0, 3, 0});
    b.setting(pc->curHd, {1, 0});
    // Ten steps of half a unit each take the bullet from x = 0 to x = 5.
    steps(10);
    EXPECT_NEAR(b.transform().position().x, 5, 1e-4f);
    InGameManager::isStop = true;
    steps(10);
    EXPECT_NEAR(b.transform().position().x, 5, 1e-4f) << "stands still while paused";
    InGameManager::isStop = false;
    // The ten moving and ten paused steps made 0.4 s, so this reaches 1.9 s and the last 0.12 s
    // reach 2.02 s. With paused time left out, the bullet would still be flying at the end.
    seconds(1.5f);
    EXPECT_TRUE(b.gameObject().activeSelf());
    seconds(0.12f);
    EXPECT_FALSE(b.gameObject().activeSelf()) << "2 s of game time, paused time included";
}

// penetrate is the number of hits a bullet may spend, and 0 means no limit: such a bullet goes
// through all three monsters and is still there afterwards.
struct PierceCase {
    const char* label;
    int penetrate;
    int hurt;           // monsters of the three in line that lose hit points
    bool goneAtEnd;     // the bullet vanished on its last allowed hit
};
void PrintTo(const PierceCase& c, std::ostream* os) { *os << c.label; }

class Pierce : public Volley, public ::testing::WithParamInterface<PierceCase> {};

TEST_P(Pierce, HitsUpToPenetrateMonsters) {
    const PierceCase c = GetParam();
    MonsterController* line[3] = {&spawn<FollowerController>({2, 3, 0}, monsterRecord(100)),
                                  &spawn<FollowerController>({3, 3, 0}, monsterRecord(100)),
                                  &spawn<FollowerController>({4, 3, 0}, monsterRecord(100))};
    pc->curHd.penetrate = c.penetrate;
    pc->curHd.ad = 7;
    Bullet& b = *ig->bulObs[0]->getComponent<Bullet>();
    b.gameObject().setActive(true);
    b.transform().setPosition({0, 3, 0});
    b.setting(pc->curHd, {1, 0});
    // Twelve steps cover 6 units, well past the last monster at x = 4, so a bullet that survives
    // has met the whole line.
    steps(12);
    int hurt = 0;
    for (auto* m : line) hurt += m->md.hp < 100 ? 1 : 0;
    EXPECT_EQ(hurt, c.hurt);
    for (auto* m : line) {
        if (m->md.hp < 100) {
            // One hit of 7 leaves 93. A bullet that hit the same monster on two steps of its
            // passage would leave 86.
            EXPECT_FLOAT_EQ(m->md.hp, 93);
        }
    }
    EXPECT_EQ(!b.gameObject().activeSelf(), c.goneAtEnd);
}

INSTANTIATE_TEST_SUITE_P(Bullets, Pierce,
                         ::testing::Values(PierceCase{"pierce 1 hurts one", 1, 1, true},
                                           PierceCase{"pierce 2 hurts two", 2, 2, true},
                                           PierceCase{"pierce 3 hurts all three", 3, 3, true},
                                           PierceCase{"pierce 0 never ends", 0, 3, false}),
                         testsupport::ByLabel());

TEST_F(Volley, RaisedAttackCountsForBulletsInFlight) {
    MonsterController& m = spawn<FollowerController>({3, 3, 0}, monsterRecord(100));
    Bullet& b = *ig->bulObs[0]->getComponent<Bullet>();
    b.gameObject().setActive(true);
    b.transform().setPosition({0, 3, 0});
    b.setting(pc->curHd, {1, 0});
    // Changed after setting(), yet it counts: the bullet reads the attack through its pointer at
    // the moment of the hit, so the monster loses 30 and keeps 70.
    pc->curHd.ad = 30;   // a card taken while it flies
    steps(8);
    EXPECT_FLOAT_EQ(m.md.hp, 70);
}

TEST_F(Volley, ContactDuringAPauseSpendsAHitButHurtsNothing) {
    // Stands where the bullet is launched, because a paused bullet does not move and could not
    // reach a monster further off.
    MonsterController& m = spawn<FollowerController>({0, 3, 0}, monsterRecord(100));
    Bullet& b = *ig->bulObs[0]->getComponent<Bullet>();
    b.gameObject().setActive(true);
    b.transform().setPosition({0, 3, 0});
    // A single allowed hit, so the contact during the pause shows at once: the bullet vanishes
    // although the monster loses nothing.
    pc->curHd.penetrate = 1;
    b.setting(pc->curHd, {1, 0});
    InGameManager::isStop = true;
    steps(1);
    EXPECT_FLOAT_EQ(m.md.hp, 100);
    EXPECT_FALSE(b.gameObject().activeSelf());
}

TEST_F(Volley, AlliesAreNeverHitByBullets) {
    GameObject& ally = *ig->undeadObs[0];
    ally.setActive(true);
    ally.transform().setPosition({1, 3, 0});
    auto* u = ally.getComponent<UndeadController>();
    u->setting(ig, monsterRecord(6), nullptr);
    u->addictiveSetting();
    InGameManager::isStop = false;
    Bullet& b = *ig->bulObs[0]->getComponent<Bullet>();
    b.gameObject().setActive(true);
    b.transform().setPosition({0, 3, 0});
    b.setting(pc->curHd, {1, 0});
    // Three steps take the bullet to x = 1.5, across the ally at x = 1, so the two have really
    // met.
    steps(3);
    EXPECT_FLOAT_EQ(u->md.hp, 6);
    EXPECT_TRUE(b.gameObject().activeSelf());
}

}  // namespace
}  // namespace fieldtest
