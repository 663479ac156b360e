// The menu: its start, the cards, the roster with buying and choosing, the settings.
#include "MenuFixture.h"

#include "engine/core/Log.h"

namespace {

using Menu = MenuFixture;

// Checking at 1.9 s and again at 2.1 s closes in on the two-second cover from both sides. The
// launch count is read from memory and from the saved text, since a count raised but not stored
// would start from the same number at the next launch.
TEST_F(Menu, FirstLaunchCoversTwoSecondsThenOpensTheSettingsAndSavesTheCount) {
    build();
    EXPECT_TRUE(og->loadingPanel->activeSelf());
    EXPECT_EQ(og->panels, (std::vector<GameObject*>{og->MenuPanel, og->CharactorPanel, og->modeSelPanel,
                                                     og->inGamePanel, og->RankingPanel}));
    EXPECT_EQ(music->clip, &menuTune);
    EXPECT_FLOAT_EQ(music->volume, 0.2f);
    EXPECT_TRUE(music->isPlaying());
    // The label names what a press would do and not the present state: the music plays, so it
    // offers Off.
    EXPECT_EQ(og->musicOnText->text, "Off");
    runSeconds(1.9);
    EXPECT_TRUE(og->loadingPanel->activeSelf());
    EXPECT_FALSE(og->settingPanel->activeSelf());
    runSeconds(0.2);
    EXPECT_FALSE(og->loadingPanel->activeSelf());
    EXPECT_TRUE(og->settingPanel->activeSelf());
    EXPECT_EQ(user().TutoNum, 1);
    EXPECT_NE(savedJson().find("\"TutoNum\":1"), std::string::npos);
    EXPECT_EQ(goldText->text, "0");
    // The stored Warrior is chosen again: green frame, its picture on the roster card.
    EXPECT_EQ(og->heroSloats[0]->getComponent<engine::Image>()->color, (engine::Color{61 / 255.0f, 1, 0, 1}));
    EXPECT_EQ(og->cards[1]->getChild(0).getComponent<engine::Image>()->sprite, portrait(0));
}

// A stored count of 4 makes this the fifth launch. The settings stay shut and the count stays at
// 4, so it does not go on growing with each launch.
TEST_F(Menu, TheFifthLaunchNoLongerOpensTheSettings) {
    writeSave(R"({"heroSavers":[{"heroName":0,"proficiency":0.0}],"TutoNum":4})");
    build();
    runSeconds(2.1);
    EXPECT_FALSE(og->settingPanel->activeSelf());
    EXPECT_EQ(user().TutoNum, 4);
}

TEST_F(Menu, GoldShowsInTheGeneralFormat) {
    build();
    // The element type is deduced from the entry that spells out std::pair, and the bare braces
    // convert to it, so at least one entry must keep the full form. 1e7 is the value that switches
    // to an exponent, written with a sign and two digits.
    for (const auto& [stored, shown] : {std::pair{0.0f, "0"}, {1250.0f, "1250"}, {12.5f, "12.5"}, {1e7f, "1E+07"}}) {
        user().gold = stored;
        og->updateGold();
        EXPECT_EQ(goldText->text, shown);
    }
}

TEST_F(Menu, MusicOffInTheSaveKeepsBothTunesStoppedAndTheSwitchTurnsItBack) {
    writeSave(R"({"heroSavers":[{"heroName":0,"proficiency":0.0}],"isBGMOn":false})");
    build();
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(og->musicOnText->text, "On");
    runSeconds(2.1);
    // Starting the run swaps the clip even though music is off, but leaves it silent and stopped.
    // The run tune is thus already in place when the switch turns the music on below.
    og->GameStart();
    EXPECT_EQ(music->clip, &runTune);
    EXPECT_FLOAT_EQ(music->volume, 0);
    EXPECT_FALSE(music->isPlaying());
    og->MusicUpdate();
    EXPECT_TRUE(user().isBGMOn);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(og->musicOnText->text, "Off");
    og->MusicUpdate();
    EXPECT_FALSE(user().isBGMOn);
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(og->musicOnText->text, "On");
}

TEST_F(Menu, CardsOutsideOneToThreeDoNothing) {
    build();
    runSeconds(2.1);
    // Card numbers index the array directly, from 1 to 3, so 0 and 4 are the nearest wrong values
    // on either side and -1 is a negative index. No error is expected, just no effect.
    for (int n : {0, 4, -1}) og->touchCard(n);
    runSeconds(0.5);
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(og->cards[n]->transform().localRotation(), engine::Quaternion{});
    EXPECT_TRUE(og->MenuPanel->activeSelf());
    EXPECT_FALSE(sm->window->gameObject().activeSelf());
}

TEST_F(Menu, TheRosterCardTurnsOnceThenShowsTheRosterAndRefreshesItLater) {
    build();
    runSeconds(2.1);
    og->touchCard(1);
    // At 0.15 s the card is part way round and the menu still shows. The panels change places
    // after the turn, which is over by the next check, 0.4 s after the touch.
    runSeconds(0.15);
    EXPECT_NE(og->cards[1]->transform().localRotation(), engine::Quaternion{});
    EXPECT_TRUE(og->MenuPanel->activeSelf());
    runSeconds(0.25);
    EXPECT_FALSE(og->MenuPanel->activeSelf());
    EXPECT_TRUE(og->CharactorPanel->activeSelf());
    // About six degrees past rest after ten turns of a little over 36.
    const float y = og->cards[1]->transform().localEulerAngles().y;
    EXPECT_GT(y, 3);
    EXPECT_LT(y, 9);
    // The roster is refreshed 0.2 s after the panel shows, not at once.
    og->heroSloats[1]->getChild(0).getComponent<engine::Image>()->color = engine::Color::red();
    // Slot 1 was painted red by hand as a marker. Red after 0.1 s shows that the refresh has not
    // run yet, and black after 0.25 s, the tint of a hero not owned, shows that it has.
    og->showPanel(og->CharactorPanel);
    runSeconds(0.1);
    EXPECT_EQ(og->heroSloats[1]->getChild(0).getComponent<engine::Image>()->color, engine::Color::red());
    runSeconds(0.15);
    EXPECT_EQ(og->heroSloats[1]->getChild(0).getComponent<engine::Image>()->color, (engine::Color{0, 0, 0, 1}));
    EXPECT_EQ(og->HeroNameText->text, "Warrior");
}

TEST_F(Menu, ShowingTheSettingsThroughShowPanelHidesEveryPanelOfTheSet) {
    build();
    og->showPanel(og->settingPanel);
    for (GameObject* p : og->panels) EXPECT_FALSE(p->activeSelf()) << p->name();
    EXPECT_TRUE(og->settingPanel->activeSelf());
}

TEST_F(Menu, TheStartCardStartsTheRunThenFadesTheMenuOutUnderTheCover) {
    build();
    runSeconds(2.1);
    og->touchCard(3);
    EXPECT_EQ(music->clip, &runTune);
    EXPECT_EQ(ig->pc, nullptr);   // a bare run manager: its start sequence is what shows the start
    EXPECT_TRUE(sm->window->gameObject().activeSelf());
    // The three waits sample the fade at 0.4 s, 2.4 s and 4.4 s: cover rising, panels swapped,
    // cover gone. Swapping before full opacity would let the player see the menu vanish.
    runSeconds(0.4);
    EXPECT_TRUE(og->outGamePanel->activeSelf());   // still under a cover that is not yet opaque
    EXPECT_LT(sm->window->color.a, 1);
    EXPECT_FLOAT_EQ(sm->window->color.r, 0.1f);
    runSeconds(2.0);
    EXPECT_FALSE(og->outGamePanel->activeSelf());
    EXPECT_TRUE(og->inGamePanel->activeSelf());
    runSeconds(2.0);
    EXPECT_FALSE(sm->window->gameObject().activeSelf());
}

TEST_F(Menu, HeroInfoShowsTheRecordTheSkillAndThePriceOfAHeroNotOwned) {
    // Proficiency 500 gives the bar something to show, and a launch count of 9 keeps the settings
    // from opening after two seconds on top of the roster.
    writeSave(R"({"heroSavers":[{"heroName":0,"proficiency":500.0}],"TutoNum":9})");
    build();
    og->showPanel(og->CharactorPanel);   // the button's label wakes with the panel
    runSeconds(2.1);
    og->getHeroInfo(0);
    EXPECT_EQ(og->HeroNameText->text, "Warrior");
    EXPECT_EQ(og->skillNameText->text, "Skill0");
    EXPECT_EQ(og->explainText->text, "Explain0");
    EXPECT_EQ(og->statTexts[0]->text, "10");
    EXPECT_EQ(og->statTexts[1]->text, "0.5");
    EXPECT_EQ(og->statTexts[4]->text, "3.25");
    // The bar is found by position, as the second child of the stat text's parent, so reordering
    // those children breaks the lookup. A proficiency of 500 fills it to 0.5, which fits a full
    // bar at 1000.
    engine::Image* bar = og->statTexts[5]->gameObject().parent()->getChild(1).getComponent<engine::Image>();
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.5f);
    GameObject& icon = og->sellectBtn->getChild(1);
    engine::Text* label = og->sellectBtn->getComponentInChildren<engine::Text>(true);
    EXPECT_FALSE(icon.activeSelf());
    // The word for an owned hero is read after a short wait, while the price below is checked
    // straight after the call, with no frame in between.
    runSeconds(0.2);
    EXPECT_EQ(label->text, "Select");

