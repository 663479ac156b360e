// The run's field as the scene builds it: the hero's parts in the hero object layout, the pools, the UI the
// run manager reads, the layout file and the "run" dump section.
#include <gtest/gtest.h>

#include <fstream>

#include "../support/CaseNames.h"
#include "../run/RunTestScene.h"
#include "data/TransText.h"
#include "hero/HeroParts.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "scene/Content.h"
#include "scene/run/RunDump.h"
#include "scene/run/RunHud.h"
#include "engine/render/Camera.h"

using runtest::RunTestScene;

namespace {

// Builds the run's field from a small layout and drives it with simulated input and time, checking
// what the player and the run manager would see. A scene is built, startRun begins the run, and
// advance moves the clock so that input, timers and the display take effect. Experience, charge
// and language are often set straight on the run's data, and the result is read back from objects,
// the HUD or the JSON dump. The pause state is the static InGameManager::isStop, which the pause
// panel, the card offer and the tutorial all hold. The layout and effects tests write broken files
// to a temporary folder and expect a ContentError.
TEST(RunSceneBuild, HeroPartsFollowTheLayout) {
    RunTestScene s;
    engine::GameObject& hero = *s.ig->playerOb;
    ASSERT_GE(hero.childCount(), kHeroChildren);   // the layout's eight, then the pickup effects that follow the hero
    // The enum's value doubles as the child index for the direct children, so reordering either
    // the enum or the hero's objects without the other breaks the lookup.
    for (std::size_t i = 0; i < kHeroChildren; ++i) {
        EXPECT_EQ(heroPart(hero, HeroPart(i)), &hero.getChild(i)) << i;
        EXPECT_EQ(hero.getChild(i).name(), heroPartName(HeroPart(i))) << i;
    }
    // Two parts are nested a level deeper and so have no direct index: the sting is the first
    // child of child 6, the fill the second child of child 7.
    EXPECT_EQ(heroPart(hero, HeroPart::Sting), &hero.getChild(6).getChild(0));
    EXPECT_EQ(heroPart(hero, HeroPart::HpFill), &hero.getChild(7).getChild(1));
    EXPECT_EQ(hero.tag(), "player");
    EXPECT_EQ(heroPart(hero, HeroPart::Spawners)->childCount(), runtest::smallLayout().spawnPoints.size());
    EXPECT_EQ(s.pc->firePos, &heroPart(hero, HeroPart::FirePos)->transform());
    EXPECT_EQ(heroPart(hero, HeroPart::BladeRing)->childCount(), 4u);      // the blades
    EXPECT_FALSE(heroPart(hero, HeroPart::FireExplosion)->activeSelf());  // waits inactive
    ASSERT_NE(s.pc->hpBar, nullptr);
    EXPECT_EQ(&s.pc->hpBar->gameObject(), heroPart(hero, HeroPart::HpFill));
    ASSERT_EQ(s.ig->spawners.size(), 4u);
    EXPECT_EQ(s.ig->spawners[2]->localPosition(), engine::Vector3(0, 6.5f, 0));
    EXPECT_EQ(s.ig->pc, s.pc);
    EXPECT_EQ(s.ig->drawParticlePool->parent(), &hero);
}

// heroPart must answer null for a missing part instead of reading past the children, both for a
// direct child and for a nested one whose parent is absent.
TEST(HeroParts, AHeroWithoutAPartGivesNone) {
    engine::World world(1);
    engine::GameObject& bare = world.createObject("Bare");
    EXPECT_EQ(heroPart(bare, HeroPart::FirePos), nullptr);
    EXPECT_EQ(heroPart(bare, HeroPart::Sting), nullptr);
    // The bound is inclusive, so the last child made sits at the pivot's own index. The pivot is
    // then found, while the sting below it and the hit point fill are still absent.
    for (std::size_t i = 0; i <= static_cast<std::size_t>(HeroPart::StingPivot); ++i) world.createObject("Part", &bare);
    EXPECT_NE(heroPart(bare, HeroPart::StingPivot), nullptr);
    EXPECT_EQ(heroPart(bare, HeroPart::Sting), nullptr) << "the pivot has no sting yet";
    EXPECT_EQ(heroPart(bare, HeroPart::HpFill), nullptr);
}

// The pools are filled once from the layout's counts. Monsters are checked to be inactive and
// tagged, and the creatures to carry a tag of their own.
TEST(RunSceneBuild, PoolsHoldTheirObjectsOffAndInChildOrder) {
    RunTestScene s;
    const RunScene::Layout l = runtest::smallLayout();
    EXPECT_EQ(s.ig->bulObs.size(), static_cast<std::size_t>(l.bullets));
    EXPECT_EQ(s.ig->itemObs.size(), static_cast<std::size_t>(l.items));
    EXPECT_EQ(s.ig->spearObs.size(), static_cast<std::size_t>(l.spears));
    EXPECT_EQ(s.ig->undeadObs.size(), static_cast<std::size_t>(l.undead));
    EXPECT_EQ(s.ig->hitAudioObs.size(), static_cast<std::size_t>(l.sounds));
    EXPECT_EQ(s.ig->hitParticles.size(), static_cast<std::size_t>(l.hitParticles));
    EXPECT_EQ(s.ig->slashObs.size(), static_cast<std::size_t>(l.slashes));
    // The combined list holds the small, middle and big pools. Its size is the sum of the three,
    // its front is the first small monster and its back the last big one, so the order is part of
    // the contract.
    EXPECT_EQ(s.ig->monsterObs.size(), s.ig->smMonsterObs.size() + s.ig->mdMonsterObs.size() + s.ig->bigMonsterObs.size());
    EXPECT_EQ(s.ig->monsterObs.front(), s.ig->smMonsterObs.front());
    EXPECT_EQ(s.ig->monsterObs.back(), s.ig->bigMonsterObs.back());
    for (const auto* o : s.ig->monsterObs) {
        EXPECT_FALSE(o->activeSelf());
        EXPECT_EQ(o->tag(), "mon");
    }
    for (const auto* o : s.ig->undeadObs) EXPECT_EQ(o->tag(), "creature");
    ASSERT_EQ(s.ig->cards.size(), 3u);
    for (const auto* card : s.ig->cards) {
        // The card's texts are found by child position: a translated text first, two plain texts
        // next, and the image one level down in the fourth child. Moving a child breaks these
        // lookups.
        ASSERT_EQ(card->childCount(), 4u);
        EXPECT_NE(card->getChild(0).getComponent<TransText>(), nullptr);
        EXPECT_NE(card->getChild(1).getComponent<engine::Text>(), nullptr);
        EXPECT_NE(card->getChild(2).getComponent<engine::Text>(), nullptr);
        EXPECT_NE(card->getChild(3).getChild(0).getComponent<engine::Image>(), nullptr);
    }
    EXPECT_EQ(s.ig->missions.size(), 2u);
}

TEST(RunSceneBuild, CardButtonsAndTheTutorialPanelReachTheRunManager) {
    // A tutorial count of 0 in the save is what makes the panel open at the start of the run.
    RunTestScene s([](DB& db) { db.userData->TutoNum = 0; });
    s.startRun();
    ASSERT_TRUE(s.ig->tutorialPanel->activeSelf());
    s.input.pointerDown({1500, 800});   // anywhere on the panel
    s.advance(1.0 / 60);
    s.input.pointerUp({1500, 800});
    s.advance(1.0 / 60);
    EXPECT_FALSE(s.ig->tutorialPanel->activeSelf());
    EXPECT_FALSE(InGameManager::isStop);
    // 20 points are exactly the first level's need. The offer opens about a second later, hence
    // the step of 1.05 seconds.
    s.ig->getExp(20);
    s.advance(1.05);
    ASSERT_TRUE(s.ig->isOfferOpen());
    // The middle card sits at the canvas's centre, shifted by the panel's shown place.
    const engine::Vector2 middle{960 + 58.8f, 540 - 39.1f};
    // The sum comes to (1018.8, 500.9) on the 1920 by 1080 canvas. Press and release get a frame
    // each, as the buttons see input when the world advances.
    s.input.pointerDown(middle);
    s.advance(1.0 / 60);
    s.input.pointerUp(middle);
    s.advance(1.0 / 60);
    EXPECT_EQ(s.ig->level, 1);
}

struct PoolSizeCase {
    const char* what;
    std::vector<MonsterData> kinds;
    UnitData::Size size;
    int expected;
};
// GoogleTest finds this overload through the argument's namespace and prints the case by its
// description instead of dumping the struct's raw bytes.
void PrintTo(const PoolSizeCase& c, std::ostream* os) { *os << c.what; }

class MonsterPoolSize : public ::testing::TestWithParam<PoolSizeCase> {};

// The pool is as large as the number of monsters the table could spawn in a run, held between 1
// and the authored room. The room is 1000 for each size here, so in the cases below it is the
// table that decides, except where cool is 0.
TEST_P(MonsterPoolSize, TheRoomAuthoredButNoMoreThanTheTableCanFill) {
    const PoolSizeCase& c = GetParam();
    RunScene::Layout l;
    l.runSeconds = 100;
    l.smallMonsters = l.middleMonsters = l.bigMonsters = 1000;
    EXPECT_EQ(RunScene::monsterPoolSize(c.kinds, c.size, l), c.expected) << c.what;
}

MonsterData k(UnitData::Size size, float cool, float spawnTime, MonsterData::AttackType t = MonsterData::AttackType::Follower) {
    return runtest::kind(MonsterData::Name::Skull, t, size, cool, spawnTime);
}

// With a run of 100 seconds, a kind with cool 2 from the start needs 100 / 2 = 50. Starting at 40
// it needs 60 / 2 = 30, and a second kind with cool 3 adds 100 / 3 rounded up, 34. A kind of
// another size, a jumper or a start at 200 adds nothing, which leaves the minimum of 1.
INSTANTIATE_TEST_SUITE_P(
    Tables, MonsterPoolSize,
    ::testing::Values(
        PoolSizeCase{"one kind from the start", {k(UnitData::Size::Small, 2, 0)}, UnitData::Size::Small, 50},
        PoolSizeCase{"late start and a second kind",
                     {k(UnitData::Size::Small, 2, 40), k(UnitData::Size::Small, 3, 0, MonsterData::AttackType::Archer)},
                     UnitData::Size::Small, 30 + 34},
        PoolSizeCase{"other sizes and jumpers need no room",
                     {k(UnitData::Size::Big, 1, 0), k(UnitData::Size::Small, 1, 0, MonsterData::AttackType::Jumper)},
                     UnitData::Size::Small, 1},
        PoolSizeCase{"a kind that starts after the run's end", {k(UnitData::Size::Middle, 1, 200)}, UnitData::Size::Middle, 1},
        PoolSizeCase{"cool 0 is one a step, within the room", {k(UnitData::Size::Big, 0, 0)}, UnitData::Size::Big, 1000}),
    [](const auto& i) { return testsupport::caseName(i.param.what); });

class LayoutFile : public ::testing::Test {
protected:
    // The folder is named by the process id, so test processes running side by side do not share
    // it. Within a test the path stays the same and a second write replaces the first text.
    void write(const std::string& text) {
        dir = std::filesystem::temp_directory_path() / ("hordeline-layout-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "scene");
        std::ofstream(dir / "scene" / "run.json") << text;
    }
    // The overload with an error code does not throw on a failed removal, so cleaning up cannot
    // hide the test's own result.
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Gives the message of the ContentError, or an empty string when the layout loads. Searching
    // the empty string finds nothing, so a wrongly accepted file fails the test too.
    std::string errorOf() {
        try {
            RunScene::loadLayout(dir.string());
        } catch (const ContentError& e) {
            return e.what();
        }
        return {};
    }
    std::filesystem::path dir;
};

// The texts go from a missing field and a pool of zero to cut-off JSON, an unknown field and no
// file at all. The unknown field comes with a full set of pools, so that no missing one is
// reported in its place.
TEST_F(LayoutFile, BadContentNamesTheFileAndTheField) {
    write("{\"pools\": {\"bullets\": 3}, \"spawnPoints\": [[1, 2]]}");
    EXPECT_NE(errorOf().find("run.json: pools.smallMonsters: missing"), std::string::npos) << errorOf();
    write(R"({"pools": {"smallMonsters":1,"middleMonsters":2,"bigMonsters":3,"bullets":0}, "spawnPoints": [[1, 2]]})");
    EXPECT_NE(errorOf().find("pools.bullets"), std::string::npos) << errorOf();
    write("{\"pools\": ");
    EXPECT_NE(errorOf().find("not valid JSON"), std::string::npos) << errorOf();
    write(R"({"pools": {"smallMonsters":1,"middleMonsters":2,"bigMonsters":3,"bullets":1,"items":1,
        "hitParticles":1,"drawParticles":1,"dieParticles":1,"hDrawParticles":1,"slashes":1,"spears":1,"undead":1,
        "sounds":1,"blades":1}, "spawnPoints": [[1, 2]], "spawnPoint": [[3, 4]]})");
    EXPECT_NE(errorOf().find("run.json: spawnPoint: unknown field"), std::string::npos) << errorOf();
    std::filesystem::remove(dir / "scene" / "run.json");
    EXPECT_NE(errorOf().find("missing"), std::string::npos) << errorOf();
}

