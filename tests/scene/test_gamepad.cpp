// The gamepad as a player holds it, through SDL's virtual joystick: a pad plugged into the game
// steers the hero with its stick and d-pad, fires the skill, walks the menu with a visible focus,
// takes the results' OK and brings the player back to the menu; unplugging it mid-run loses nothing.
#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "../run/RunTestScene.h"
#include "engine/audio/Mixer.h"
#include "engine/input/Gamepad.h"
#include "engine/io/Files.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "menus/GameOverController.h"
#include "menus/OutGameManager.h"
#include "menus/SettingsControls.h"
#include "online/OnlineServices.h"
#include "scene/Content.h"
#include "scene/menu/MenuScene.h"
#include "scene/menu/PadFocus.h"
#include "scene/run/OfferButtons.h"

namespace {

/// A pad of SDL's virtual kind: every game controller button and axis, mapped one to one.
class VirtualPad {
public:
    VirtualPad() {
        index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
        if (index_ >= 0) joystick_ = SDL_JoystickOpen(index_);
    }
    ~VirtualPad() { unplug(); }
    bool plugged() const { return joystick_ != nullptr; }
    void unplug() {
        if (!joystick_) return;
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        SDL_JoystickDetachVirtual(index_);
    }
    void button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0); }
    void stick(float x, float y) {   // the game's way up: y positive
        SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(x * 32767));
        SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(-y * 32767));
    }

private:
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

struct PadGame {
    runtest::RunTestScene run;
    std::unique_ptr<online::OnlineServices> online = online::OnlineServices::offline(run.world.time());
    engine::Gamepad gamepad{run.input};
    OutGameManager* og = nullptr;
    PadFocus* focus = nullptr;
    PadGame() {
        std::string why;
        opened = gamepad.open({}, why);
        run.world.addSystem(gamepad);
        run.world.addSystem(*online);
        og = &MenuScene::build(run.world, *run.db, *run.ig, *online, Content::defaultAssetsDir());
        focus = run.world.findComponent<PadFocus>();
    }
    /// One press and release of a button, a few frames each, as a thumb would.
    void press(VirtualPad& pad, SDL_GameControllerButton b) {
        pad.button(b, true);
        run.advance(3.0 / 60);
        pad.button(b, false);
        run.advance(3.0 / 60);
    }
    /// Presses `way` until the focus is on `target`; false when it never gets there.
    bool focusOn(VirtualPad& pad, SDL_GameControllerButton way, const engine::GameObject& target) {
        for (int i = 0; i < 8 && !(focus->focused() && &focus->focused()->gameObject() == &target); ++i) press(pad, way);
        return focus->focused() && &focus->focused()->gameObject() == &target;
    }
    bool opened = false;
};

bool shown(const engine::GameObject* o) { return o && o->activeInHierarchy(); }

TEST(Gamepad, ADeadZoneAtRestAndFullTravelAtTheRim) {
    struct Case {
        engine::Vector2 raw;
        float length;
    } cases[] = {{{0, 0}, 0}, {{0.15f, 0.1f}, 0}, {{0.2f, 0}, 0}, {{0.6f, 0}, 0.5f}, {{1, 0}, 1}, {{1, 1}, 1}};
    for (const Case& c : cases) {
        const engine::Vector2 d = engine::Gamepad::withoutDeadZone(c.raw);
        EXPECT_NEAR(d.magnitude(), c.length, 1e-5f) << c.raw.x << " " << c.raw.y;
        if (c.length > 0) {
            EXPECT_NEAR(d.x * c.raw.y - d.y * c.raw.x, 0, 1e-5f);   // the same way
        }
    }
}