    // Hero 3 has no entry in the save, so there is no proficiency to show and the bar falls from
    // 0.5 to 0. A value left from the hero shown before would fail here.
    og->getHeroInfo(3);
    EXPECT_EQ(label->text, "3000");
    EXPECT_TRUE(icon.activeSelf());
    EXPECT_EQ(icon.getComponent<engine::Image>()->sprite, &goldIcon);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0);
    EXPECT_EQ(og->shownHeroNum(), 3);
    EXPECT_EQ(og->sellectedSloat, og->heroSloats[3]);
    EXPECT_EQ(og->sellectedLineOb->transform().position(), (engine::Vector3{300, 50, 0}));
    // The shown hero is not the chosen one.
    EXPECT_EQ(og->sellectedHeroName, HeroData::Name::Warrior);
}

TEST_F(Menu, BuyingWithExactlyThePriceOwnsTheHeroWithoutChoosingIt) {
    writeSave(R"({"heroSavers":[{"heroName":0,"proficiency":0.0}],"gold":1000.0,"TutoNum":9})");
    build();
    runSeconds(2.1);
    og->getHeroInfo(1);
    // The file is removed just before the press, so whatever savedJson reads afterwards was
    // written by the purchase.
    removeSave();
    og->sellectCharactor();
    EXPECT_FLOAT_EQ(user().gold, 0);
    ASSERT_EQ(user().heroSavers.size(), 2u);
    EXPECT_EQ(user().heroSavers[1].heroName, HeroData::Name::Thief);
    EXPECT_EQ(user().curHeroName, HeroData::Name::Warrior);
    EXPECT_EQ(og->heroSloats[1]->getChild(0).getComponent<engine::Image>()->color, engine::Color::white());
    EXPECT_EQ(goldText->text, "0");
    EXPECT_FALSE(og->sellectBtn->getChild(1).activeSelf());   // owned now: the label, no price
    // The searched text runs to the closing bracket, so a purchase recorded twice fails as well as
    // one not recorded.
    EXPECT_NE(savedJson().find(R"("heroSavers":[{"heroName":0,"proficiency":0.0},{"heroName":1,"proficiency":0.0}])"),
              std::string::npos);
    // The second press chooses it.
    og->sellectCharactor();
    EXPECT_EQ(user().curHeroName, HeroData::Name::Thief);
    EXPECT_EQ(og->heroSloats[0]->getComponent<engine::Image>()->color, engine::Color::white());
    EXPECT_EQ(og->heroSloats[1]->getComponent<engine::Image>()->color, (engine::Color{61 / 255.0f, 1, 0, 1}));
    EXPECT_EQ(og->cards[1]->getChild(0).getComponent<engine::Image>()->sprite, portrait(1));
    EXPECT_NE(savedJson().find("\"curHeroName\":1"), std::string::npos);
}