/// The effects file is read when the field is built: a broken effect names the file and the effect.
TEST(EffectsFile, ABrokenEffectNamesTheFileAndTheEffect) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("hordeline-effects-" + std::to_string(::getpid()));
    // A leftover folder from an earlier process with the same id must go first, because the copy
    // below does not overwrite files and would fail on them.
    std::filesystem::remove_all(dir);
    // The whole assets folder is copied so that the effects file is the one broken thing, and an
    // error about it cannot come from another file.
    std::filesystem::copy(Content::defaultAssetsDir(), dir, std::filesystem::copy_options::recursive);
    const std::string file = (dir / "scene" / "effects.json").string();
    RunScene::Layout layout = runtest::smallLayout();
    layout.assetsDir = dir.string();
    // The third text has an acceptable hit effect, so the error moves on to the next effect, which
    // is missing. As for the large numbers, a float ends near 3.4e38, below 1e39, and 99999999999
    // is beyond the 2147483647 of a 32-bit integer.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"hit": {"sprite": "no_such_sprite"}})", "effects.json: hit.sprite: "},
        {R"({"hit": {"capacity": 0}})", "effects.json: hit.capacity: "},
        {R"({"hit": {"capacity": 6}})", "effects.json: rushTrail: missing"},
        // Numbers beyond their type are refused before a conversion that would be undefined.
        {R"({"hit": {"rate": 1e39}})", "effects.json: hit.rate: "},
        {R"({"hit": {"bursts": [{"count": 1e30}]}})", "effects.json: hit.bursts[0].count: "},
        {R"({"hit": {"order": 99999999999}})", "effects.json: hit.order: "},
        {R"({"hit": {"gravity": [0, -1e39]}})", "effects.json: hit.gravity[1]: "},
        {R"({"hit": {"speed": [0, 1e39]}})", "effects.json: hit.speed[1]: "},
    };
    for (auto [text, expected] : cases) {
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the scene is built.
        std::ofstream(file) << text;
        try {
            // Building the scene is what reads the effects. Reaching the next line means the
            // broken file was accepted.
            RunTestScene s({}, layout);
            ADD_FAILURE() << "accepted " << text;
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos) << e.what();
        }
    }
    std::filesystem::remove_all(dir);
}

