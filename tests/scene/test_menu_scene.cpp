// The game around the run as the scene builds it over the run's field: what the menu manager,
// the results and the screen manager are wired to, the music source, and the way past the menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "../run/RunTestScene.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "menus/GameOverController.h"
#include "menus/OutGameManager.h"
#include "menus/ScreenManager.h"
#include "menus/UpgradeShop.h"
#include "data/Progress.h"
#include "data/Data.h"
#include "online/OnlineServices.h"
#include "online/Ranking.h"
#include "online/RankingSloat.h"
#include "data/TransText.h"
#include "hero/Handler.h"
#include "hero/PlayerController.h"
#include "scene/Content.h"
#include "scene/run/PauseControl.h"
#include "scene/run/RunHud.h"
#include "scene/menu/MenuScene.h"
#include "scene/Sounds.h"

namespace {

// Builds the scene the way each test below needs it: first the run, then the offline online
// services on the run's clock, then the menu over both. The order of the members matters, since
// they are initialised as declared and online reads run.world.time(). A test changes the data by
// passing shape, which goes to the run's scene and so takes effect before MenuScene::build sees
// the DB.
struct MenuScene_ {
    runtest::RunTestScene run;
    std::unique_ptr<online::OnlineServices> online = online::OnlineServices::offline(run.world.time());
    OutGameManager* og = nullptr;
    explicit MenuScene_(const std::function<void(DB&)>& shape = {}) : run(shape) {
        run.world.addSystem(*online);
        og = &MenuScene::build(run.world, *run.db, *run.ig, *online, Content::defaultAssetsDir());
    }
};

// The checks have two stages: right after the build only the loading panel is asserted, and the
// references are checked after 2.1 s, once that panel has given way to the menu. Walking
// fieldRefs() makes a newly added reference part of the test without a change here, and the
// failure message names the field.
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
    EXPECT_EQ(og.cards.size(), 5u);   // 1 roster, 2 leaderboard, 3 start, 4 upgrades
    EXPECT_TRUE(og.outGamePanel->activeInHierarchy());
    EXPECT_FALSE(og.inGamePanel->activeInHierarchy());
    EXPECT_FALSE(og.loadingPanel->activeInHierarchy());
    // The panel the run switches on at its end must be the very object that carries the results'
    // controller, not merely some panel.
    EXPECT_EQ(s.run.ig->gameOverPanel, &s.run.ig->go->gameObject());
}

// Each setting gets its own scene, because isBGMOn is set through shape, before the menu is built.
TEST(MenuSceneBuild, TheMusicSourceLoopsTheMenuTuneOnTheMusicBusUnlessSwitchedOff) {
    for (const bool on : {true, false}) {
        MenuScene_ s([on](DB& db) { db.userData->isBGMOn = on; });
        const Sounds* bank = s.run.world.findComponent<Sounds>();
        ASSERT_NE(s.og->As, nullptr);
        EXPECT_EQ(s.og->As, s.og->gameObject().getComponent<engine::AudioSource>());
        EXPECT_EQ(s.og->As->clip, bank->clip("menu"));
        EXPECT_EQ(s.og->As->bus, engine::AudioBus::Music);
        EXPECT_TRUE(s.og->As->loop);
        // One second more than the clip's length: a source that did not loop would have stopped by
        // now, so isPlaying() proves the loop as well as the start.
        s.run.advance(s.og->As->clip->length() + 1);
        EXPECT_EQ(s.og->As->isPlaying(), on);
        // The label reads the opposite of the current state: "Off" while the music plays, "On"
        // while it is silent.
        EXPECT_EQ(s.og->musicOnText->text, on ? "Off" : "On");
    }
}

