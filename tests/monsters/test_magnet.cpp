// The magnet in the real run scene: its touch sends every jewel on the field to the hero, where
// each is collected as if walked onto; hearts stay; a pause holds the flight where it is.
#include "data/EnumNames.h"
#include "data/Pool.h"
#include "monsters/JewelryController.h"
#include "monsters/MagnetController.h"
#include "run/Kinds.h"
#include "../hero/skills/SkillRun.h"

namespace skilltest {
namespace {

class MagnetRun : public SkillRun {
protected:
    void SetUp() override {
        start({autoSkill(AutoSkillData::Name::Chain, 1e6f, 1)});
        // Far above the 12 points that the richest test here collects, so the gauge never fills
        // and curExp stays a plain sum.
        ig->maxExp = 1000;
        ig->curExp = 0;
        // Adds half again to what a pickup pays: a jewel worth 2 brings 2 * 1.5 = 3.
        pc->curHd.addictiveExp = 0.5f;
    }
    /// A pooled pickup of the registered kind `type` at `at`, set up as the spawner would.
    GameObject& drop(const char* type, Vector3 at, float giveExp = 0) {
        // The pool hands out an object that is at rest. One that is still active means none was
        // free, and the pickup would then take over an object already in use.
        GameObject* o = Pool::getRest(ig->itemObs);
        EXPECT_FALSE(o->activeSelf()) << "the test's pool is full";
        o->setActive(true);
        o->transform().setPosition(at);
        ItemData row;
        row.giveExp = giveExp;
        PickupKinds::instance().find(enumAddName<ItemData::Type>(type))->spawn(*o, o->getComponent<ItemController>(), *ig, row,
                                                                               nullptr);
        return *o;
    }
    // Counts the active sound objects that carry the magnet's clip, so one touch must show up as
    // exactly one, however many jewels it pulls.
    int magnetSounds() const {
        const engine::AudioClip* clip = ig->pickupClip(enumAddName<ItemData::Type>("Magnet"));
        int n = 0;
        for (GameObject* o : ig->hitAudioObs)
            if (o->activeSelf() && o->getComponent<engine::AudioSource>()->clip == clip) ++n;
        return n;
    }
};

TEST_F(MagnetRun, ItsTouchGathersEveryJewelOnTheFieldAndTheExperienceArrives) {
    ASSERT_NE(ig->pickupClip(enumAddName<ItemData::Type>("Magnet")), nullptr) << "the magnet has a sound of its own";
    const std::vector<Vector3> far{{8, 5, 0}, {-9, -4, 0}, {0, 7, 0}, {-6, 6, 0}};
    std::vector<GameObject*> jewels;
    for (Vector3 at : far) jewels.push_back(&drop("Jewelry", at, 2));
    GameObject& heart = drop("Heart", {5, -5, 0}, 10);
    step(3);
    EXPECT_FLOAT_EQ(ig->curExp, 0) << "nothing touched yet";
    // Dropped right on the hero, so the touch happens without anyone having to move.
    GameObject& magnet = drop("Magnet", hero().transform().position());
    step(2);
    EXPECT_FALSE(magnet.activeSelf());
    EXPECT_EQ(magnetSounds(), 1);
    for (GameObject* j : jewels) EXPECT_TRUE(j->getComponent<JewelryController>()->pulled());
    s->advance(1.0);   // quickly: the farthest, 10 units away, is there within a second
    for (GameObject* j : jewels) EXPECT_FALSE(j->activeSelf()) << "collected on the hero";
    // Four jewels worth 2 each, raised by half: 4 * 2 * 1.5 = 12.
    EXPECT_FLOAT_EQ(ig->curExp, 4 * 2 * 1.5f) << "each jewel's experience, as a touch pays it";
    EXPECT_TRUE(heart.activeSelf()) << "only jewels are pulled";
    EXPECT_EQ(heart.transform().position(), (Vector3{5, -5, 0}));
}

TEST_F(MagnetRun, PausedTheFlightHoldsAndResumedItEnds) {
    GameObject& jewel = drop("Jewelry", {9, 0, 0}, 2);
    // Starts the pull without a magnet; the result is the number of jewels sent on their way.
    ASSERT_EQ(pullJewels(*ig), 1);
    step(4);
    const Vector3 midway = jewel.transform().position();
    ASSERT_LT(midway.x, 9.0f) << "on its way";
    // The flag is static and shared by the whole run, so it is set back to false before the test
    // goes on.
    InGameManager::isStop = true;
    step(60);
    EXPECT_EQ(jewel.transform().position(), midway) << "paused, nothing moves";
    EXPECT_TRUE(jewel.activeSelf());
    InGameManager::isStop = false;
    s->advance(1.0);
    EXPECT_FALSE(jewel.activeSelf());
    EXPECT_FLOAT_EQ(ig->curExp, 2 * 1.5f);
}

TEST_F(MagnetRun, AJewelInFlightOutlivesItsFifteenSecondsAndAReusedOneLiesStill) {
    GameObject& jewel = drop("Jewelry", {9, 0, 0}, 2);
    // Stops just short of the fifteen seconds, with the jewel still lying there. The half second
    // under pause then takes its age to 15.4 seconds.
    s->advance(14.9);
    ASSERT_TRUE(jewel.activeSelf());
    pullJewels(*ig);
    InGameManager::isStop = true;
    s->advance(0.5);   // past the fifteen seconds, held mid-flight
    EXPECT_TRUE(jewel.activeSelf()) << "a pulled jewel leaves by arriving";
    InGameManager::isStop = false;
    s->advance(1.0);
    EXPECT_FALSE(jewel.activeSelf());
    GameObject& again = drop("Jewelry", {9, 0, 0}, 2);
    // The pool must return the very object that was just collected, or the check below would say
    // nothing about reuse.
    ASSERT_EQ(&again, &jewel);
    EXPECT_FALSE(again.getComponent<JewelryController>()->pulled()) << "a new jewel starts lying still";
}

}  // namespace
}  // namespace skilltest
