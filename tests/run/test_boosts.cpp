// The lasting upgrades and mastery at a run's start: a fresh save's run is the authored one to
// the bit; bought levels and mastery raise the run's copy of the record, never the table.
#include <gtest/gtest.h>

#include <cstring>

#include "data/Progress.h"
#include "RunTestScene.h"

using runtest::RunTestScene;

namespace {

// The number of prices is the number of levels that can be bought, so each upgrade made here has
// five.
UpgradeData upgrade(Boost::Kind kind, float step) {
    UpgradeData u;
    u.name = kind;
    u.step = step;
    u.prices = {1, 2, 3, 4, 5};
    return u;
}

MasteryData mastery(HeroData::Name hero, Boost::Kind kind, float step, int maxLevel) {
    MasteryData m;
    m.name = hero;
    m.kind = kind;
    m.step = step;
    m.maxLevel = maxLevel;
    return m;
}

// Compares the floats by their bits, which is stricter than ==: a -0 in place of 0 counts as a
// change, and a NaN matches itself. `memcpy` is the defined way to read a float's bits.
bool sameBits(const HeroData& a, const HeroData& b) {
    auto bits = [](float x) {
        std::uint32_t u;
        std::memcpy(&u, &x, sizeof u);
        return u;
    };
    return bits(a.hp) == bits(b.hp) && bits(a.ad) == bits(b.ad) && bits(a.speed) == bits(b.speed) &&
           bits(a.reload) == bits(b.reload) && a.bulNum == b.bulNum && a.penetrate == b.penetrate &&
           bits(a.addictiveExp) == bits(b.addictiveExp) && bits(a.armor) == bits(b.armor);
}

// Each step is the gain for one level, so two levels of maxHp give 2 x 0.1 = 0.2. Attack is raised
// by both the shop and the warrior's mastery, which lets a test see how the two combine.
void shop(DB& db) {
    db.upgradeDatas = {upgrade(Boost::Kind::maxHp, 0.1f),       upgrade(Boost::Kind::attack, 0.05f),
                       upgrade(Boost::Kind::moveSpeed, 0.02f),  upgrade(Boost::Kind::attackSpeed, 0.04f),
                       upgrade(Boost::Kind::expGain, 0.1f),     upgrade(Boost::Kind::goldGain, 0.5f),
                       upgrade(Boost::Kind::skillCharge, 0.1f), upgrade(Boost::Kind::healing, 0.25f),
                       upgrade(Boost::Kind::revival, 1)};
    db.masteryDatas = {mastery(HeroData::Name::Warrior, Boost::Kind::attack, 0.1f, 3)};
}

}  // namespace

TEST(Boosts, AFreshSaveRunsTheAuthoredRecordToTheBit) {
    // The upgrades are on sale but none is bought, so this checks that level zero leaves each
    // value exactly as it was, not merely close.
    RunTestScene s(shop);
    s.startRun();
    EXPECT_TRUE(sameBits(s.ig->pc->curHd, s.db->heroDatas[0]));
    EXPECT_EQ(s.ig->boosts.goldRate, 1);
    EXPECT_EQ(s.ig->boosts.healRate, 1);
    EXPECT_EQ(s.ig->boosts.revivals, 0);
    EXPECT_EQ(s.ig->uqd.cool, s.db->uniqueSkillDatas[0].cool);
    s.ig->getGold(3);
    EXPECT_EQ(s.ig->obtainGold, 3);
}