// No frame is run in this test: startRun must have switched the panels and set the hero by the
// time it returns.
TEST(MenuSceneBuild, StartRunGoesPastTheMenuWithTheNamedHeroAndKeepsTheChoice) {
    MenuScene_ s;
    EXPECT_TRUE(MenuScene::startRun(*s.og, "Thief"));
    EXPECT_EQ(s.run.pc->curHd.name, HeroData::Name::Thief);
    EXPECT_FLOAT_EQ(s.run.pc->curHd.speed, 4);
    EXPECT_TRUE(s.og->inGamePanel->activeInHierarchy());
    EXPECT_FALSE(s.og->outGamePanel->activeInHierarchy());
    // The Thief went into the player's curHd only. The stored choice is still the Warrior, which
    // gives the last check a different hero to come back to.
    EXPECT_EQ(s.run.db->userData->curHeroName, HeroData::Name::Warrior);
    EXPECT_FALSE(MenuScene::startRun(*s.og, "Wizard"));   // not in this table
    EXPECT_FALSE(MenuScene::startRun(*s.og, "Nobody"));
    EXPECT_TRUE(MenuScene::startRun(*s.og, ""));          // the stored hero
    EXPECT_EQ(s.run.pc->curHd.name, HeroData::Name::Warrior);
}

