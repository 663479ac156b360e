// The bot plays through the player's own controls: it must get past the tutorial and the card
// offers on its own, keep the hero alive clearly longer than a hero left standing, and, headless
// without a time limit, end the game at its game over with the dump written.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../run/RunTestScene.h"
#include "HardHittingAssets.h"
#include "scene/Autoplay.h"
#include "scene/Content.h"

using runtest::RunTestScene;

namespace {

/// A steady stream of skulls from every side that a hero standing still cannot outlast.
void horde(DB& db) {
    db.userData->TutoNum = 0;   // the tutorial shows at the start
    MonsterData skull = runtest::kind(MonsterData::Name::Skull, MonsterData::AttackType::Follower,
                                      UnitData::Size::Small, 0.4f);
    skull.hp = 40;
    skull.ad = 4;
    skull.speed = 1.6f;
    // Replaces the whole monster table, so no other kind can spawn and the two runs compared later
    // face the same threat.
    db.monsterDatas = {skull};
}

/// Run seconds until the hero falls, playing at most `limit` seconds.
double survival(RunTestScene& s, double limit) {
    // Measured on the run's clock in steps of half a second, so the result is the fall rounded up
    // to the next step.
    const double start = s.now();
    while (s.now() - start < limit && !s.ig->gameOverPanel->activeSelf()) s.advance(0.5);
    // A hero still standing at the limit gives about `limit` as well; the caller has to look at
    // gameOverPanel to tell the two apart.
    return s.now() - start;
}

TEST(Autoplay, GetsPastTheTutorialAndTheOffersOnItsOwn) {
    RunTestScene s(horde);
    s.startRun();
    ASSERT_TRUE(s.ig->tutorialPanel->activeSelf());
    // The bot is attached with the tutorial already open, so the 0.1 s below are all it has to
    // close it.
    Autoplay& bot = Autoplay::attach(s.world, *s.ig);
    ASSERT_NE(bot.handler, nullptr);
    s.advance(0.1);
    EXPECT_FALSE(s.ig->tutorialPanel->activeSelf());
    // isStop belongs to the class and not to one run, so it is read without an instance. It must
    // be false here, or the run would stand still after the tutorial is gone.
    EXPECT_FALSE(InGameManager::isStop);

    // 20 points are enough for exactly one level, as the check on `level` confirms. The offer is
    // still open 1.1 s later and answered by 2.6 s.
    s.ig->getExp(20);
    s.advance(1.1);
    EXPECT_TRUE(s.ig->isOfferOpen());   // shown a moment first, so a viewer sees it
    s.advance(1.5);
    EXPECT_FALSE(s.ig->isOfferOpen());
    EXPECT_EQ(s.ig->level, 1);
    EXPECT_FALSE(InGameManager::isStop);
    // Which card comes up is not fixed, so the test asks only that one skill was gained, be it
    // automatic or an upgrade.
    EXPECT_EQ(s.ig->asd.size() + s.ig->usd.size(), 1u);
}

TEST(Autoplay, OutlivesAHeroStandingStill) {
    RunTestScene still(horde);
    still.startRun();
    // This run has no bot, so the test closes the tutorial itself.
    still.ig->stopNFade(still.ig->tutorialPanel);
    const double stood = survival(still, 240);
    // A hero who outlasted the limit would give `stood` = 240 and ask the bot for 360 s, which it
    // cannot reach in a run of 240.
    ASSERT_TRUE(still.ig->gameOverPanel->activeSelf()) << "the horde must be a threat to a hero standing still";

    RunTestScene played(horde);
    played.startRun();
    const Autoplay& bot = Autoplay::attach(played.world, *played.ig);
    const double lived = survival(played, 240);
    // As `lived` ends at about 240 s, this can hold only if the standing hero falls before about
    // 160 s.
    EXPECT_GT(lived, 1.5 * stood) << "standing still lasted " << stood << " s";
    // A bot that survived without steering would still be at the origin.
    EXPECT_NE(played.pc->gameObject().transform().position(), engine::Vector3{});
    // The bot may well be alive at the limit, so both outcomes are allowed, but its count has to
    // agree with runOver().
    EXPECT_EQ(bot.gameOvers, bot.runOver() ? 1 : 0);
    EXPECT_NE(bot.summary().find("hero Warrior survived "), std::string::npos);
}

TEST(Autoplay, FiresTheUniqueSkillOnceCharged) {
    RunTestScene s([](DB& db) {
        // With a charge of 3 s the skill comes up well within the 8 s polled below, and 5 s of
        // effect cannot slip between two looks 0.1 s apart.
        db.uniqueSkillDatas.front().cool = 3;
        db.uniqueSkillDatas.front().duration = 5;
    });
    s.startRun();
    Autoplay::attach(s.world, *s.ig);
    const float speed = s.pc->curHd.speed;
    bool rushed = false;
    for (int i = 0; i < 80 && !rushed; ++i) {
        s.advance(0.1);
        // Comparing floats exactly works here, because doubling a binary float only changes its
        // exponent.
        rushed = s.pc->curHd.speed == 2 * speed;   // the rush doubles the speed
    }
    EXPECT_TRUE(rushed);
    EXPECT_LT(s.ig->uqd.time, 1);   // the charge starts over
}

// The cards are passed on as SkillData pointers, so `type` has to be set for the receiver to know
// which kind it holds.
UpgradeSkillData upgrade(UpgradeSkillData::Name n) {
    UpgradeSkillData u;
    u.type = SkillData::Type::UpgradeSkill;
    u.name = n;
    return u;
}

// The name keeps its default, so cards made here differ by level alone unless the caller sets one.
AutoSkillData automatic(int level) {
    AutoSkillData a;
    a.type = SkillData::Type::AutoSkill;
    a.level = level;
    return a;
}

TEST(Autoplay, PicksCardsByItsPreference) {
    using N = UpgradeSkillData::Name;
    UpgradeSkillData empty = upgrade(N::Empty), speed = upgrade(N::SpeedUp), ad = upgrade(N::AdUp),
                     bul = upgrade(N::BulNumUp);
    // Level 1 stands for a skill not yet learnt and level 4 for one in training; no list of
    // carried skills is passed in this test.
    AutoSkillData fresh = automatic(1), trained = automatic(4);
    struct Case {
        std::vector<SkillData*> offer;
        int pick;
    };
    const Case cases[] = {
        {{&empty, &speed, &ad}, 2},      // damage before speed, anything before nothing
        {{&speed, &empty, &empty}, 0},
        {{&ad, &bul, &speed}, 1},        // more targets beat harder hits
        {{&bul, &trained, &fresh}, 2},   // a skill not yet known comes first
        {{&trained, &bul, &empty}, 0},
        {{&empty, &empty, &empty}, 0},   // all alike: the first
    };
    for (const Case& c : cases) EXPECT_EQ(Autoplay::pickCard(c.offer), c.pick);
}

}  // namespace

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

