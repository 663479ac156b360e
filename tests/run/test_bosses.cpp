// The bosses in the real run scene: each comes once at its time on the run clock after its
// warning, its bar follows its hit points, its strike hurts only a hero still inside a mark when
// it lands (and waits while the run is paused), its death pays and leaves a chest, and a new run
// brings it back.
#include <gtest/gtest.h>

#include "data/EnumNames.h"
#include "data/TransText.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Image.h"
#include "monsters/BossController.h"
#include "run/Bosses.h"
#include "run/Elites.h"
#include "RunTestScene.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using Phase = Bosses::Phase;
using Strike = BossController::Phase;

// A boss reduced to what the tests measure: it stands still, its touch does nothing, and its
// single mark of radius 1.5 takes 30 hit points. "Slam" is added to the attack types by name, as
// it is not written in the enum here.
BossData bossRow() {
    BossData b;
    MonsterData& m = b.monster;
    m.name = MonsterData::Name::BigMount;
    m.attackType = enumAddName<MonsterData::AttackType>("Slam");
    m.hp = 1000;
    m.ad = 0;          // no touch: only the strike hurts
    m.speed = 0;       // it stands where it came in
    m.cool = 0.5f;     // a strike every half second of walking
    m.giveGold = 250;
    m.giveExp = 0;
    b.at = 30;
    b.scale = 2;
    b.radius = 1.5f;
    b.fill = 1;
    b.strike = 30;
    b.marks = 1;
    b.displayName = std::make_shared<TransString>();
    b.displayName->usa = "Test Golem";
    b.warning = std::make_shared<TransString>();
    b.warning->usa = "Here it comes!";
    return b;
}

class BossRun : public ::testing::Test {
protected:
    std::unique_ptr<runtest::RunTestScene> s;
    InGameManager* ig = nullptr;

    // The boss row goes in through the scene's shaping function because the field is built from
    // the tables. The reload is changed after `startRun`, since starting a run sets `curHd`
    // afresh.
    void SetUp() override {
        s = std::make_unique<runtest::RunTestScene>([](DB& db) { db.bossDatas = {bossRow()}; });
        ig = s->ig;
        s->startRun();
        ig->pc->curHd.reload = 1e6f;   // no volleys: only the tests hurt the boss
    }
    Bosses& bosses() const { return *ig->bosses; }
    Bosses::Boss& boss() const { return bosses().bosses.front(); }
    // Looked up at each call and dereferenced unchecked, so it may be used only once the boss has
    // come in.
    BossController& controller() const { return *boss().body->getComponent<BossController>(); }
    GameObject& hero() const { return *ig->playerOb; }
    /// The run clock set to `t` and one running second played on it.
    void clockAt(float t) {
        // Jumps the clock instead of playing the time before it. The one frame after it is needed
        // for the bosses to notice the new time.
        ig->score.time = t;
        step();
    }
    // Each frame is as long as one fixed step, unlike the 1/60 s frames of `advance`.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) s->world.runFrame(engine::Time::fixedDeltaTime);
    }
    // Visits the warning time first and the entry time in a later frame, so the boss goes through
    // its phases in order.
    void enter() {
        clockAt(boss().row->at - Bosses::kWarnAhead);
        clockAt(boss().row->at);
        ASSERT_EQ(boss().phase, Phase::Alive);
    }
    /// Runs until the strike is in `phase` (a few seconds at most).
    void until(Strike phase) {
        // Returns without running a frame if the phase is already there, so to wait for a new
        // strike a test must first wait for Walking. The limit makes a boss that never gets there
        // fail the test and not hang it.
        for (int i = 0; i < 500 && controller().phase() != phase; ++i) step();
        ASSERT_EQ(controller().phase(), phase);
    }
    // Counts the active objects of the sound pool that hold this clip; a null clip counts as none,
    // so it cannot match sources without a clip.
    int playing(const engine::AudioClip* clip) const {
        int n = 0;
        for (GameObject* o : ig->hitAudioObs)
            n += o->activeSelf() && clip && o->getComponent<engine::AudioSource>()->clip == clip ? 1 : 0;
        return n;
    }
    std::string shown(const TransText* t) const { return t && t->text ? t->text->text : ""; }
    // The damage is dealt within the call. A boss that dies of it is gone at once, which is why
    // tests check its death without running a frame.
    void hit(float ad) {
        UnitData u;
        u.ad = ad;
        boss().body->getComponent<MonsterController>()->getDamage(u);
    }
};

