// The game around the run as the scene builds it over the run's field: what the menu manager,
// the results and the screen manager are wired to, the music source, and the way past the menu.
#include <gtest/gtest.h>

#include "../run/RunTestScene.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Text.h"
#include "menus/GameOverController.h"
#include "menus/OutGameManager.h"
#include "menus/ScreenManager.h"
#include "online/OnlineServices.h"
#include "scene/Content.h"
#include "scene/MenuScene.h"
#include "scene/Sounds.h"

namespace {

struct MenuScene_ {
    runtest::RunTestScene run;
    std::unique_ptr<online::OnlineServices> online = online::OnlineServices::offline(run.world.time());
    OutGameManager* og = nullptr;
    explicit MenuScene_(const std::function<void(DB&)>& shape = {}) : run(shape) {
        run.world.addSystem(*online);
        og = &MenuScene::build(run.world, *run.db, *run.ig, *online, Content::defaultAssetsDir());
    }
};

TEST(MenuSceneBuild, EveryReferenceIsWiredAndTheMenuShowsFirst) {
    MenuScene_ s;
    OutGameManager& og = *s.og;
    EXPECT_TRUE(og.loadingPanel->activeInHierarchy());
    s.run.advance(2.1);   // the stored hero's slot is known from here on
    for (const auto& f : og.fieldRefs()) EXPECT_NE(f.get(), nullptr) << "OutGameManager." << f.name;
    ASSERT_NE(s.run.ig->go, nullptr);
    for (const auto& f : s.run.ig->go->fieldRefs()) EXPECT_NE(f.get(), nullptr) << "GameOverController." << f.name;
    for (const auto& f : og.sm->fieldRefs()) EXPECT_NE(f.get(), nullptr) << "ScreenManager." << f.name;
    EXPECT_EQ(og.heroSloats.size(), 4u);
    EXPECT_EQ(og.statTexts.size(), 6u);
    EXPECT_EQ(og.cards.size(), 4u);
    EXPECT_TRUE(og.outGamePanel->activeInHierarchy());
    EXPECT_FALSE(og.inGamePanel->activeInHierarchy());
    EXPECT_FALSE(og.loadingPanel->activeInHierarchy());
    EXPECT_EQ(s.run.ig->gameOverPanel, &s.run.ig->go->gameObject());
}

TEST(MenuSceneBuild, TheMusicSourceLoopsTheMenuTuneOnTheMusicBusUnlessSwitchedOff) {
    for (const bool on : {true, false}) {
        MenuScene_ s([on](DB& db) { db.userData->isBGMOn = on; });
        const Sounds* bank = s.run.world.findComponent<Sounds>();
        ASSERT_NE(s.og->As, nullptr);
        EXPECT_EQ(s.og->As, s.og->gameObject().getComponent<engine::AudioSource>());
        EXPECT_EQ(s.og->As->clip, bank->clip("menu"));
        EXPECT_EQ(s.og->As->bus, engine::AudioBus::Music);
        EXPECT_TRUE(s.og->As->loop);
        s.run.advance(s.og->As->clip->length() + 1);
        EXPECT_EQ(s.og->As->isPlaying(), on);
        EXPECT_EQ(s.og->musicOnText->text, on ? "Off" : "On");
    }
}

TEST(MenuSceneBuild, StartRunGoesPastTheMenuWithTheNamedHeroAndKeepsTheChoice) {
    MenuScene_ s;
    EXPECT_TRUE(MenuScene::startRun(*s.og, "Thief"));
    EXPECT_EQ(s.run.pc->curHd.name, HeroData::Name::Thief);
    EXPECT_FLOAT_EQ(s.run.pc->curHd.speed, 4);
    EXPECT_TRUE(s.og->inGamePanel->activeInHierarchy());
    EXPECT_FALSE(s.og->outGamePanel->activeInHierarchy());
    EXPECT_EQ(s.run.db->userData->curHeroName, HeroData::Name::Warrior);
    EXPECT_FALSE(MenuScene::startRun(*s.og, "Wizard"));   // not in this table
    EXPECT_FALSE(MenuScene::startRun(*s.og, "Nobody"));
    EXPECT_TRUE(MenuScene::startRun(*s.og, ""));          // the stored hero
    EXPECT_EQ(s.run.pc->curHd.name, HeroData::Name::Warrior);
}

TEST(MenuSceneBuild, TheStartCardFadesIntoTheRunAndTheResultsComeBackToTheMenu) {
    MenuScene_ s;
    s.run.advance(2.1);
    s.og->touchCard(3);
    s.run.advance(3);
    EXPECT_TRUE(s.og->inGamePanel->activeInHierarchy());
    EXPECT_FALSE(s.og->outGamePanel->activeInHierarchy());
    s.run.ig->gameOver();
    s.run.advance(8);
    GameOverController& go = *s.run.ig->go;
    ASSERT_TRUE(go.comfirmBtn->activeInHierarchy());
    go.Comfirm(nullptr);
    s.run.advance(4);   // 200 waits of at least a frame each
    EXPECT_TRUE(s.og->MenuPanel->activeInHierarchy());
    EXPECT_FALSE(s.og->inGamePanel->activeInHierarchy());
    EXPECT_FALSE(s.og->sm->window->gameObject().activeSelf());
}

}  // namespace