/// A press and release at the centre of an element, as a finger would.
void tap(runtest::RunTestScene& s, const engine::GameObject& o) {
    // Corners 0 and 2 lie diagonally opposite, so their mean is the centre: (100, 50) and (300,
    // 90) give (200, 70). The object must carry a UIRect, as the result of getComponent is used
    // unchecked.
    engine::Vector2 c[4];
    o.getComponent<engine::UIRect>()->worldCorners(c);
    const engine::Vector2 at{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    s.input.pointerDown(at);
    // The press and the release each get a frame of their own, so that the scene sees the pointer
    // down before it sees it lifted.
    s.advance(1.0 / 60);
    s.input.pointerUp(at);
    s.advance(1.0 / 60);
}

// Follows one full circle through real taps: menu, run, results, menu, run. The waits are generous
// upper bounds for the fades and the results' animation, and the ASSERT on the confirm button
// stops the test if it is not there to be tapped.
TEST(MenuSceneBuild, TheStartCardFadesIntoTheRunAndTheConfirmButtonBackToTheMenuForANewRun) {
    MenuScene_ s;
    s.run.advance(2.1);
    tap(s.run, *s.og->cards[3]);
    s.run.advance(3.5);
    EXPECT_TRUE(s.og->inGamePanel->activeInHierarchy());
    EXPECT_FALSE(s.og->outGamePanel->activeInHierarchy());
    // Leaves experience behind on purpose; without it the zero checks on curExp and targetExp in
    // the second run would prove nothing.
    s.run.ig->getExp(12);
    // The end is forced by hand, with the hit points emptied first, so the second run's full bar
    // has to come from a reset.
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

// The numbers are chosen to reach each state of a card: 350 gold pays the first price of 100, and
// the 250 left falls short of the second price of 300.
TEST(MenuSceneBuild, TheUpgradesCardOpensTheShopWhoseButtonsBuyAndRefund) {
    MenuScene_ s([](DB& db) {
        UpgradeData u;
        u.name = Boost::Kind::attack;
        u.sprite = "ui_gold";
        u.step = 0.05f;
        // Two prices make two levels, hence "Lv 0/2"; the step of 0.05 is shown as 5 in the
        // effect's {} placeholder.
        u.prices = {100, 300};
        u.displayName = std::make_shared<TransString>(TransString{"Might", "攻撃", "공격", {}});
        u.effect = std::make_shared<TransString>(TransString{"Attack +{}%", "攻撃力 +{}%", "공격력 +{}%", {}});
        db.upgradeDatas = {u};
        db.userData->gold = 350;
    });
    s.run.advance(2.1);
    OutGameManager& og = *s.og;
    og.touchCard(4);   // card 4 has its own operation: the number opens nothing
    s.run.advance(0.5);
    EXPECT_TRUE(og.MenuPanel->activeInHierarchy());
    tap(s.run, *og.cards[4]);
    s.run.advance(0.5);
    ASSERT_TRUE(og.UpgradePanel->activeInHierarchy());
    EXPECT_FALSE(og.MenuPanel->activeInHierarchy());
    UpgradeShop& shop = *og.UpgradePanel->getComponent<UpgradeShop>();
    ASSERT_EQ(shop.cards.size(), 1u);
    // Held by reference, so the checks after each tap read the card's current texts. This needs
    // the shop to update its cards in place rather than rebuild the vector.
    const UpgradeShop::Card& c = shop.cards[0];
    EXPECT_EQ(c.name->text, "Might");
    EXPECT_EQ(c.level->text, "Lv 0/2");
    EXPECT_EQ(c.next->text, "next: Attack +5%");
    EXPECT_EQ(c.price->text, "100");

    tap(s.run, c.button->gameObject());
    EXPECT_EQ(c.level->text, "Lv 1/2");
    EXPECT_EQ(c.now->text, "Attack +5%");
    EXPECT_EQ(c.price->text, "300");
    EXPECT_EQ(og.gold->getComponentInChildren<engine::Text>(true)->text, "250");
    EXPECT_EQ(c.button->color, shop.dimmed) << "300 is more than the 250 left";
    // The dimmed button is still tapped, to show that the purchase itself is refused and not just
    // drawn as unavailable.
    tap(s.run, c.button->gameObject());
    EXPECT_EQ(s.run.db->userData->gold, 250) << "too little gold: nothing bought";
    // Reads the save back from disk through Base64 and JSON: the purchase must be written at once,
    // not only changed in memory.
    EXPECT_EQ(UserData::fromJson(*engine::Base64::decode(*engine::Files::readText(Data::path(Data::What::UserData))))->gold,
              250);
    EXPECT_EQ(Progress::load(*s.run.db->userData)->level(Boost::Kind::attack), 1);

    // The refund gives everything back.
    EXPECT_EQ(shop.refundText->text, "returns 100 gold");
    const engine::GameObject* refund = nullptr;
    // The button is found by its object name among the panel's direct children, so renaming it or
    // nesting it deeper makes the ASSERT below fail.
    for (const engine::GameObject* o : og.UpgradePanel->children())
        if (o->name() == "Refund") refund = o;
    ASSERT_NE(refund, nullptr);
    tap(s.run, *refund);
    EXPECT_EQ(s.run.db->userData->gold, 350);
    EXPECT_EQ(c.level->text, "Lv 0/2");

    s.run.input.keyDown(engine::Key::Escape);   // the back key leaves it like the other panels
    s.run.advance(1.0 / 60);
    s.run.input.keyUp(engine::Key::Escape);
    s.run.advance(1.0 / 60);
    EXPECT_FALSE(og.UpgradePanel->activeInHierarchy());
    EXPECT_TRUE(og.MenuPanel->activeInHierarchy());
}

// A level comes with every 1000 proficiency, rounded down and capped at maxLevel: 2300 gives level
// 2 and a bonus of 2 x 2% = 4%, 999 gives none, and 9000 would give 9 but stays at 5, which is
// 10%.
TEST(MenuSceneBuild, MasteryShowsOnTheSlotsAndInTheHeroInfo) {
    MenuScene_ s([](DB& db) {
        auto effect = std::make_shared<TransString>(TransString{"Attack +{}%", "攻撃力 +{}%", "공격력 +{}%", {}});
        for (auto hero : {HeroData::Name::Warrior, HeroData::Name::Thief}) {
            MasteryData m;
            m.name = hero;
            m.kind = Boost::Kind::attack;
            m.step = 0.02f;
            m.maxLevel = 5;
            m.effect = effect;
            db.masteryDatas.push_back(m);
        }
        // The order fixes the indices used below: 0 is the Warrior, 1 the Thief.
        db.userData->heroSavers = {{HeroData::Name::Warrior, 2300}, {HeroData::Name::Thief, 999}};
    });
    s.run.advance(2.1);
    OutGameManager& og = *s.og;
    og.touchCard(1);
    s.run.advance(1);
    ASSERT_GE(og.masteryTexts.size(), 2u);
    EXPECT_TRUE(og.masteryTexts[0]->gameObject().activeInHierarchy());
    EXPECT_EQ(og.masteryTexts[0]->text, "Mastery 2");
    // activeSelf() rather than activeInHierarchy(): the label itself must be off, not just hidden
    // along with a parent.
    EXPECT_FALSE(og.masteryTexts[1]->gameObject().activeSelf()) << "999 proficiency is no level yet";
    EXPECT_EQ(og.masteryText->text, "Mastery 2");
    EXPECT_EQ(og.masteryBonusText->text, "Attack +4%\nnext at 3000 proficiency");
    og.getHeroInfo(1);
    EXPECT_EQ(og.masteryText->text, "Mastery 0");
    EXPECT_EQ(og.masteryBonusText->text, "each level: Attack +2%\nnext at 1000 proficiency");
    // Only the stored number changes here; getHeroInfo must work the level out afresh on each call
    // for the next check to hold.
    s.run.db->userData->heroSavers[0].proficiency = 9000;
    og.getHeroInfo(0);
    EXPECT_EQ(og.masteryText->text, "Mastery 5") << "held at its top";
    EXPECT_EQ(og.masteryBonusText->text, "Attack +10%\ntop level");
}

/// What the run's screen shows of a run: the counters, the clock, the gauges, the stick and the
/// pause button, each by the object it is drawn on.
std::vector<std::pair<const char*, const engine::GameObject*>> hudParts(runtest::RunTestScene& s) {
    const RunHud* hud = s.world.findComponent<RunHud>();
    const PauseControl* pause = s.world.findComponent<PauseControl>();
    const Handler* stick = s.world.findComponent<Handler>();
    // An empty list stands for a missing component; the caller's check for seven parts turns it
    // into a failure instead of a null access.
    if (!hud || !pause || !stick) return {};
    return {{"kills", &hud->kills->gameObject()},       {"level", &hud->level->gameObject()},
            {"clock", &s.ig->scoreText->gameObject()}, {"experience", &s.ig->expBar->gameObject()},
            {"skill button", &s.pc->uqdBar->gameObject()}, {"pause button", &pause->gameObject()},
            {"stick", &stick->gameObject()}};
}

// Leaves the first run in a deliberately untidy state, with kills, a half-charged skill and a
// pushed stick, then watches frame by frame that none of it shows in the results or at the start
// of the second run.
TEST(MenuSceneBuild, TheResultsHideTheRunsScreenAndTheNextRunOpensOnAFreshOne) {
    MenuScene_ s;
    s.run.advance(2.1);
    tap(s.run, *s.og->cards[3]);
    s.run.advance(3.5);
    const RunHud* hud = s.run.world.findComponent<RunHud>();
    ASSERT_NE(hud, nullptr);
    // Taken once and used for both runs, so the same objects must be hidden and shown again, not
    // replaced.
    const auto parts = hudParts(s.run);
    ASSERT_EQ(parts.size(), 7u);
    for (const auto& [what, o] : parts) EXPECT_TRUE(o->activeInHierarchy()) << what << " shows in the run";

    // A run with kills and a half-charged skill ends, a finger on the stick.
    const Handler* stick = s.run.world.findComponent<Handler>();
    const engine::Vector2 press{400, 400};   // the stick's base jumps under it; the drag pushes right
    s.run.input.pointerDown(press);
    // The press needs its own frame so that the stick's base is in place before the move is
    // measured against it.
    s.run.advance(1.0 / 60);
    s.run.input.pointerMove({press.x + 150, press.y});
    s.run.ig->score.killS = 42;
    s.run.ig->uqd.time = s.run.ig->uqd.cool / 2;
    s.run.advance(0.1);
    // Compares only the end of the text, whatever stands before the number. The leading space
    // matters: without it 142 would pass as 42.
    ASSERT_EQ(hud->kills->text->text.substr(hud->kills->text->text.size() - 3), " 42");
    ASSERT_NEAR(s.run.pc->uqdBar->fillAmount(), 0.5f, 0.01f);
    ASSERT_GT(stick->InputDirection.x, 0.5f);
    s.run.pc->curHd.hp = 0;
    s.run.ig->gameOver();
    s.run.advance(1.0 / 60);
    // The stick is inactive when the finger lifts, so it may not notice the release; the second
    // run must still find it at rest.
    s.run.input.pointerUp({press.x + 150, press.y});   // lifted while the stick is away
    // Steps single frames for 8 s, about 480 of them, because a part that flashes up for one frame
    // would slip past a check at the end.
    for (double t = 0; t < 8; t += 1.0 / 60) {
        s.run.advance(1.0 / 60);
        for (const auto& [what, o] : parts)
            ASSERT_FALSE(o->activeInHierarchy()) << what << " shows through the results " << t << " s in";
    }
    GameOverController& go = *s.run.ig->go;
    ASSERT_TRUE(go.comfirmBtn->activeInHierarchy());
    tap(s.run, *go.comfirmBtn);
    s.run.advance(4);
    ASSERT_TRUE(s.og->MenuPanel->activeInHierarchy());

    // From the first frame the run's screen is back, it shows this run: no kills, an empty skill
    // bar, level 1; and every part of it but the clock, which waits for the run to begin.
    tap(s.run, *s.og->cards[3]);
    // Counts the frames really checked. Without it the loop could skip every frame, or break at
    // once, and the test would pass having seen nothing.
    int framesSeen = 0;
    for (double t = 0; t < 3.5; t += 1.0 / 60) {
        s.run.advance(1.0 / 60);
        if (!InGameManager::isStop) break;   // the run has begun: its own kills and charge from here
        if (!s.og->inGamePanel->activeInHierarchy()) continue;
        ++framesSeen;
        EXPECT_EQ(hud->kills->text->text.substr(hud->kills->text->text.size() - 2), " 0") << t << " s in";
        EXPECT_EQ(hud->level->text->text.substr(hud->level->text->text.size() - 2), " 1") << t << " s in";
        EXPECT_FLOAT_EQ(s.run.pc->uqdBar->fillAmount(), 0) << t << " s in";
        EXPECT_EQ(stick->InputDirection.x, 0) << "the stick rests " << t << " s in";
        for (const auto& [what, o] : parts) {
            // Wrapped in a std::string to compare the characters; == on two const char* would
            // compare addresses.
            if (std::string(what) == "clock") continue;
            EXPECT_TRUE(o->activeInHierarchy()) << what << " " << t << " s in";
        }
    }
    EXPECT_GT(framesSeen, 30);
    EXPECT_FALSE(InGameManager::isStop);
}

TEST(MenuSceneBuild, ALongNameIsCutToItsLeaderboardRowWithAnEllipsis) {
    MenuScene_ s([](DB& db) { Content::load(db, Content::defaultAssetsDir()); });   // the real faces
    s.run.world.runFrame(1.0f / 60.0f);                                               // lays the rows out
    RankingSloat& row = *s.og->ranking->rankingSloats[0];
    ASSERT_NE(row.nameText->font, nullptr);
    // Only meaningful after the frame above has laid out the rows; this is the limit each name is
    // measured against.
    const float width = row.nameText->rectTransform()->rect().width;
    struct Case {
        const char* name;
        bool cut;
    };
    const Case cases[] = {{"Ada", false},
                          {"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", true},   // 32 characters, the widest
                          {"a name of thirty-two characters!", true},
                          {"とても長い名前のプレイヤーとても長い名前のプレイヤーとても長い名前", true},
                          {"아주 긴 이름을 가진 플레이어 아주 긴 이름을 가진 플레이어 아주", true}};
    for (const Case& c : cases) {
        row.show({0, c.name, 620});
        const engine::TextLayoutResult& l = row.nameText->layout();
        EXPECT_EQ(l.lines, 1) << c.name;
        EXPECT_LE(l.width, width + 0.5f) << c.name << " stays inside its row";
        // Counts characters, not bytes, and leaves out spaces, which the comparison takes to have
        // no glyph: the 32-character English name has 4 spaces, so 28 letters. Counting spaces by
        // byte works for the Korean name too, since no multi-byte UTF-8 character contains that
        // byte.
        const std::size_t letters = engine::decodeUtf8(c.name).size() - std::count(c.name, c.name + std::strlen(c.name), ' ');
        if (c.cut)
            EXPECT_LT(l.glyphs.size(), letters) << c.name << " is cut";
        else
            EXPECT_EQ(l.glyphs.size(), letters) << c.name << " shows whole";
        // The cut belongs to the layout alone; the text keeps the full name.
        EXPECT_EQ(row.nameText->text, c.name) << "the row keeps the name itself";
    }
}

}  // namespace
