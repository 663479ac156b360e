// Jewels and hearts: picked up by the hero only, with a particle and the coin sound; gone by
// themselves 15 seconds after they were set.
#include "../hero/FieldFixture.h"

#include "monsters/HeartController.h"
#include "monsters/JewelryController.h"

namespace fieldtest {
namespace {

// Each test runs on the base class's field with a pool of three item objects added. SetUp hands
// the same objects to the manager that place() draws from, so activeCount(items) tells how many
// items are still lying about.
class Pickups : public Field {
protected:
    std::vector<GameObject*> items;
    void SetUp() override {
        Field::SetUp();
        items = pool("Items", 3, [](GameObject& o) { trigger(o, 0.3f); });
        ig->itemObs = items;
        // The bar starts empty with room for 20, so a jewel of 4 shows as exactly 4 and stays well
        // short of full.
        ig->maxExp = 20;
        ig->curExp = 0;
    }
    // Takes the first inactive object of the pool, switches it on at the given point and adds a
    // controller of the chosen Kind. At most three items can be out at once; an object whose item
    // has gone is free for the next call. giveExp is the only value filled in, for hearts as well
    // as jewels.
    template <class Kind>
    Kind& place(Vector3 at, float giveExp) {
        GameObject* o = nullptr;
        for (GameObject* i : items)
            if (!i->activeSelf()) {
                o = i;
                break;
            }
        o->setActive(true);
        o->transform().setPosition(at);
        ItemData id;
        id.giveExp = giveExp;
        Kind& k = o->addComponent<Kind>();
        k.setting(id, ig, nullptr);
        k.addictiveSetting();
        return k;
    }
};

TEST_F(Pickups, JewelGivesExperienceOnTouchEvenWhilePaused) {
    JewelryController& j = place<JewelryController>({5, 0, 0}, 4);
    steps(2);
    EXPECT_TRUE(j.gameObject().activeSelf()) << "not touched yet";
    // Paused before the hero moves, so the pickup in the next step has to happen with isStop set.
    InGameManager::isStop = true;
    hero->transform().setPosition({5, 0, 0});
    steps(1);
    EXPECT_FALSE(j.gameObject().activeSelf());
    EXPECT_FLOAT_EQ(ig->curExp, 4);
    EXPECT_EQ(activeCount(ig->drawParticles), 1);
    // The jewel lay at (5, 0, 0), yet the particle is expected at the origin: a pickup switches it
    // on without moving it.
    EXPECT_EQ(ig->drawParticles[0]->transform().position(), Vector3{}) << "plays where it stands";
}

TEST_F(Pickups, JewelOnAFullBarStillGoesWithParticleAndSound) {
    ig->curExp = 20;   // an offer is due: gains are refused
    place<JewelryController>({0, 0, 0}, 4);
    steps(1);
    EXPECT_FLOAT_EQ(ig->curExp, 20);
    EXPECT_EQ(activeCount(items), 0);
    EXPECT_EQ(activeCount(ig->drawParticles), 1);
    EXPECT_EQ(playing(coinClip), 1);
    EXPECT_FLOAT_EQ(ig->hitAudioObs[0]->getComponent<engine::AudioSource>()->volume, 0.2f);
}

TEST_F(Pickups, BusyDrawParticlesRestartTheFirst) {
    for (GameObject* p : ig->drawParticles) p->setActive(true);
    ig->drawParticles[0]->setActive(false);
    ig->drawParticles[1]->setActive(false);
    ig->drawParticles[1]->setActive(true);   // only the first is free
    place<JewelryController>({0, 0, 0}, 1);
    steps(1);
    EXPECT_TRUE(ig->drawParticles[0]->activeSelf());
    // No particle is free now: the first pickup took index 0 and index 1 was busy from the start.
    // The count must stay at 2.
    place<JewelryController>({0, 0, 0}, 1);
    steps(1);
    EXPECT_EQ(activeCount(ig->drawParticles), 2) << "every one busy: the first is taken again";
}

TEST_F(Pickups, HeartHealsUpToFull) {
    // 90 + 25 would be 115, so the expected 100 shows the cap. Hearts draw from hDrawParticles,
    // not from the jewels' drawParticles.
    pc->curHd.hp = 90;
    place<HeartController>({0, 0, 0}, 25);
    steps(1);
    EXPECT_FLOAT_EQ(pc->curHd.hp, 100);
    EXPECT_EQ(activeCount(ig->hDrawParticles), 1);
    EXPECT_EQ(activeCount(items), 0);
    EXPECT_EQ(playing(coinClip), 1);
}

TEST_F(Pickups, MonstersBulletsAndSpearsPassOverItems) {
    // One jewel under a standing monster, one crossed by a bullet, one crossed by a spear.
    JewelryController& underMonster = place<JewelryController>({4, 4, 0}, 4);
    JewelryController& underBullet = place<JewelryController>({-4, 4, 0}, 4);
    JewelryController& underSpear = place<JewelryController>({4, -4, 0}, 4);
    spawn<FollowerController>({4, 4, 0}, monsterRecord());
    Bullet& bullet = *ig->bulObs[0]->getComponent<Bullet>();
    bullet.gameObject().setActive(true);
    bullet.transform().setPosition({-6, 4, 0});
    bullet.setting(pc->curHd, {1, 0});
    SpearController& spear = *ig->spearObs[0]->getComponent<SpearController>();
    spear.gameObject().setActive(true);
    spear.transform().setPosition({2, -4, 0});
    spear.setting(monsterRecord(), {1, 0}, ig);
    steps(12);   // the bullet is 2 units past its jewel, the spear 1 unit past its own
    // Stops the test if a missile has not crossed its jewel, since the checks below would then
    // pass without any contact.
    ASSERT_GT(bullet.transform().position().x, -4 + 1);
    ASSERT_GT(spear.transform().position().x, 4 + 0.5f);
    for (ItemController* item : {static_cast<ItemController*>(&underMonster), static_cast<ItemController*>(&underBullet),
                                 static_cast<ItemController*>(&underSpear)})
        EXPECT_TRUE(item->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(ig->curExp, 0);
    EXPECT_EQ(activeCount(ig->drawParticles), 0);
    EXPECT_EQ(playing(coinClip), 0);
    EXPECT_TRUE(bullet.gameObject().activeSelf()) << "an item is no hit";
    EXPECT_EQ(bullet.penetrate, 1);
    EXPECT_TRUE(spear.gameObject().activeSelf());
    EXPECT_GT(spear.dir.x, 0.99f) << "still flying";
}

TEST_F(Pickups, UntouchedItemVanishesAfterFifteenSecondsQuietly) {
    ItemController& i = place<JewelryController>({6, 6, 0}, 4);
    // The hero stays away from (6, 6), so only time can remove the jewel: still there at 14.9 s,
    // gone by 15.1 s.
    seconds(14.9f);
    EXPECT_TRUE(i.gameObject().activeSelf());
    seconds(0.2f);
    EXPECT_FALSE(i.gameObject().activeSelf());
    EXPECT_EQ(activeCount(ig->drawParticles), 0);
}

}  // namespace
}  // namespace fieldtest