// Checks the shipped layout, not the small one of the other tests. A point at (9, 0) would pass,
// since one axis beyond the view is enough, while (7, 4) would fail as still in view and (13, 0)
// as too far out.
TEST(AuthoredLayout, SpawnPointsLieOutOfViewAndInsideTheFieldMonstersStayOn) {
    const RunScene::Layout l = RunScene::loadLayout(Content::defaultAssetsDir());
    ASSERT_FALSE(l.spawnPoints.empty());
    for (const engine::Vector2 p : l.spawnPoints) {
        // Out of the camera's target box, so monsters walk in from off screen ...
        EXPECT_TRUE(std::abs(p.x) >= 8 || std::abs(p.y) >= 5) << p.x << "," << p.y;
        // ... and inside the distance at which they leave play, or they would vanish at once.
        EXPECT_LE(std::abs(p.x), 12);
        EXPECT_LE(std::abs(p.y), 10);
    }
    EXPECT_GE(l.runSeconds, 900);   // a 15-minute run never runs dry
}

// The single kind spawns every 0.2 seconds, about five times in the second simulated. At least
// three are asked for, which leaves slack for how the steps fall.
TEST(RunDumpSection, ReportsTheRunAndWhatIsInPlay) {
    RunTestScene s([](DB& db) {
        db.monsterDatas = {runtest::kind(MonsterData::Name::Skull, MonsterData::AttackType::Follower,
                                         UnitData::Size::Small, 0.2f, -1)};
    });
    s.startRun();
    // A huge reload time keeps the hero from shooting, so the monsters counted are not killed on
    // the way.
    s.pc->curHd.reload = 1e6f;
    s.advance(1.0);
    const nlohmann::json run = RunDump::build(*s.ig);
    EXPECT_EQ(run["isStop"], false);
    EXPECT_EQ(run["level"], 0);
    EXPECT_EQ(run["maxExp"], 20.0);
    EXPECT_EQ(run["hero"]["name"], "Warrior");
    EXPECT_EQ(run["hero"]["maxHp"], 100.0);
    EXPECT_EQ(run["score"]["type"], "Time");
    EXPECT_GE(run["score"]["time"].get<double>(), 1);
    EXPECT_GE(run["active"]["monsters"]["Follower"].get<int>(), 3);
    // With one kind in the table, the count under its name has to equal the total.
    EXPECT_EQ(run["active"]["monsters"]["byName"]["Skull"], run["active"]["monsters"]["total"]);
    EXPECT_EQ(run["uqd"]["name"], "Rush");
    EXPECT_TRUE(run["asd"].is_array());
    EXPECT_EQ(run["camera"][2], -10.0);
    ASSERT_EQ(run["monsterKinds"].size(), 1u);
    EXPECT_EQ(run["monsterKinds"][0]["name"], "Skull");
    EXPECT_LT(run["monsterKinds"][0]["time"].get<double>(), 0.2 + 1e-6);   // reset at each spawn
    EXPECT_EQ(run["spawners"].size(), 4u);
}

