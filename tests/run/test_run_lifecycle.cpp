// The run manager's lifecycle: start sequence, pause flag, run clock, touch, camera, sound, end.
#include <gtest/gtest.h>

#include <vector>

#include "../support/CaseNames.h"
#include "data/AudioController.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Text.h"
#include "monsters/MonsterController.h"
#include "RunTestScene.h"

using runtest::RunTestScene;

namespace {

// Reads the text on screen, so the tests that use it also cover the step from the clock to the
// display.
std::string scoreShown(const RunTestScene& s) { return s.ig->scoreText->text; }

TEST(RunStart, UsesOnlyTheStagesKindsAndWorksOnCopies) {
    RunTestScene s([](DB& db) {
        // The three kinds differ in spawn stage: 0, 1 and -1. A run on stage 0 takes the first and
        // the last, so -1 is not tied to stage 1 and does not keep a kind out.
        db.monsterDatas = {runtest::kind(MonsterData::Name::Skull, MonsterData::AttackType::Follower,
                                         UnitData::Size::Small, 0.5f, 0, 0),
                           runtest::kind(MonsterData::Name::Zombie, MonsterData::AttackType::Follower,
                                         UnitData::Size::Small, 0.5f, 0, 1),
                           runtest::kind(MonsterData::Name::Anger, MonsterData::AttackType::Follower,
                                         UnitData::Size::Middle, 0.5f, 0, -1)};
        ItemData jewel;
        // Far longer than the test runs, so the item's clock only climbs and is not reset by a
        // spawn.
        jewel.cool = 100;
        db.itemDatas = {jewel};
    });
    s.startRun(0);
    ASSERT_EQ(s.ig->monsterDatas.size(), 2u);
    EXPECT_EQ(s.ig->monsterDatas[0].name, MonsterData::Name::Skull);
    EXPECT_EQ(s.ig->monsterDatas[1].name, MonsterData::Name::Anger);
    // Six times the kinds' cool-down of 0.5 s, which leaves room for several spawns.
    s.advance(3);
    // Spawn clocks run on the run's copies; item clocks on the authored rows themselves.
    EXPECT_FLOAT_EQ(s.db->monsterDatas[0].time, 0);
    ASSERT_EQ(s.ig->itemDatas.size(), 1u);
    EXPECT_EQ(s.ig->itemDatas[0], &s.db->itemDatas[0]);
    EXPECT_GT(s.db->itemDatas[0].time, 2.5f);
    int spawned = 0;
    for (const auto* o : s.ig->monsterObs) {
        if (!o->activeSelf()) continue;
        ++spawned;
        // The stage 1 kind must be missing from the field as well as from the list.
        EXPECT_NE(o->getComponent<MonsterController>()->md.name, MonsterData::Name::Zombie);
    }
    EXPECT_GT(spawned, 0);
}

TEST(RunStart, PutsTheLastRunsMonstersItemsAndAlliesAwayAndFindsTheHeroAgain) {
    RunTestScene s;
    s.startRun();
    // The last run ended mid-stealth with every kind of object still in play.
    std::vector<engine::GameObject*> inPlay;
    // Taking the first and last object of each pool would reveal a clearing loop that stops short
    // at either end.
    for (const auto* pool : {&s.ig->smMonsterObs, &s.ig->mdMonsterObs, &s.ig->bigMonsterObs, &s.ig->itemObs,
                             &s.ig->undeadObs}) {
        ASSERT_FALSE(pool->empty());
        inPlay.push_back(pool->front());
        if (pool->size() > 1) inPlay.push_back(pool->back());
    }
    for (engine::GameObject* o : inPlay) o->setActive(true);
    s.ig->canFind = false;
    s.ig->gameOver();

    // Called directly because startRun would play the whole sequence, and the checks below look
    // inside it.
    s.ig->GameStart(0, s.db->heroDatas.front());
    EXPECT_TRUE(s.ig->canFind) << "monsters of the new run can find the hero";
    // The field is cleared half a second in, so the objects are checked at 0.4 s and again at 0.6
    // s.
    s.advance(0.4);
    for (engine::GameObject* o : inPlay) EXPECT_TRUE(o->activeSelf()) << o->name() << ": cleared half a second in";
    s.advance(0.2);
    for (engine::GameObject* o : inPlay) EXPECT_FALSE(o->activeSelf()) << o->name();
    EXPECT_FALSE(s.ig->gameOverPanel->activeSelf());
    EXPECT_TRUE(InGameManager::isStop) << "still in the start sequence";
}

TEST(RunStart, ClockStartsAfterTwoAndAHalfSeconds) {
    RunTestScene s;
    s.ig->GameStart(0, s.db->heroDatas.front());
    EXPECT_TRUE(InGameManager::isStop);
    // 2.4 s and then 2.55 s lie on either side of the moment play begins.
    s.advance(2.4);
    EXPECT_TRUE(InGameManager::isStop);
    EXPECT_FALSE(s.ig->scoreText->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(s.ig->score.time, 0);
    s.advance(0.15);
    EXPECT_FALSE(InGameManager::isStop);
    EXPECT_TRUE(s.ig->scoreText->gameObject().activeSelf());
    // The first tick comes at once, then one each second of running play.
    s.advance(0.05);
    EXPECT_EQ(scoreShown(s), "1");
    // Ticks fall at about 2.5, 3.5 and 4.5 s after the start, so 4.6 s in the display has reached
    // 3.
    s.advance(2.0);
    EXPECT_EQ(scoreShown(s), "3");
    EXPECT_FALSE(s.ig->cardPool->activeSelf());
}

TEST(RunStart, TutorialHoldsTheRunUntilDismissed) {
    // Replaces the scene's 10, which skips the tutorial, with a number that brings it up.
    RunTestScene s([](DB& db) { db.userData->TutoNum = 5; });
    s.startRun();
    EXPECT_TRUE(InGameManager::isStop);
    EXPECT_TRUE(s.ig->tutorialPanel->activeSelf());
    const float before = s.ig->score.time;
    s.advance(3);
    EXPECT_FLOAT_EQ(s.ig->score.time, before);   // ticks that find the run paused are lost
    s.ig->stopNFade(s.ig->tutorialPanel);
    EXPECT_FALSE(InGameManager::isStop);
    EXPECT_FALSE(s.ig->tutorialPanel->activeSelf());
    // The ticks go on every second even while the run is paused, so slightly more than a second is
    // sure to contain one that counts.
    s.advance(1.01);
    EXPECT_GT(s.ig->score.time, before);
}

TEST(RunClock, PausedSecondsAreNotCounted) {
    RunTestScene s;
    s.startRun();
    s.advance(1.0);
    const float before = s.ig->score.time;
    s.ig->stopNShow(s.ig->missionPanel);
    // Long enough for at least three ticks, none of which may count.
    s.advance(3.5);
    s.ig->dontstop();
    EXPECT_FLOAT_EQ(s.ig->score.time, before);
    s.advance(2.0);
    // Where the ticks fall within these two seconds depends on their timing before the pause,
    // hence a range and not one number.
    EXPECT_GE(s.ig->score.time, before + 1);
    EXPECT_LE(s.ig->score.time, before + 2);
}

TEST(RunClock, ANewRunCancelsTheOldTicks) {
    RunTestScene s;
    s.startRun();
    s.advance(2);
    // The second start comes while the first run is still going, with no gameOver between them to
    // stop its timer.
    s.startRun();
    s.advance(10);
    // One repeating tick only: ten seconds show as ten (or eleven with the first, at once).
    EXPECT_GE(s.ig->score.time, 10);
    EXPECT_LE(s.ig->score.time, 11);
}

struct PressCase {
    const char* label;
    float x;
    bool paused;
    bool moves;
};
void PrintTo(const PressCase& c, std::ostream* os) { *os << c.label; }

class TouchEventTest : public ::testing::TestWithParam<PressCase> {};

TEST_P(TouchEventTest, PressLeftOf900MovesTheStickBase) {
    const PressCase c = GetParam();
    RunTestScene s;
    s.startRun();
    // The flag is set directly, so no panel is involved and only the pause can make the press
    // count for nothing.
    if (c.paused) InGameManager::isStop = true;
    const engine::Vector3 before = s.pc->handler->position();
    // The press is held across one frame, because input is acted on while a frame runs. No frame
    // follows the release, so the position read next is the one the press left.
    s.input.pointerDown({c.x, 200});
    s.advance(1.0 / 60);
    s.input.pointerUp({c.x, 200});
    const engine::Vector3 after = s.pc->handler->position();
    if (c.moves) {
        EXPECT_FLOAT_EQ(after.x, c.x);
        EXPECT_FLOAT_EQ(after.y, 200);
        EXPECT_FLOAT_EQ(after.z, 0);
    } else {
        EXPECT_EQ(after, before);
    }
}

// 899 and 900 pin the edge: the limit itself no longer counts as the left side. The paused case
// presses well inside the left part, so only the pause can hold the stick still.
INSTANTIATE_TEST_SUITE_P(Presses, TouchEventTest,
                         ::testing::Values(PressCase{"at 899 it moves", 899, false, true},
                                           PressCase{"at 900 it stays", 900, false, false},
                                           PressCase{"at 1500 it stays", 1500, false, false},
                                           PressCase{"paused it stays", 400, true, false}),
                         testsupport::ByLabel());

TEST(RunCamera, FollowsTheHeroAtZMinusTen) {
    RunTestScene s;
    s.startRun();
    // The hero's z of 5 differs from the camera's -10, which shows that only x and y are followed.
    s.pc->transform().setPosition({3, -2, 5});
    s.advance(1.0 / 60);
    const engine::Vector3 cam = s.world.mainCamera()->transform().position();
    EXPECT_FLOAT_EQ(cam.x, 3);
    EXPECT_FLOAT_EQ(cam.y, -2);
    EXPECT_FLOAT_EQ(cam.z, -10);
    // Also while paused.
    InGameManager::isStop = true;
    s.pc->transform().setPosition({-1, 4, 0});
    s.advance(1.0 / 60);
    EXPECT_FLOAT_EQ(s.world.mainCamera()->transform().position().x, -1);
}

TEST(RunSound, CoinIsQuietAndABusyPoolGivesUpItsFirstPlayer) {
    RunTestScene s;
    s.startRun();
    const auto& players = s.ig->hitAudioObs;
    ASSERT_EQ(players.size(), 3u);
    // The first free player takes the sound, so coin goes to player 0, hit to 1 and hurt to 2.
    s.ig->aud(Aud::Name::coin);
    auto* first = players[0]->getComponent<engine::AudioSource>();
    EXPECT_TRUE(players[0]->activeSelf());
    EXPECT_FLOAT_EQ(first->volume, 0.2f);
    EXPECT_EQ(first->clip, s.ig->coinAud);
    s.ig->aud(Aud::Name::hit);
    s.ig->aud(Aud::Name::hurt);
    EXPECT_FLOAT_EQ(players[1]->getComponent<engine::AudioSource>()->volume, 1);
    EXPECT_EQ(players[2]->getComponent<engine::AudioSource>()->clip, s.ig->hurtAud);
    s.ig->aud(Aud::Name::skill);   // every player busy: the first is taken over
    EXPECT_EQ(first->clip, s.ig->skillAud);
    // The volume has to be set again on a takeover, or the skill sound would inherit the coin's
    // 0.2.
    EXPECT_FLOAT_EQ(first->volume, 1);
    // By now the players have put themselves away, so the whole pool is free again.
    s.advance(0.6);
    for (const auto* p : players) EXPECT_FALSE(p->activeSelf());
}

TEST(RunEnd, GameOverPausesAndShowsTheResults) {
    RunTestScene s;
    s.startRun();
    s.ig->gameOver();
    EXPECT_TRUE(InGameManager::isStop);
    EXPECT_TRUE(s.ig->gameOverPanel->activeSelf());
    // The next run's start clears the field and hides the panel again.
    s.startRun();
    EXPECT_FALSE(s.ig->gameOverPanel->activeSelf());
}

TEST(RunEnd, GoldAddsUpAndANewRunStartsFromNothing) {
    RunTestScene s;
    s.startRun();
    s.ig->getGold(2);
    s.ig->getGold(0.5f);
    EXPECT_FLOAT_EQ(s.ig->obtainGold, 2.5f);
    // No frame runs after this call, so the values below must be reset by GameStart itself and not
    // later in the start sequence.
    s.ig->GameStart(0, s.db->heroDatas.front());
    EXPECT_FLOAT_EQ(s.ig->obtainGold, 0);
    EXPECT_FLOAT_EQ(s.ig->maxExp, 20);
    EXPECT_TRUE(s.ig->asd.empty());
}

}  // namespace

namespace {

TEST(Missions, TimeMissionIsChosenAndTheSpinHidesThePanel) {
    RunTestScene s;
    s.startRun(2);
    EXPECT_EQ(s.ig->score.type, Score::Type::Time);
    EXPECT_EQ(s.ig->score.maxKill, 200);
    // Shown by hand because the test starts the spin routine itself, and the panel has to be
    // visible for its hiding to mean anything.
    s.ig->missionPanel->setActive(true);
    auto& mission = s.ig->missions[0]->transform();
    const engine::Quaternion start = mission.localRotation();
    s.ig->startRoutine(s.ig->missionSpin(0));
    // The spin is sampled partway and again after half a second in all, when the full turn has
    // brought the card back to where it began.
    s.advance(0.1);
    EXPECT_NE(mission.localRotation(), start);
    EXPECT_TRUE(s.ig->missionPanel->activeSelf());
    s.advance(0.4);
    EXPECT_EQ(mission.localRotation(), start);
    EXPECT_FALSE(s.ig->missionPanel->activeSelf());
}

}  // namespace

namespace {

TEST(RunEnd, AnOfferDueAtTheDeathNeverResumesTheRun) {
    RunTestScene s;
    s.startRun();
    s.ig->getExp(20);   // an offer is due in a second ...
    s.ig->gameOver();   // ... when the hero dies
    // Past the second after which the offer would have opened had the death not cancelled it.
    s.advance(1.5);
    EXPECT_FALSE(s.ig->isOfferOpen());
    EXPECT_FALSE(s.ig->cardPool->activeSelf());
    // A pick after the death must find nothing open, and the two seconds that follow would be
    // enough for a resume to show.
    s.ig->sellectCard(0);
    s.advance(2);
    EXPECT_TRUE(InGameManager::isStop);
    // And an offer already open at the death: its pick resumes nothing either.
    s.startRun();
    s.ig->getExp(20);
    s.advance(1.05);
    ASSERT_TRUE(s.ig->isOfferOpen());
    s.ig->sellectCard(1);
    // The pick has already scheduled a resume here, so gameOver must cancel that as well as an
    // offer still to come.
    s.ig->gameOver();   // within the second before the resume
    s.advance(2);
    EXPECT_TRUE(InGameManager::isStop);
    EXPECT_TRUE(s.ig->gameOverPanel->activeSelf());
}

}  // namespace

namespace {

TEST(RunStart, APickJustBeforeANewRunDoesNotResumeItsStart) {
    RunTestScene s;
    s.startRun();
    s.ig->getExp(20);
    s.advance(1.05);
    ASSERT_TRUE(s.ig->isOfferOpen());
    s.ig->sellectCard(0);
    s.ig->GameStart(0, s.db->heroDatas.front());   // the resume was due in a second
    const float clock = s.ig->score.time;          // the last run's, until the new one's starts
    // The old pick's resume would fall due at 1 s, while the new start sequence lasts until 2.5 s.
    // At 1.2 s only a leftover resume could have ended the pause.
    s.advance(1.2);
    EXPECT_TRUE(InGameManager::isStop);            // still the start sequence
    EXPECT_FLOAT_EQ(s.ig->score.time, clock);
    // 1.2 + 1.4 = 2.6 s, just past the end of the new sequence, so the run now begins by its own
    // start.
    s.advance(1.4);
    EXPECT_FALSE(InGameManager::isStop);
}

}  // namespace