TEST_F(BossRun, ComesOnceAtItsTimeAfterAWarningBannerAndSound) {
    ASSERT_NE(bosses().warnClip, nullptr);
    // One second before the warning is due, to show that nothing comes early.
    clockAt(boss().row->at - Bosses::kWarnAhead - 1);
    EXPECT_EQ(boss().phase, Phase::Coming);
    EXPECT_FALSE(bosses().banner->activeSelf());
    EXPECT_FALSE(boss().body->activeSelf());

    clockAt(boss().row->at - Bosses::kWarnAhead);
    EXPECT_EQ(boss().phase, Phase::Warned);
    EXPECT_TRUE(bosses().banner->activeInHierarchy());
    EXPECT_EQ(shown(bosses().bannerText), "Here it comes!");
    EXPECT_EQ(playing(bosses().warnClip), 1);
    EXPECT_FALSE(boss().body->activeSelf()) << "the warning comes before the boss";
    EXPECT_FALSE(bosses().bar->activeSelf());

    clockAt(boss().row->at);
    EXPECT_EQ(boss().phase, Phase::Alive);
    EXPECT_TRUE(boss().body->activeSelf());
    EXPECT_NE(boss().body->getComponent<BossController>(), nullptr);
    // It comes in a fixed distance to the right of the hero; the tolerance leaves room for what
    // moves in the frame just run.
    EXPECT_NEAR(boss().body->transform().position().x, hero().transform().position().x + Bosses::kEnterAt, 0.1f);
    EXPECT_TRUE(bosses().bar->activeInHierarchy());
    EXPECT_EQ(shown(bosses().barName), "Test Golem");
    s->advance(Bosses::kBanner);
    EXPECT_FALSE(bosses().banner->activeSelf());

    hit(1e6f);
    EXPECT_EQ(boss().phase, Phase::Gone);
    EXPECT_TRUE(boss().defeated);
    // The clock is set to the entry time again and then beyond it, so a check on time alone would
    // bring the boss back; having been defeated must keep it away.
    for (float t : {boss().row->at, boss().row->at + 1, boss().row->at + 600}) {
        clockAt(t);
        EXPECT_FALSE(boss().body->activeSelf()) << "once a run, at " << t;
        EXPECT_FALSE(bosses().banner->activeSelf());
    }
}

TEST_F(BossRun, TheBarShowsItsHitPointsAndGoesWithIt) {
    enter();
    // The bar is redrawn in a frame, so one has to run after each hit before the fill is read.
    // 1000 - 250 leaves 0.75, and 500 more leaves 0.25. The last hit is over the 250 left, and the
    // bar goes without waiting for a frame.
    s->world.runFrame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(bosses().barFill->fillAmount(), 1);
    hit(250);
    s->world.runFrame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(bosses().barFill->fillAmount(), 0.75f);
    hit(500);
    s->world.runFrame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(bosses().barFill->fillAmount(), 0.25f);
    hit(1000);
    EXPECT_FALSE(bosses().bar->activeSelf());
}

TEST_F(BossRun, TheStrikeHurtsOnlyAHeroStillInsideAMarkWhenItLands) {
    struct Case {
        const char* what;
        Vector3 during;   // where the hero stands while the mark fills, from the mark's centre
        Vector3 atLanding;
        bool hurt;
    };
    // The mark's radius is 1.5. Landing at (-1.2, 0.6) is sqrt(1.44 + 0.36) = 1.34 from the centre
    // and hurts, while 1.7 and 1.55 are outside. The third case starts 3 away, so being outside
    // while the mark fills does not help; only the place at landing counts.
    const Case cases[] = {
        {"stays on the mark", {0, 0, 0}, {0.5f, 0, 0}, true},
        {"steps out before it lands", {0, 0, 0}, {1.7f, 0, 0}, false},
        {"walks in as it fills", {3, 0, 0}, {-1.2f, 0.6f, 0}, true},
        {"at the ring's very edge, outside", {0, 0, 0}, {0, -1.55f, 0}, false},
    };
    enter();
    for (const Case& c : cases) {
        // After the previous case the strike is still in Struck; waiting for Walking first makes
        // sure that the next mark is a new one, placed on the hero's present position.
        until(Strike::Walking);
        until(Strike::Marking);
        ASSERT_TRUE(boss().marks.front()->activeSelf());
        // Read before the hero moves: the mark stays where it was set, and both positions of the
        // case are measured from it.
        const Vector3 centre = boss().marks.front()->transform().position();
        EXPECT_NEAR(centre.x, hero().transform().position().x, 1e-4f) << "marked on the hero";
        hero().transform().setPosition(centre + c.during);
        step(10);
        // Shows that the hero was moved while the mark was still filling, so the second move comes
        // before the strike lands.
        EXPECT_GT(controller().filled(), 0);
        EXPECT_LT(controller().filled(), 1);
        const float before = ig->pc->curHd.hp;
        hero().transform().setPosition(centre + c.atLanding);
        until(Strike::Struck);
        EXPECT_FLOAT_EQ(ig->pc->curHd.hp, c.hurt ? before - boss().row->strike : before) << c.what;
        // Full hit points again, so that hits do not add up over the cases and bring the hero
        // down.
        ig->pc->curHd.hp = ig->pc->maxHd.hp;
    }
}