TEST(RunDumpSection, CountsTheMonstersInsideTheCameraView) {
    RunTestScene s([](DB& db) {
        db.monsterDatas = {runtest::kind(MonsterData::Name::Skull, MonsterData::AttackType::Follower,
                                         UnitData::Size::Small, 0.2f, -1)};
    });
    s.startRun();
    s.advance(0.5);
    const engine::Camera* cam = s.world.mainCamera();
    ASSERT_NE(cam, nullptr);
    const engine::Vector3 c = cam->transform().position();
    const float w = cam->halfWidth(), h = cam->orthographicSize;
    // On the edges counts as seen; a hair beyond, on either axis, does not.
    const engine::Vector3 at[] = {{c.x, c.y, 0}, {c.x + w, c.y - h, 0}, {c.x - w - 0.01f, c.y, 0}, {c.x, c.y + h + 0.01f, 0}};
    // Everything spawned so far is switched off first, so that exactly the four placed below are
    // counted.
    for (engine::GameObject* o : s.ig->monsterObs) o->setActive(false);
    for (std::size_t i = 0; i < 4; ++i) {
        s.ig->monsterObs[i]->setActive(true);
        s.ig->monsterObs[i]->transform().setPosition(at[i]);
    }
    // The dump is taken without advancing the world, or the monsters would walk away from their
    // exact places. The centre and the corner count as seen, the two just outside do not: 2 of 4.
    const nlohmann::json monsters = RunDump::build(*s.ig)["active"]["monsters"];
    EXPECT_EQ(monsters["total"], 4);
    EXPECT_EQ(monsters["inView"], 2);
}

}  // namespace