TEST(Boosts, LevelsAndMasteryRaiseTheRunsCopyOnly) {
    RunTestScene s(shop);
    auto& levels = s.db->progress->levels;
    for (int& l : levels) l = 2;
    s.db->userData->heroSavers = {{HeroData::Name::Warrior, 4500}};   // mastery 4, held to its top of 3
    // A copy, taken before the run starts, so that a change to the table would show up against it.
    const HeroData authored = s.db->heroDatas[0];
    s.startRun();
    const HeroData& run = s.ig->pc->curHd;
    EXPECT_FLOAT_EQ(run.hp, authored.hp * 1.2f);
    // The two sources are added before multiplying: 10 x (1 + 0.1 + 0.3) = 14. Multiplying them
    // one after the other would give 10 x 1.1 x 1.3 = 14.3.
    EXPECT_FLOAT_EQ(run.ad, authored.ad * (1 + 0.1f + 0.3f)) << "two shop levels and three of mastery";
    EXPECT_FLOAT_EQ(run.speed, authored.speed * 1.04f);
    // Attack speed shortens the reload time instead of raising a number: 1 x (1 - 2 x 0.04) =
    // 0.92.
    EXPECT_FLOAT_EQ(run.reload, authored.reload * (1 - 0.08f));
    EXPECT_EQ(run.bulNum, authored.bulNum);
    // Experience gain is itself a rate, so 2 x 0.1 is added to it and not multiplied in.
    EXPECT_FLOAT_EQ(run.addictiveExp, authored.addictiveExp + 0.2f);
    EXPECT_FLOAT_EQ(s.ig->uqd.cool, s.db->uniqueSkillDatas[0].cool * 0.8f) << "the run's copy of the unique skill";
    EXPECT_FLOAT_EQ(s.db->uniqueSkillDatas[0].cool, 30);
    EXPECT_FLOAT_EQ(s.ig->boosts.healRate, 1.5f);
    EXPECT_EQ(s.ig->boosts.revivals, 2);
    EXPECT_TRUE(sameBits(s.db->heroDatas[0], authored)) << "the table stays as authored";
    // Uncapped, 50 levels would give 50 x 0.1 = 5; the five prices hold it to 5 x 0.1 = 0.5. The
    // stored level may thus be higher than the table allows, and readers must cap it.
    levels[static_cast<std::size_t>(Boost::Kind::maxHp)] = 50;   // stored when the table had more levels
    EXPECT_FLOAT_EQ(BoostAmounts::of(*s.db, HeroData::Name::Warrior).of(Boost::Kind::maxHp), 0.5f) << "held to 5 levels";
    EXPECT_FLOAT_EQ(s.ig->pc->maxHd.hp, run.hp) << "full hit points are the raised ones";
    s.ig->getGold(2);
    EXPECT_FLOAT_EQ(s.ig->obtainGold, 4) << "gold x (1 + 2 x 0.5)";
}

TEST(Boosts, RaisedGoldIsPaidInWholeCoins) {
    RunTestScene s(shop);
    s.startRun();
    s.ig->boosts.goldRate = 1.5f;
    // Each kill is worth 1.5. The first pays 1 and keeps 0.5, the second pays 2 out of 2.0, the
    // third pays 1 and keeps 0.5, and the fourth pays 2 again, so over time nothing is lost to
    // rounding.
    const float paid[] = {1, 3, 4, 6};   // 1.5, 3, 4.5, 6: the half coin waits for the next kill
    for (float total : paid) {
        s.ig->getGold(1);
        EXPECT_EQ(s.ig->obtainGold, total);
    }
    s.ig->GameStart(0, s.db->heroDatas.front());
    // Starting a run works out the boosts again from the save, so the rate set by hand has to be
    // set once more.
    s.ig->boosts.goldRate = 1.5f;
    s.ig->getGold(1);
    EXPECT_EQ(s.ig->obtainGold, 1) << "a new run starts with no part of a coin";
}

TEST(Boosts, MasteryIsOneLevelAThousandProficiency) {
    const MasteryData m = mastery(HeroData::Name::Warrior, Boost::Kind::attack, 0.1f, 5);
    // Part of a thousand does not count: 2999.5 is still level 2. The result is held between 0 and
    // the top level, so 1e9 gives 5, not a million, and -5 gives 0.
    const std::pair<float, int> cases[] = {{0, 0}, {999, 0}, {1000, 1}, {2999.5f, 2}, {3000, 3}, {1e9f, 5}, {-5, 0}};
    for (auto [proficiency, level] : cases) EXPECT_EQ(m.levelOf(proficiency), level) << proficiency;
}

TEST(Boosts, ARevivalCatchesAFallOncePerLevel) {
    RunTestScene s(shop);
    // One level with a step of 1 makes one revival for the run.
    s.db->progress->levels[static_cast<std::size_t>(Boost::Kind::revival)] = 1;
    s.startRun();
    s.advance(3);
    UnitData blow;
    blow.ad = 1e6f;
    auto fall = [&] {
        s.advance(0.5);   // past the hero's short shield after a hit
        s.ig->pc->getDamage(blow);
    };
    fall();
    EXPECT_FALSE(s.ig->gameOverPanel->activeSelf()) << "the first fall is caught";
    // Counted from the full hit points of the run, so with 100 the hero stands up with 25, however
    // large the blow was.
    EXPECT_FLOAT_EQ(s.ig->pc->curHd.hp, s.ig->pc->maxHd.hp / 4) << "up at a quarter of the hit points";
    fall();
    EXPECT_TRUE(s.ig->gameOverPanel->activeSelf()) << "the second ends the run";
}