TEST(AutoplayHeadless, WithoutATimeLimitTheGameEndsAtGameOverWithTheDump) {
    // The process id keeps test runs that overlap from sharing a folder.
    const fs::path dir = fs::temp_directory_path() / ("hordeline-autoplay-" + std::to_string(::getpid()));
    copyHardHittingAssets(dir);

    // The timeout only guards the test run against a game that never ends.
    const std::string cmd = "timeout 600 " + std::string(HORDELINE_BINARY) + " --headless --autoplay --seed 4 --assets " +
                            (dir / "assets").string() + " --data-dir " + (dir / "data").string() + " --dump " +
                            (dir / "end.json").string() + " > " + (dir / "out.txt").string();
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    // `timeout` exits with 124 when it has to end the command, so a 0 also shows that the game
    // stopped by itself.
    EXPECT_EQ(WEXITSTATUS(status), 0);

    std::ifstream in(dir / "end.json");
    ASSERT_TRUE(in) << "no dump at exit";
    const json end = json::parse(in);
    // The last blow may take more than was left, so the value can be below 0.
    EXPECT_LE(end["run"]["hero"]["hp"].get<double>(), 0);
    EXPECT_TRUE(end["ui"]["InGameManager.gameOverPanel"]["active"].get<bool>());
    EXPECT_GT(end["run"]["score"]["time"].get<double>(), 0);

    std::ifstream out(dir / "out.txt");
    std::string line, summary;
    while (std::getline(out, line))
        if (line.rfind("autoplay: ", 0) == 0) summary = line;
    // The loop keeps the last line that starts with "autoplay: ". If there was none, `summary` is
    // empty and this check fails.
    EXPECT_NE(summary.find(" over"), std::string::npos) << summary;
    // With an error code remove_all does not throw, so trouble in cleaning up cannot fail a test
    // that has passed.
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace

namespace {

TEST(Autoplay, LevelsTheSkillsItCarriesAndTakesNewOnesOnlyWhileItCarriesFew) {
    using N = UpgradeSkillData::Name;
    using A = AutoSkillData::Name;
    UpgradeSkillData bul = upgrade(N::BulNumUp), hp = upgrade(N::HpUp);
    // All three offered cards have level 1. What the hero has reached comes from the list of
    // carried skills: with Meteor at 2 and Chain at 5 the Meteor card is expected, although both
    // cards look alike.
    AutoSkillData chain = automatic(1), meteor = automatic(1), slash = automatic(1);
    chain.name = A::Chain;
    meteor.name = A::Meteor;
    slash.name = A::Slash;
    // Builds the carried list from pairs of name and level, the two fields in which these cases
    // differ.
    auto carried = [](std::initializer_list<std::pair<A, int>> skills) {
        std::vector<AutoSkillData> out;
        for (auto [name, level] : skills) {
            AutoSkillData a = automatic(level);
            a.name = name;
            out.push_back(a);
        }
        return out;
    };
    struct Case {
        const char* label;
        std::vector<SkillData*> offer;
        std::vector<AutoSkillData> owned;
        int pick;
    };
    // The last two cases differ in one card. With four skills carried, a new Slash loses to
    // BulNumUp, but when only HpUp cards stand beside it, Slash is still taken.
    const Case cases[] = {
        {"a new skill beats a level while it carries few", {&chain, &meteor, &bul}, carried({{A::Meteor, 3}}), 0},
        {"the lower level of two carried", {&chain, &meteor, &bul}, carried({{A::Meteor, 2}, {A::Chain, 5}}), 1},
        {"a level beats more targets", {&bul, &chain, &hp}, carried({{A::Chain, 6}}), 1},
        {"with four carried a fifth loses to stat cards", {&slash, &hp, &bul},
         carried({{A::Chain, 2}, {A::Meteor, 2}, {A::Aura, 2}, {A::Sting, 2}}), 2},
        {"but beats nothing else to take", {&slash, &hp, &hp},
         carried({{A::Chain, 2}, {A::Meteor, 2}, {A::Aura, 2}, {A::Sting, 2}}), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Autoplay::pickCard(c.offer, c.owned), c.pick) << c.label;
}

}  // namespace

namespace {

TEST(Autoplay, RerollsAPoorOfferWhenTheDrawLeftBetterOutAndSkipsOneOfRestCards) {
    // Hides the function of the same name from earlier in the file and builds the same kind of
    // card.
    const auto upgrade = [](UpgradeSkillData::Name n) {
        UpgradeSkillData u;
        u.name = n;
        u.type = SkillData::Type::UpgradeSkill;
        return u;
    };
    UpgradeSkillData exp = upgrade(UpgradeSkillData::Name::ExpUp), pierce = upgrade(UpgradeSkillData::Name::PenetrateUp),
                     rest = upgrade(UpgradeSkillData::Name::Empty), multi = upgrade(UpgradeSkillData::Name::BulNumUp),
                     might = upgrade(UpgradeSkillData::Name::AdUp);
    using Move = Autoplay::OfferMove;
    const struct {
        const char* label;
        // `undrawn` holds the cards the draw could have offered but did not; a reroll is worth its
        // cost only if something better is among them.
        std::vector<SkillData*> offer, undrawn;
        int rerolls, skips;
        Move move;
    } cases[] = {
        {"a card worth taking", {&exp, &might, &pierce}, {&multi}, 1, 1, Move::Pick},
        {"a poor offer, a better card left out", {&exp, &pierce, &rest}, {&multi}, 1, 0, Move::Reroll},
        {"a poor offer, nothing better left out", {&exp, &pierce}, {&exp}, 1, 0, Move::Pick},
        {"a poor offer, no reroll left", {&exp, &pierce}, {&multi}, 0, 1, Move::Pick},
        {"rest cards only: nothing else to draw", {&rest, &rest, &rest}, {}, 2, 1, Move::Skip},
        {"rest cards only, no skip left", {&rest, &rest, &rest}, {}, 2, 0, Move::Pick},
    };
    for (const auto& c : cases) EXPECT_EQ(Autoplay::judgeOffer(c.offer, c.undrawn, {}, c.rerolls, c.skips), c.move) << c.label;
}

}  // namespace