namespace {

// Holds the key for one frame and lets it go for another, so that the press and the release are
// both noticed. Callers may check the effect right after, as two frames have passed.
void pressKey(RunTestScene& s, engine::Key k) {
    s.input.keyDown(k);
    s.advance(1.0 / 60);
    s.input.keyUp(k);
    s.advance(1.0 / 60);
}

void tap(RunTestScene& s, engine::Vector2 at) {
    s.input.pointerDown(at);
    s.advance(1.0 / 60);
    s.input.pointerUp(at);
    s.advance(1.0 / 60);
}

// Escape toggles the pause, while the button opens the panel and a tap on the panel closes it. The
// run's clock must stand still in between, which is why it is compared across 2.5 idle seconds.
TEST(RunScenePause, EscapeAndTheButtonPauseARunningRunOnly) {
    RunTestScene s;
    s.startRun();
    pressKey(s, engine::Key::Escape);
    EXPECT_TRUE(InGameManager::isStop);
    const float clock = s.ig->score.time;
    s.advance(2.5);
    EXPECT_FLOAT_EQ(s.ig->score.time, clock);
    pressKey(s, engine::Key::Escape);
    EXPECT_FALSE(InGameManager::isStop);
    tap(s, {1920 - 60, 1080 - 100});   // the pause button
    EXPECT_TRUE(InGameManager::isStop);
    tap(s, {960, 300});                // anywhere on the panel resumes
    EXPECT_FALSE(InGameManager::isStop);
    // Over an offer, the key neither resumes the run nor hides the cards.
    s.ig->getExp(20);
    s.advance(1.05);
    ASSERT_TRUE(s.ig->isOfferOpen());
    pressKey(s, engine::Key::Escape);
    EXPECT_TRUE(InGameManager::isStop);
    EXPECT_TRUE(s.ig->isOfferOpen());
}

TEST(RunScenePause, LosingTheWindowsFocusPausesARunningRun) {
    RunTestScene s;
    s.startRun();
    // The panel's own visibility is checked beside isStop, because an open offer stops the run as
    // well and the flag alone cannot tell the two apart.
    engine::GameObject* panel = s.world.find("RunCanvas/Pause");
    ASSERT_NE(panel, nullptr);
    s.input.loseFocus();
    s.advance(1.0 / 60);
    EXPECT_TRUE(InGameManager::isStop);
    EXPECT_TRUE(panel->activeSelf());
    // Coming back and losing focus again leaves the panel up: only a tap or Escape resumes.
    s.input.loseFocus();
    s.advance(0.5);
    EXPECT_TRUE(panel->activeSelf());
    pressKey(s, engine::Key::Escape);
    EXPECT_FALSE(InGameManager::isStop);
    // Over an open offer the run stays as it is: paused by the cards, no pause panel on them.
    s.ig->getExp(20);
    s.advance(1.05);
    ASSERT_TRUE(s.ig->isOfferOpen());
    s.input.loseFocus();
    s.advance(1.0 / 60);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(s.ig->isOfferOpen());
}

TEST(RunSceneTutorial, SpaceOrEnterDismissesTheTutorialLikeATap) {
    for (engine::Key key : {engine::Key::Space, engine::Key::Enter}) {
        RunTestScene s([](DB& db) { db.userData->TutoNum = 0; });
        s.startRun();
        ASSERT_TRUE(s.ig->tutorialPanel->activeSelf());
        ASSERT_TRUE(InGameManager::isStop);
        s.ig->uqd.time = s.ig->uqd.cool + 1;   // charged: the key must not also set the skill off
        pressKey(s, key);
        EXPECT_FALSE(s.ig->tutorialPanel->activeSelf());
        EXPECT_FALSE(InGameManager::isStop);
        // A charge still above the cool-down shows that the key was used up by the tutorial and
        // did not reach the skill.
        EXPECT_GT(s.ig->uqd.time, s.ig->uqd.cool);
    }
}

}  // namespace