TEST_F(BossRun, APausedRunHoldsTheStrike) {
    enter();
    until(Strike::Marking);
    step(5);
    const float filled = controller().filled();
    // The flag is static and outlives the scene, so the test must set it back itself. In three
    // seconds the mark would otherwise have filled and struck.
    InGameManager::isStop = true;
    s->advance(3);
    EXPECT_EQ(controller().phase(), Strike::Marking);
    EXPECT_FLOAT_EQ(controller().filled(), filled);
    const float before = ig->pc->curHd.hp;
    InGameManager::isStop = false;
    until(Strike::Struck);
    EXPECT_FLOAT_EQ(ig->pc->curHd.hp, before - boss().row->strike);
}

TEST_F(BossRun, AHeroInStealthIsNotMarkedButAStrikeUnderWayStillLands) {
    enter();
    until(Strike::Walking);
    // Stealth stops a new mark from being set. Once the mark is there the strike no longer asks
    // whether the hero can be found, as the second half shows by hiding him after Marking has
    // begun.
    ig->canFind = false;
    s->advance(3);   // six of its clocks
    EXPECT_EQ(controller().phase(), Strike::Walking);
    EXPECT_FALSE(boss().marks.front()->activeSelf());
    ig->canFind = true;
    until(Strike::Marking);
    const float before = ig->pc->curHd.hp;
    ig->canFind = false;
    until(Strike::Struck);
    EXPECT_FLOAT_EQ(ig->pc->curHd.hp, before - boss().row->strike);
}

TEST_F(BossRun, ItsDeathPaysItsGoldAndLeavesAChestWhereItFell) {
    enter();
    until(Strike::Marking);
    // Noted before the killing blow, because the chest has to lie where the boss stood and the
    // body is inactive afterwards.
    const Vector3 at = boss().body->transform().position();
    const float gold = ig->obtainGold;
    hit(1e6f);
    EXPECT_FLOAT_EQ(ig->obtainGold, gold + boss().row->monster.giveGold);
    EXPECT_FALSE(boss().body->activeSelf());
    EXPECT_FALSE(boss().marks.front()->activeSelf()) << "its strike dies with it";
    // Counts the active chests of the pool instead of stopping at the first, so a second chest
    // left by the same death would be noticed.
    int chests = 0;
    for (GameObject* c : ig->elites->chests)
        if (c->activeSelf()) {
            ++chests;
            EXPECT_NEAR(c->transform().position().x, at.x, 1e-4f);
            EXPECT_NEAR(c->transform().position().y, at.y, 1e-4f);
        }
    EXPECT_EQ(chests, 1);
    EXPECT_FALSE(bosses().bar->activeSelf());
}

TEST_F(BossRun, ANewRunAfterADeathMidFightBringsItBackAtItsTime) {
    enter();
    until(Strike::Marking);
    ig->pc->curHd.hp = 1;
    ig->pc->getStruck(UnitData{});   // a hit of nothing at 1 hp: still alive
    ig->gameOver();
    s->startRun();
    // The new run begins from Coming with the body, mark, bar and banner put away, although the
    // old run ended in the middle of a strike.
    EXPECT_EQ(boss().phase, Phase::Coming);
    EXPECT_FALSE(boss().body->activeSelf());
    EXPECT_FALSE(boss().marks.front()->activeSelf());
    EXPECT_FALSE(bosses().bar->activeSelf());
    EXPECT_FALSE(bosses().banner->activeSelf());
    // Goes through warning and entry a second time, to show that the boss comes back with full hit
    // points and a strike that starts from Walking, with nothing left over from the broken-off
    // fight.
    enter();
    EXPECT_FLOAT_EQ(controller().md.hp, boss().row->monster.hp);
    EXPECT_EQ(controller().phase(), Strike::Walking);
}

TEST_F(BossRun, TheMinutesEliteIsNeverTheBoss) {
    s->db->bossDatas.front().strike = 0;   // a minute of slams the hero does not dodge
    enter();
    ASSERT_EQ(ig->elites->count(), 0);
    // Longer than the time between elites, so at least one choice falls due. The default tables
    // have no monsters, which leaves the boss as the only one that could be picked, and the count
    // must still be zero.
    s->advance(Elites::kEvery + 3);        // the boss is the one monster in view all along
    EXPECT_EQ(boss().phase, Phase::Alive);
    EXPECT_EQ(ig->elites->count(), 0);
    EXPECT_FALSE(ig->elites->isElite(*boss().body));
}

}  // namespace
