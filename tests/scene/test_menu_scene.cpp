// The game around the run as the scene builds it over the run's field: what the menu manager,
// the results and the screen manager are wired to, the music source, and the way past the menu.
#include <gtest/gtest.h>

#include "../run/RunTestScene.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "menus/GameOverController.h"
#include "menus/OutGameManager.h"
#include "menus/ScreenManager.h"
#include "online/OnlineServices.h"
#include "scene/Content.h"
#include "scene/menu/MenuScene.h"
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

/// A press and release at the centre of an element, as a finger would.
void tap(runtest::RunTestScene& s, const engine::GameObject& o) {
    engine::Vector2 c[4];
    o.getComponent<engine::UIRect>()->worldCorners(c);
    const engine::Vector2 at{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    s.input.pointerDown(at);
    s.advance(1.0 / 60);
    s.input.pointerUp(at);
    s.advance(1.0 / 60);
}

TEST(MenuSceneBuild, TheStartCardFadesIntoTheRunAndTheConfirmButtonBackToTheMenuForANewRun) {
    MenuScene_ s;
    s.run.advance(2.1);
    tap(s.run, *s.og->cards[3]);
    s.run.advance(3.5);
    EXPECT_TRUE(s.og->inGamePanel->activeInHierarchy());
    EXPECT_FALSE(s.og->outGamePanel->activeInHierarchy());
    s.run.ig->getExp(12);
    s.run.pc->curHd.hp = 0;
    s.run.ig->gameOver();
    s.run.advance(8);
    GameOverController& go = *s.run.ig->go;
    ASSERT_TRUE(go.comfirmBtn->activeInHierarchy());
    tap(s.run, *go.comfirmBtn);
    s.run.advance(4);   // 200 waits of at least a frame each
    EXPECT_TRUE(s.og->MenuPanel->activeInHierarchy());
    EXPECT_FALSE(s.og->inGamePanel->activeInHierarchy());
    EXPECT_FALSE(s.og->sm->window->gameObject().activeSelf());
    // The next run starts with the gauges the results left: full hit points, no experience.
    tap(s.run, *s.og->cards[3]);
    s.run.advance(3.5);
    EXPECT_FALSE(InGameManager::isStop);
    EXPECT_FALSE(s.run.ig->gameOverPanel->activeSelf());
    EXPECT_FLOAT_EQ(s.run.pc->curHd.hp, 100);
    EXPECT_FLOAT_EQ(s.run.pc->hpBar->fillAmount(), 1);
    EXPECT_FLOAT_EQ(s.run.ig->curExp, 0);
    EXPECT_FLOAT_EQ(s.run.ig->targetExp, 0);
    EXPECT_LE(s.run.ig->score.time, 2);   // a fresh clock: the run began with the tap, 3.5 s ago
}

}  // namespace