namespace {

TEST(RunSceneSkill, TheChargeBarIsTheSkillsButton) {
    RunTestScene s;
    s.startRun();
    s.ig->uqd.time = s.ig->uqd.cool + 1;   // charged
    const float speed = s.pc->curHd.speed;
    // A point at (1820, 58), low on the right of the canvas, where the charge bar lies. The tap
    // goes through the ordinary input path instead of calling the skill directly.
    s.input.pointerDown({1920 - 100, 58});
    s.advance(1.0 / 60);
    s.input.pointerUp({1920 - 100, 58});
    s.advance(1.0 / 60);
    // Rush, the first hero's skill, speeds the hero up and spends the charge.
    EXPECT_GT(s.pc->curHd.speed, speed);
    EXPECT_LT(s.ig->uqd.time, s.ig->uqd.cool);
}

}  // namespace

namespace {

// The offer's wait of a second goes on during a pause, so the cards can open beneath the panel.
// Closing the panel must then not restart the run, since the offer still holds it.
TEST(RunScenePause, AnOfferDueAtThePauseWaitsUnderThePanelAndKeepsTheRunPaused) {
    RunTestScene s;
    s.startRun();
    s.ig->getExp(20);                      // the offer opens in a second
    pressKey(s, engine::Key::Escape);
    s.advance(1.5);
    ASSERT_TRUE(s.ig->isOfferOpen());
    EXPECT_TRUE(s.ig->cardPool->activeSelf());
    pressKey(s, engine::Key::Escape);      // the panel goes, the offer holds the run
    EXPECT_TRUE(InGameManager::isStop);
    const float clock = s.ig->score.time;
    s.advance(2);
    EXPECT_FLOAT_EQ(s.ig->score.time, clock);
    s.ig->sellectCard(0);
    s.advance(1.05);
    EXPECT_FALSE(InGameManager::isStop);   // the pick resumes it as always
}

}  // namespace