/// The player's own mappings, from the file in the data folder, join SDL's database.
TEST(Gamepad, AMappingsFileAddsToSdlsDatabase) {
    const std::string file = (std::filesystem::temp_directory_path() / ("hordeline-pads-" + std::to_string(::getpid()))).string();
    const char* guid = "03000000aabb0000ccdd000000000000";
    std::ofstream(file) << "# a pad of one's own\n" << guid
                        << ",Homemade Pad,a:b0,b:b1,x:b2,y:b3,start:b7,leftx:a0,lefty:a1,platform:" << SDL_GetPlatform() << ",\n";
    const engine::Time time;
    engine::Input input{time};
    engine::Gamepad pad(input);
    std::string why;
    ASSERT_TRUE(pad.open(file, why)) << why;
    char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid));
    ASSERT_NE(mapping, nullptr);
    EXPECT_NE(std::string(mapping).find("Homemade Pad"), std::string::npos);
    SDL_free(mapping);
    std::filesystem::remove(file);
    engine::Gamepad without(input);
    EXPECT_TRUE(without.open(file + ".missing", why)) << "no file: SDL's own database only";
}

/// From the menu to the results and back with nothing but the pad.
TEST(Gamepad, ARunPlayedWithThePadFromTheMenuToTheResultsAndBack) {
    PadGame g;
    ASSERT_TRUE(g.opened);
    VirtualPad pad;
    ASSERT_TRUE(pad.plugged()) << SDL_GetError();
    g.run.advance(2.5);
    EXPECT_TRUE(g.gamepad.connected());
    ASSERT_NE(g.focus, nullptr);
    if (shown(g.og->settingPanel)) g.press(pad, SDL_CONTROLLER_BUTTON_B);   // the first launches open it
    EXPECT_FALSE(shown(g.og->settingPanel));

    // The menu: the first press shows the focus, the d-pad walks it to the start card.
    g.press(pad, SDL_CONTROLLER_BUTTON_A);
    ASSERT_NE(g.focus->focused(), nullptr);
    EXPECT_TRUE(g.focus->frame->gameObject().activeInHierarchy());
    ASSERT_TRUE(g.focusOn(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, *g.og->cards[3]));
    g.press(pad, SDL_CONTROLLER_BUTTON_A);
    g.run.advance(3.5);
    ASSERT_TRUE(shown(g.og->inGamePanel));
    ASSERT_FALSE(InGameManager::isStop);
    EXPECT_EQ(g.focus->focused(), nullptr);   // the pad is the hero's now

    // The stick walks the hero right, the d-pad up; the hero's one speed either way.
    const engine::Vector3 before = g.run.pc->transform().position();
    pad.stick(0.5f, 0);
    g.run.advance(0.5);
    pad.stick(0, 0);
    g.run.advance(0.1);
    const engine::Vector3 right = g.run.pc->transform().position();
    EXPECT_GT(right.x - before.x, 0.5f);
    EXPECT_NEAR(right.y, before.y, 1e-4f);
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    g.run.advance(0.5);
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
    g.run.advance(0.1);
    const engine::Vector3 up = g.run.pc->transform().position();
    EXPECT_NEAR(up.y - right.y, right.x - before.x, 0.05f);

    // The south button fires the charged skill; start pauses and resumes.
    g.run.ig->uqd.time = g.run.ig->uqd.cool + 1;
    const int uses = g.run.pc->uniqueUses;
    g.press(pad, SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(g.run.pc->uniqueUses, uses + 1);
    g.press(pad, SDL_CONTROLLER_BUTTON_START);
    EXPECT_TRUE(InGameManager::isStop);
    g.press(pad, SDL_CONTROLLER_BUTTON_START);
    g.run.advance(1.5);
    EXPECT_FALSE(InGameManager::isStop);

    // A level-up offer: the first press shows the focus on a card, the second takes it.
    g.run.ig->showCards();
    g.run.advance(0.5);
    ASSERT_TRUE(g.run.ig->isOfferOpen());
    EXPECT_EQ(g.focus->focused(), nullptr);
    g.press(pad, SDL_CONTROLLER_BUTTON_A);
    ASSERT_NE(g.focus->focused(), nullptr);
    EXPECT_TRUE(g.run.ig->isOfferOpen()) << "a thumb still on the skill button picks nothing";
    g.press(pad, SDL_CONTROLLER_BUTTON_A);
    EXPECT_FALSE(g.run.ig->isOfferOpen());
    g.run.advance(1.5);
    EXPECT_FALSE(InGameManager::isStop);

    // The end: the results' OK with the pad, and back to the menu.
    g.run.pc->curHd.hp = 0;
    g.run.ig->gameOver();
    g.run.advance(8);
    GameOverController& go = *g.run.ig->go;
    ASSERT_TRUE(shown(go.comfirmBtn));
    g.press(pad, SDL_CONTROLLER_BUTTON_A);   // shows the focus, on the only button there
    ASSERT_NE(g.focus->focused(), nullptr);
    EXPECT_EQ(&g.focus->focused()->gameObject(), go.comfirmBtn) << g.focus->focused()->gameObject().name();
    g.press(pad, SDL_CONTROLLER_BUTTON_A);
    g.run.advance(4);
    EXPECT_TRUE(shown(g.og->MenuPanel));
    EXPECT_FALSE(shown(g.og->inGamePanel));
}

TEST(Gamepad, TheFocusReachesTheOffersRerollAndSkipAndPassesOverOneAtZero) {
    PadGame g;
    ASSERT_TRUE(g.opened);
    VirtualPad pad;
    ASSERT_TRUE(pad.plugged()) << SDL_GetError();
    g.run.advance(2.5);
    if (shown(g.og->settingPanel)) g.press(pad, SDL_CONTROLLER_BUTTON_B);
    ASSERT_TRUE(MenuScene::startRun(*g.og, "Warrior"));
    g.run.advance(3.5);
    ASSERT_TRUE(shown(g.og->inGamePanel));
    InGameManager& ig = *g.run.ig;
    ig.boosts.skips = 1;
    ig.showCards();
    g.run.advance(0.5);
    ASSERT_TRUE(ig.isOfferOpen());
    const OfferButtons& offer = *ig.cardPool->getComponent<OfferButtons>();

    g.press(pad, SDL_CONTROLLER_BUTTON_A);   // shows the focus, on the middle card
    g.press(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_TRUE(g.focusOn(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, offer.reroll.button->gameObject()));
    EXPECT_TRUE(g.focus->frame->gameObject().activeInHierarchy()) << "the frame is drawn round it";
    g.press(pad, SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(ig.boosts.rerolls, 0);
    EXPECT_TRUE(ig.isOfferOpen());
    const auto& reachable = g.focus->reachable();
    EXPECT_EQ(std::count(reachable.begin(), reachable.end(), offer.reroll.button), 0) << "greyed at 0";
    ASSERT_TRUE(g.focusOn(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, offer.skip.button->gameObject()));
    g.press(pad, SDL_CONTROLLER_BUTTON_A);
    EXPECT_FALSE(ig.isOfferOpen());
    EXPECT_EQ(ig.boosts.skips, 0);
    EXPECT_EQ(ig.level, 1);
}

TEST(Gamepad, PluggingAndUnpluggingMidRunPausesNothingAndLosesNothing) {
    PadGame g;
    ASSERT_TRUE(g.opened);
    g.run.advance(2.5);
    ASSERT_TRUE(MenuScene::startRun(*g.og, ""));
    g.run.advance(3.5);
    ASSERT_FALSE(InGameManager::isStop);
    auto pad = std::make_unique<VirtualPad>();
    ASSERT_TRUE(pad->plugged());
    g.run.advance(0.1);
    EXPECT_TRUE(g.gamepad.connected());
    EXPECT_FALSE(InGameManager::isStop);
    pad->stick(1, 0);
    pad->button(SDL_CONTROLLER_BUTTON_X, true);
    g.run.advance(0.2);
    EXPECT_TRUE(g.run.input.getKey(engine::Key::PadWest));
    g.run.input.loseFocus();   // lets go of every key; the button still down presses again
    g.run.advance(0.1);
    EXPECT_TRUE(g.run.input.getKey(engine::Key::PadWest));
    g.run.input.keyDown(engine::Key::Escape);   // back from the pause that the lost focus opened
    g.run.advance(0.1);
    g.run.input.keyUp(engine::Key::Escape);
    g.run.advance(1.5);
    ASSERT_FALSE(InGameManager::isStop);
    const float charge = g.run.ig->uqd.time;
    pad->unplug();   // mid-walk, a button held
    g.run.advance(0.1);
    EXPECT_FALSE(g.gamepad.connected());
    EXPECT_FALSE(InGameManager::isStop);
    EXPECT_FALSE(g.run.input.getKey(engine::Key::PadWest));   // let go, not stuck down
    EXPECT_EQ(g.run.input.stick().magnitude(), 0);
    const engine::Vector3 stopped = g.run.pc->transform().position();
    g.run.advance(0.5);
    EXPECT_NEAR(g.run.pc->transform().position().x, stopped.x, 1e-4f);   // the hero stands
    EXPECT_GT(g.run.ig->uqd.time, charge + 0.4f);                         // and the run goes on
    VirtualPad again;   // plugged back in: it steers again
    g.run.advance(0.1);
    EXPECT_TRUE(g.gamepad.connected());
    again.stick(-1, 0);
    g.run.advance(0.5);
    EXPECT_LT(g.run.pc->transform().position().x, stopped.x - 0.5f);
}

/// Every button reachable from where the focus starts on a screen, by d-pad pushes alone.
std::set<engine::Button*> walkable(PadFocus& focus, engine::Button* start) {
    const std::vector<engine::Button*> now = focus.reachable();   // a copy: the focus keeps its own
    std::set<engine::Button*> seen{start};
    std::vector<engine::Button*> todo{start};
    while (!todo.empty()) {
        engine::Button* b = todo.back();
        todo.pop_back();
        for (engine::Vector2 way : {engine::Vector2{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
            if (engine::Button* next = PadFocus::nearestToward(PadFocus::centre(*b), way, now); next && seen.insert(next).second)
                todo.push_back(next);
    }
    return seen;
}

bool under(const engine::GameObject& o, const engine::GameObject* panel) {
    for (const engine::GameObject* p = &o; p; p = p->parent())
        if (p == panel) return true;
    return false;
}

/// The menu, the settings over it and the roster: the pad reaches every button shown there, and
/// an open panel leaves only its own.
TEST(Gamepad, EveryButtonOfTheMenuTheSettingsAndTheRosterIsReachable) {
    PadGame g;
    ASSERT_TRUE(g.opened);
    VirtualPad pad;
    g.run.advance(2.5);
    if (shown(g.og->settingPanel)) g.press(pad, SDL_CONTROLLER_BUTTON_B);
    struct Screen {
        const char* name;
        std::function<void()> open;
        engine::GameObject* panel;
        std::size_t atLeast;
    } screens[] = {
        {"menu", [] {}, g.og->MenuPanel, 4},
        {"settings", [&] { g.og->enterSetting(); }, g.og->settingPanel, 3 + 1 + 6 + 2 + 6 + 1},
        {"roster", [&] { g.og->exitSetting(); g.og->touchCard(1); }, g.og->CharactorPanel, 2 + 2},   // the two heroes of the test tables, back, select
    };
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        s.open();
        g.run.advance(1.5);
        g.press(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        ASSERT_NE(g.focus->focused(), nullptr);
        const std::vector<engine::Button*> now = g.focus->reachable();
        EXPECT_GE(now.size(), s.atLeast);
        std::size_t mine = 0;
        for (engine::Button* b : now) mine += under(b->gameObject(), s.panel);
        if (s.panel != g.og->MenuPanel) {
            EXPECT_EQ(mine, now.size()) << "nothing under the panel";
        }
        const std::set<engine::Button*> seen = walkable(*g.focus, g.focus->focused());
        EXPECT_EQ(seen.size(), now.size());
        for (engine::Button* b : now) EXPECT_TRUE(seen.count(b)) << b->gameObject().name();
    }
}

/// The settings rows with the keyboard: a key row waits for the next key, which then moves the
/// hero; a volume step reaches the mixer and the settings file, never the save.
TEST(SettingsRows, ARowWaitsForItsKeyAndTheVolumeStepsAreKept) {
    PadGame g;
    engine::Mixer mixer;
    g.run.world.addSystem(mixer);
    g.run.advance(2.5);
    g.og->enterSetting();
    g.run.advance(0.2);
    auto* rows = g.og->settingPanel->getComponentInChildren<SettingsControls>(true);
    ASSERT_NE(rows, nullptr);
    const auto click = [&](const char* path) {
        engine::GameObject* o = g.run.world.find(std::string("MenuCanvas/SettingPanel/Box/") + path);
        ASSERT_NE(o, nullptr) << path;
        o->getComponent<engine::Button>()->click();
        g.run.advance(2.0 / 60);
    };
    const std::string save = *engine::Files::readText(g.run.dataDir.string() + "/dataUserDatatxt");

    click("Volume0/volumeDown");
    click("Volume0/volumeDown");
    click("Volume2/volumeUp");   // already at the top
    EXPECT_EQ(rows->volumeTexts[0]->text, "80%");
    EXPECT_FLOAT_EQ(mixer.masterVolume(), 0.8f);
    EXPECT_FLOAT_EQ(mixer.effectsVolume(), 1);

    click("Key0/Key");   // move up
    EXPECT_TRUE(rows->waiting());
    EXPECT_TRUE(rows->waitMarks[0]->activeSelf());
    g.run.input.keyDown(engine::Key::Escape);   // gives up the wait, and the panel stays open
    g.run.advance(2.0 / 60);
    g.run.input.keyUp(engine::Key::Escape);
    EXPECT_FALSE(rows->waiting());
    EXPECT_TRUE(shown(g.og->settingPanel));
    EXPECT_EQ(rows->keyTexts[0]->text, "W");
    click("Key0/Key");
    g.run.input.keyDown(engine::Key::I);
    g.run.advance(2.0 / 60);
    g.run.input.keyUp(engine::Key::I);
    EXPECT_EQ(rows->keyTexts[0]->text, "I");
    EXPECT_FALSE(rows->waitMarks[0]->activeSelf());
    g.og->changeLanguage(1);
    click("Calm/Switch");   // its "On" is shown for the first time: already in the language
    EXPECT_TRUE(rows->calmMarks[1]->activeSelf());
    EXPECT_FALSE(rows->calmMarks[0]->activeSelf());
    EXPECT_EQ(rows->calmMarks[1]->getComponent<engine::Text>()->text, "オン");
    EXPECT_EQ(rows->waitMarks[1]->getComponent<engine::Text>()->text, "キーを押す");
    g.og->changeLanguage(0);
    click("Vibration/Switch");   // on by default
    EXPECT_TRUE(rows->vibrationMarks[0]->activeSelf());
    EXPECT_FALSE(rows->vibrationMarks[1]->activeSelf());
    EXPECT_TRUE(rows->damageNumberMarks[1]->activeSelf()) << "damage numbers show by default";
    click("DamageNumbers/Switch");
    EXPECT_TRUE(rows->damageNumberMarks[0]->activeSelf());
    EXPECT_FALSE(rows->damageNumberMarks[1]->activeSelf());
    EXPECT_EQ(g.run.world.find("MenuCanvas/SettingPanel/Box/LeaveFullScreen"), nullptr) << "a page's row only";

    const Settings kept = SettingsFile::load();
    EXPECT_EQ(kept.masterVolume, 80);
    EXPECT_EQ(kept.key(Settings::Action::MoveUp), engine::Key::I);
    EXPECT_TRUE(kept.calmEffects);
    EXPECT_FALSE(kept.vibration);
    EXPECT_FALSE(kept.damageNumbers);
    EXPECT_EQ(*engine::Files::readText(g.run.dataDir.string() + "/dataUserDatatxt"), save);

    // In a run: I walks up, W no longer does.
    g.og->exitSetting();
    ASSERT_TRUE(MenuScene::startRun(*g.og, ""));
    g.run.advance(3.5);
    ASSERT_FALSE(InGameManager::isStop);
    const auto walk = [&](engine::Key k) {
        const float y = g.run.pc->transform().position().y;
        g.run.input.keyDown(k);
        g.run.advance(0.3);
        g.run.input.keyUp(k);
        g.run.advance(0.1);
        return g.run.pc->transform().position().y - y;
    };
    EXPECT_GT(walk(engine::Key::I), 0.3f);
    EXPECT_NEAR(walk(engine::Key::W), 0, 1e-4f);
}

}  // namespace