TEST_F(Menu, OneGoldShortChangesNothingButSaves) {
    writeSave(R"({"heroSavers":[{"heroName":0,"proficiency":0.0}],"gold":999.0,"TutoNum":9})");
    build();
    runSeconds(2.1);
    og->getHeroInfo(1);
    removeSave();
    // Cleared so that a price logged earlier cannot satisfy the check for 1000 below.
    engine::Log::clear();
    og->sellectCharactor();
    EXPECT_FLOAT_EQ(user().gold, 999);
    EXPECT_EQ(user().heroSavers.size(), 1u);
    // The file was removed before the press, so its presence shows that a refused purchase saves
    // too.
    EXPECT_TRUE(saveExists());
    EXPECT_NE(savedJson().find("\"gold\":999.0"), std::string::npos);
    EXPECT_TRUE(engine::Log::contains("1000"));   // the price goes to the debug log
    EXPECT_EQ(og->sellectBtn->getComponentInChildren<engine::Text>(true)->text, "1000");
}

TEST_F(Menu, AHeroWithoutAGoldPriceIsGivenAtTheFirstPressAndChosenAtTheSecond) {
    writeSave(R"({"heroSavers":[{"heroName":0,"proficiency":0.0}],"gold":5.0,"TutoNum":9})");
    build();
    runSeconds(2.1);
    // Hero 2 has no gold price, hence no price icon. The first press adds the hero and leaves the
    // 5 gold alone.
    og->getHeroInfo(2);
    EXPECT_FALSE(og->sellectBtn->getChild(1).activeSelf());
    og->sellectCharactor();
    EXPECT_FLOAT_EQ(user().gold, 5);
    ASSERT_EQ(user().heroSavers.size(), 2u);
    EXPECT_EQ(user().heroSavers[1].heroName, HeroData::Name::Wizard);
    EXPECT_EQ(og->heroSloats[2]->getChild(0).getComponent<engine::Image>()->color, engine::Color::white());
    EXPECT_EQ(user().curHeroName, HeroData::Name::Warrior);
    og->sellectCharactor();
    EXPECT_EQ(user().curHeroName, HeroData::Name::Wizard);
}