namespace {

// Searches the world's components for the HUD. It throws when there is none, so callers can use
// the reference without a null check.
const RunHud& hudOf(runtest::RunTestScene& s) {
    for (engine::Component* c : s.world.components())
        if (auto* h = dynamic_cast<const RunHud*>(c)) return *h;
    throw std::runtime_error("no RunHud");
}

TEST(RunHudTest, ShowsKillsAndLevelAndNamesTheRunsUniqueSkillInItsLanguage) {
    RunTestScene s([](DB& db) {
        // The name gets a fresh text object, so the expected words do not depend on the table the
        // scene was built with.
        db.uniqueSkillDatas[0].displayName = std::make_shared<TransString>();
        db.uniqueSkillDatas[0].displayName->usa = "Rush";
        db.uniqueSkillDatas[0].displayName->japan = "突進";
    });
    s.startRun();
    const RunHud& hud = hudOf(s);
    s.ig->score.killS = 42;
    s.ig->level = 3;
    // The HUD picks up the changed score and level when the world advances, not when the fields
    // are written.
    s.advance(0.05);
    EXPECT_EQ(hud.kills->text->text, "Kills 42");
    EXPECT_EQ(hud.level->text->text, "Lv 4");   // three picks made: the fourth level
    EXPECT_EQ(hud.skillName->text->text, "Rush");
    // A language change rewrites the label; the count comes back with it on the next frame.
    s.db->userData->curCountry = TransString::Country::japan;
    // Changing the country field alone does not redraw the labels; each registered text has to be
    // told to change.
    for (TransText* t : s.db->texts) t->change();
    s.advance(0.05);
    EXPECT_EQ(hud.kills->text->text, "撃破 42");
    EXPECT_EQ(hud.skillName->text->text, "突進");
}

TEST(RunHudTest, TheChargedBarPulsesAndRestsOnceUsed) {
    RunTestScene s;
    s.startRun();
    const RunHud& hud = hudOf(s);
    const engine::Color rest = hud.skillFill->color;
    // An empty charge must leave the scale at exactly 1. That is the rest state the bar has to
    // come back to after pulsing.
    s.ig->uqd.time = 0;
    s.advance(0.5);
    EXPECT_EQ(hud.skillBar->transform().localScale().x, 1.0f);
    s.ig->uqd.time = s.ig->uqd.cool + 1;
    float biggest = 1;
    for (int i = 0; i < 60; ++i) {   // a second: more than one whole pulse
        s.advance(1.0 / 60);
        biggest = std::max(biggest, hud.skillBar->transform().localScale().x);
        EXPECT_LE(hud.skillBar->transform().localScale().x, 1 + RunHud::kPulseScale + 1e-4f);
    }
    // Frames may miss the very top of the pulse, so nine tenths of the swing is enough, while the
    // check in the loop keeps it from going beyond the full swing.
    EXPECT_GT(biggest, 1 + RunHud::kPulseScale * 0.9f);
    s.ig->uqd.time = 0;
    s.advance(0.05);
    EXPECT_EQ(hud.skillBar->transform().localScale().x, 1.0f);
    EXPECT_EQ(hud.skillFill->color.g, rest.g);
}

}  // namespace