TEST_F(Menu, MoreSlotsThanHeroesHideTheRest) {
    build();
    // Cutting the list to three makes index 2 the last slot with a hero and index 3 the first
    // without one.
    db->heroDatas.resize(3);
    og->updateCharactorPanel();
    EXPECT_TRUE(og->heroSloats[2]->activeSelf());
    EXPECT_FALSE(og->heroSloats[3]->activeSelf());
}

TEST_F(Menu, ChangeLanguageRewritesEveryRegisteredTextWithItsFont) {
    build();
    // The select button's label registers itself once its panel has been shown; without this call
    // the list below would hold just the extra text.
    og->showPanel(og->CharactorPanel);
    GameObject& extra = obj("Extra", og->outGamePanel);
    engine::Text& t = transText(extra, "Start", "スタート", "시작");
    runSeconds(0.2);
    ASSERT_EQ(db->texts.size(), 2u);   // the select button's label and this one
    og->changeLanguage(1);
    EXPECT_EQ(t.text, "スタート");
    for (TransText* tt : db->texts) {
        ASSERT_NE(tt->text->font, nullptr);
        EXPECT_EQ(tt->text->font->name, "Arial");
    }
    EXPECT_EQ(og->sellectBtn->getComponentInChildren<engine::Text>(true)->text, "選択");
    og->changeLanguage(2);
    EXPECT_EQ(t.text, "시작");
    EXPECT_EQ(t.font->name, "BMJUA_ttf");
    // 7 stands for no known language. It is replaced by usa, with the English text, and is not
    // stored as it came.
    og->changeLanguage(7);
    EXPECT_EQ(user().curCountry, TransString::Country::usa);
    EXPECT_EQ(t.text, "Start");
    EXPECT_EQ(t.font->name, "BMJUA_ttf");
}

TEST_F(Menu, LeavingTheSettingsSavesTheLanguageAndTheMusic) {
    writeSave(R"({"heroSavers":[{"heroName":0,"proficiency":0.0}],"TutoNum":9})");
    build();
    og->enterSetting();
    EXPECT_TRUE(og->settingPanel->activeSelf());
    og->changeLanguage(2);
    og->MusicUpdate();
    EXPECT_EQ(savedJson().find("\"curCountry\":2"), std::string::npos);   // the switches alone do not save
    og->exitSetting();
    EXPECT_FALSE(og->settingPanel->activeSelf());
    EXPECT_NE(savedJson().find("\"curCountry\":2"), std::string::npos);
    EXPECT_NE(savedJson().find("\"isBGMOn\":false"), std::string::npos);
}

TEST_F(Menu, TheMarkerPulsesDownToThreeQuartersAndBack) {
    build();
    // The start values are the opposite ends of the range, so the 120 frames must really reach
    // both extremes: 2.0, and three quarters of it, 1.5.
    float smallest = 2, largest = 0;
    for (int i = 0; i < 120; ++i) {
        runSeconds(1.0 / 60);
        smallest = std::min(smallest, og->sellectedLineOb->transform().localScale().x);
        largest = std::max(largest, og->sellectedLineOb->transform().localScale().x);
    }
    EXPECT_NEAR(smallest, 1.5f, 1e-4);
    EXPECT_NEAR(largest, 2.0f, 1e-4);
}

TEST_F(Menu, TheShakeEndsWhereItBegan) {
    build();
    og->infoBundle->transform().setPosition({500, 300, 0});
    og->startRoutine(og->infosShake());
    runSeconds(0.1);
    // Taken while the shake is running. Without the comparison at the end, a shake that never
    // moves the bundle would pass, since it too ends at x 500.
    const engine::Vector3 mid = og->infoBundle->transform().position();
    runSeconds(0.5);
    EXPECT_NEAR(og->infoBundle->transform().position().x, 500, 1e-3);
    EXPECT_NE(mid.x, 500);
}

}  // namespace
