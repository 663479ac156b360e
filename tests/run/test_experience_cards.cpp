// Experience, level-up offers and picks.
#include <gtest/gtest.h>

#include <set>

#include "../support/CaseNames.h"
#include "data/TransText.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "RunTestScene.h"

using runtest::RunTestScene;
using runtest::stat;

namespace {

/// Exactly three upgrades, all with the same changes: every offer shows all three, so picks are
/// predictable whatever card is drawn.
void onlyUpgrades(DB& db, std::shared_ptr<std::vector<StatInSkill>> stats, int level = 1, int maxLevel = 100) {
    db.autoSkillDatas.clear();
    db.autoAniSkillDatas.clear();
    // The rest card comes after the three real upgrades in the table, so cutting it to three drops
    // the rest card as well.
    db.upgradeSkillDatas.resize(3);
    for (auto& u : db.upgradeSkillDatas) {
        // All three records point at the same list of changes, so a later edit through one of them
        // would show in the others.
        u.stats = stats;
        u.level = level;
        u.maxLevel = maxLevel;
    }
}

// Child 0 of a card is its title, 1 its text and 2 its level label. The reference is to the live
// text, which the next showCards writes over.
const std::string& cardText(const RunTestScene& s, int card, int child) {
    return s.ig->cards[static_cast<std::size_t>(card)]->getChild(static_cast<std::size_t>(child))
        .getComponent<engine::Text>()
        ->text;
}

/// The card showing the named upgrade, or -1.
int cardOf(const RunTestScene& s, UpgradeSkillData::Name name) {
    // An offer mixes automatic skills and upgrades, so the type is checked before the cast. Both
    // kinds have a name of their own enum, and casting without the check would read the wrong
    // record.
    const auto& offered = s.ig->offeredSkills();
    for (std::size_t k = 0; k < offered.size(); ++k)
        if (offered[k]->type == SkillData::Type::UpgradeSkill &&
            static_cast<const UpgradeSkillData*>(offered[k])->name == name)
            return static_cast<int>(k);
    return -1;
}

TEST(Experience, ReachingTheRequirementOpensAnOfferOneSecondLater) {
    RunTestScene s;
    s.startRun();
    // One short of the first requirement of 20, so that the gain of 5 goes past it and leaves 4
    // over.
    s.ig->curExp = 19;
    s.ig->getExp(5);
    EXPECT_FLOAT_EQ(s.ig->curExp, 24);
    EXPECT_FALSE(InGameManager::isStop);   // the run goes on during that second
    s.ig->getExp(5);                       // lost: an offer is due
    EXPECT_FLOAT_EQ(s.ig->curExp, 24);
    s.advance(0.9);
    EXPECT_FALSE(s.ig->cardPool->activeSelf());
    // 0.9 and 0.15 make 1.05 s, just past the one second that an offer waits.
    s.advance(0.15);
    EXPECT_TRUE(InGameManager::isStop);
    EXPECT_TRUE(s.ig->cardPool->activeSelf());
    EXPECT_TRUE(s.ig->isOfferOpen());
    s.ig->sellectCard(0);
    // 24 less the 20 spent leaves 4, and the next requirement is 20 x 1.2 = 24, so the bar aims at
    // 4/24. The pick settles the experience at once, before the spin has run.
    EXPECT_FLOAT_EQ(s.ig->curExp, 4);
    EXPECT_FLOAT_EQ(s.ig->maxExp, 24);
    EXPECT_FLOAT_EQ(s.ig->targetExp, 4.0f / 24.0f);
    EXPECT_EQ(s.ig->level, 1);
    s.advance(0.5);
    EXPECT_FALSE(s.ig->cardPool->activeSelf());   // the spin ended and hid the panel
    EXPECT_TRUE(InGameManager::isStop);
    s.advance(0.55);
    EXPECT_FALSE(InGameManager::isStop);          // resumed one second after the pick
}

TEST(Experience, BonusScalesEveryGainAndTheBarEasesToItsTarget) {
    RunTestScene s;
    s.startRun();
    // A bonus of 0.5 turns a gain of 10 into 15, which is 0.75 of the first requirement of 20.
    s.pc->curHd.addictiveExp = 0.5f;
    s.ig->getExp(10);
    EXPECT_FLOAT_EQ(s.ig->curExp, 15);
    EXPECT_FLOAT_EQ(s.ig->targetExp, 0.75f);
    // Emptied so that the gap is the full 0.75, of which one frame covers a tenth: 0.075. After
    // two seconds of frames the remaining gap is too small to matter.
    s.ig->expBar->setFillAmount(0);
    s.advance(1.0 / 60);
    EXPECT_NEAR(s.ig->expBar->fillAmount(), 0.075f, 1e-5f);   // a tenth of the gap per frame
    s.advance(2);
    EXPECT_NEAR(s.ig->expBar->fillAmount(), 0.75f, 0.01f);
}

TEST(Experience, RequirementGrowsByAFifthPerPickInSinglePrecision) {
    // The upgrades change no stat, so a pick moves nothing but the level and the experience.
    RunTestScene s([](DB& db) { onlyUpgrades(db, runtest::stats({})); });
    s.startRun();
    float expected = 20;
    for (int level = 0; level < 4; ++level) {
        s.ig->getExp(s.ig->maxExp);
        s.advance(1.05);
        ASSERT_TRUE(s.ig->isOfferOpen());
        s.ig->sellectCard(1);
        // Multiplied one step at a time in float, as 20, 24, 28.8, 34.56 and 41.472, so that
        // rounding builds up the way it does in the run.
        expected = expected * 1.2f;
        EXPECT_FLOAT_EQ(s.ig->maxExp, expected);
        EXPECT_FLOAT_EQ(s.ig->curExp, 0);
        // The run has to resume before the next gain, because experience gained while an offer is
        // due or open is lost.
        s.advance(1.05);
    }
    EXPECT_EQ(s.ig->level, 4);
}

TEST(Experience, LeftoverThatStillFillsTheBarOpensTheNextOfferAfterTheRunResumes) {
    RunTestScene s([](DB& db) { onlyUpgrades(db, runtest::stats({})); });
    s.startRun();
    s.ig->curExp = 19;
    s.ig->getExp(40);   // 59: enough for 20 and then 24 more
    s.advance(1.05);
    s.ig->sellectCard(2);
    EXPECT_FLOAT_EQ(s.ig->curExp, 39);
    EXPECT_FLOAT_EQ(s.ig->maxExp, 24);
    // Long enough for the run to resume one second after the pick, but too short for the second
    // that the next offer waits.
    s.advance(1.02);
    EXPECT_FALSE(InGameManager::isStop);          // resumed ...
    EXPECT_FALSE(s.ig->isOfferOpen());
    s.advance(1.0);
    EXPECT_TRUE(s.ig->isOfferOpen());             // ... and a second later the next offer
    EXPECT_TRUE(InGameManager::isStop);
    s.ig->sellectCard(0);
    // 39 less 24 leaves 15, which is below the next requirement of 28.8, so no third offer follows
    // and gains count again.
    EXPECT_FLOAT_EQ(s.ig->curExp, 15);
    EXPECT_EQ(s.ig->level, 2);
    s.advance(1.05);
    s.ig->getExp(1);                              // gains count again
    EXPECT_FLOAT_EQ(s.ig->curExp, 16);
}

TEST(Cards, OneOfferOnePickAndNoPickWithoutAnOffer) {
    RunTestScene s([](DB& db) { onlyUpgrades(db, runtest::stats({stat(StatData::Name::ad, 0.5f)})); });
    s.startRun();
    s.ig->sellectCard(0);   // nothing on offer: no level, no change
    EXPECT_EQ(s.ig->level, 0);
    EXPECT_FLOAT_EQ(s.pc->curHd.ad, 10);
    s.ig->getExp(20);
    s.advance(1.05);
    s.ig->sellectCard(0);
    s.ig->sellectCard(1);   // a second press during the spin
    EXPECT_EQ(s.ig->level, 1);
    // 10 raised by half is 15. A second press that counted would have raised it further and added
    // a level.
    EXPECT_FLOAT_EQ(s.pc->curHd.ad, 15);
    EXPECT_FLOAT_EQ(s.ig->curExp, 0);
}

TEST(Cards, TheHiddenOfferOfTheStartCannotBePicked) {
    RunTestScene s;
    // Calls GameStart directly and lets the start sequence play out. That sequence draws three
    // skills without opening an offer, so a filled list alone must not be enough for a pick.
    s.ig->GameStart(0, s.db->heroDatas.front());
    s.advance(2.0);   // the start sequence has drawn its hidden offer
    EXPECT_EQ(s.ig->offeredSkills().size(), 3u);
    s.ig->sellectCard(0);
    EXPECT_EQ(s.ig->level, 0);
}

TEST(Cards, ThreeDifferentRecordsEveryTime) {
    RunTestScene s;
    s.startRun();
    for (int i = 0; i < 40; ++i) {
        s.ig->showCards();
        const auto& offered = s.ig->offeredSkills();
        ASSERT_EQ(offered.size(), 3u);
        // A set of addresses: the same record offered twice would leave fewer than three entries.
        std::set<const SkillData*> distinct(offered.begin(), offered.end());
        EXPECT_EQ(distinct.size(), 3u);
    }
}

TEST(Cards, RestCardsOnlyFillAnOfferTheOtherCandidatesCannot) {
    // Five real candidates (two automatic skills, three upgrades) and the rest card; the first
    // `spent` of them are taken to their top level, so they leave the draw.
    const struct {
        int spent;
        std::size_t rests;
    } cases[] = {{0, 0}, {2, 0}, {3, 1}, {4, 2}, {5, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spent);
        RunTestScene s;
        s.startRun();
        int left = c.spent;
        // The count runs on through both loops, so with 3 spent the two automatic skills go first
        // and then one upgrade. Levels are set on the pushed clones and the authored records stay
        // as they were.
        for (AutoSkillData& a : s.db->autoSkillDatas)
            if (left-- > 0) s.ig->asd.push_back(a.clone()), s.ig->asd.back().level = a.maxLevel;
        // The rest card is passed over before the count is touched, so it does not use up one of
        // the spent.
        for (UpgradeSkillData& u : s.db->upgradeSkillDatas)
            if (u.name != UpgradeSkillData::Name::Empty && left-- > 0)
                s.ig->usd.push_back(u.clone()), s.ig->usd.back().level = u.maxLevel;
        for (int i = 0; i < 30; ++i) {
            s.ig->showCards();
            const auto& offered = s.ig->offeredSkills();
            ASSERT_EQ(offered.size(), 3u);
            std::size_t rests = 0;
            for (const SkillData* k : offered)
                rests += k->type == SkillData::Type::UpgradeSkill &&
                         static_cast<const UpgradeSkillData*>(k)->name == UpgradeSkillData::Name::Empty;
            // Five candidates less those spent are left for three places, and rest cards fill the
            // gap: with 4 spent one is left, so two rests. With 5 spent the same rest record fills
            // all three places.
            EXPECT_EQ(rests, c.rests);
        }
        EXPECT_TRUE(s.ig->cards[2]->activeSelf());
    }
}

/// An evolved form is a chest's to grant: its row is never a card, whether the hero owns its
/// weapon or not, and with nothing else to offer the rest cards fill the offer instead.
TEST(Cards, EvolvedFormsAreNeverOffered) {
    RunTestScene s([](DB& db) {
        for (AutoSkillData& a : db.autoSkillDatas) a.evolved = true;   // both automatic skills
        // Removes the second and third upgrades, leaving one real upgrade and the rest card behind
        // it. With both automatic skills evolved, the rest card has to fill two of the three
        // places.
        db.upgradeSkillDatas.erase(db.upgradeSkillDatas.begin() + 1, db.upgradeSkillDatas.begin() + 3);
    });
    s.startRun();
    for (int i = 0; i < 30; ++i) {
        s.ig->showCards();
        const auto& offered = s.ig->offeredSkills();
        ASSERT_EQ(offered.size(), 3u);
        // The rest card is itself an upgrade record, so an offer without automatic skills is made
        // up of this type alone.
        for (const SkillData* k : offered) EXPECT_EQ(k->type, SkillData::Type::UpgradeSkill);
    }
}

TEST(Cards, NotOwnedShowsLv1AndItsDescription) {
    // Authored at level 4, whatever that level: a skill not owned is "lv1".
    RunTestScene s([](DB& db) { onlyUpgrades(db, runtest::stats({stat(StatData::Name::ad, 0.1f)}), 4); });
    s.startRun();
    s.ig->showCards();
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(cardText(s, k, 2), "lv1");
        // The description is followed directly by the stat line, with the rate of 0.1 written as
        // 10%. The description here has no line break of its own.
        EXPECT_EQ(cardText(s, k, 1), "explain upgradeS0 + 10%\n");
    }
    EXPECT_TRUE(s.ig->cardPool->activeSelf());
}

TEST(Cards, EachTitleIsItsSkillsDisplayNameInTheCurrentLanguage) {
    RunTestScene s([](DB& db) {
        db.upgradeSkillDatas.resize(1);   // two automatic skills and one upgrade: all three on offer
        int n = 0;
        // Gives each record a new TransString, so that no two share a name. The counter goes up
        // after the second language, which keeps both names of a record on the same number.
        auto name = [&n](SkillData& k) {
            k.displayName = std::make_shared<TransString>();
            k.displayName->usa = "Title " + std::to_string(n);
            k.displayName->japan = "Japanese " + std::to_string(n++);
        };
        for (auto& a : db.autoSkillDatas) name(a);
        for (auto& u : db.upgradeSkillDatas) name(u);
    });
    s.startRun();
    // Both languages are tried in one scene, so the title has to be chosen anew at each showCards.
    for (TransString::Country country : {TransString::Country::usa, TransString::Country::japan}) {
        s.db->userData->curCountry = country;
        s.ig->showCards();
        ASSERT_EQ(s.ig->offeredSkills().size(), 3u);
        std::set<std::string> titles;
        for (int k = 0; k < 3; ++k) {
            const SkillData& sk = *s.ig->offeredSkills()[static_cast<std::size_t>(k)];
            const std::string& want = country == TransString::Country::usa ? sk.displayName->usa : sk.displayName->japan;
            EXPECT_EQ(cardText(s, k, 0), want);
            titles.insert(cardText(s, k, 0));
        }
        // Three different titles show that each card got its own skill's name and not one name
        // repeated.
        EXPECT_EQ(titles.size(), 3u);
    }
}

TEST(Cards, AnUpgradesStatChangesShowOneToALine) {
    RunTestScene s([](DB& db) {
        // A rate of 1 is written as 100% and 0.1 as 10%, in the order of the list.
        onlyUpgrades(db, runtest::stats({stat(StatData::Name::number, 1), stat(StatData::Name::adRate, 0.1f)}));
        db.upgradeSkillDatas[0].explain->usa = "Blades.\n";
    });
    s.startRun();
    // The order of the cases matters: the copy pushed for the owned case stays in the hero's list,
    // so the case without it has to come first. Once owned, the card drops the description and
    // keeps the stat lines.
    const struct {
        bool owned;
        const char* text;
    } cases[] = {{false, "Blades.\nS10 + 100%\nS6 + 10%\n"}, {true, "S10 + 100%\nS6 + 10%\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.owned);
        if (c.owned) s.ig->usd.push_back(s.db->upgradeSkillDatas[0].clone());
        s.ig->showCards();
        const int k = cardOf(s, s.db->upgradeSkillDatas[0].name);
        ASSERT_GE(k, 0);
        EXPECT_EQ(cardText(s, k, 1), c.text);
    }
}

TEST(Cards, AutomaticSkillShowsItsStatsWhenOwnedAndItsPicture) {
    RunTestScene s([](DB& db) {
        // With exactly three candidates each offer holds all of them, so the loops below are sure
        // to meet the automatic skills.
        db.upgradeSkillDatas.resize(1);   // the two automatic skills and one upgrade: all three on offer
    });
    s.startRun();
    s.ig->showCards();
    for (int k = 0; k < 3; ++k) {
        const SkillData* sk = s.ig->offeredSkills()[static_cast<std::size_t>(k)];
        if (sk->type != SkillData::Type::AutoSkill) continue;
        EXPECT_EQ(cardText(s, k, 1), "explain auto");
        // The picture is the first child of the card's child 3, not child 3 itself.
        const auto* picture = s.ig->cards[static_cast<std::size_t>(k)]->getChild(3).getChild(0).getComponent<engine::Image>();
        ASSERT_NE(picture->sprite, nullptr);
    }
    AutoSkillData slash = s.db->autoSkillDatas[0].clone();
    slash.level = 2;
    // Owned at level 2, the card shows the level it would reach, lv3, and the stat change in place
    // of the description.
    s.ig->asd.push_back(slash);
    s.ig->showCards();
    for (int k = 0; k < 3; ++k) {
        const SkillData* sk = s.ig->offeredSkills()[static_cast<std::size_t>(k)];
        if (sk->type == SkillData::Type::AutoSkill && static_cast<const AutoSkillData*>(sk)->name == slash.name) {
            EXPECT_EQ(cardText(s, k, 1), "S4 - 10%\n");
            EXPECT_EQ(cardText(s, k, 2), "lv3");
        }
    }
}

// One upgrade's authored and top level, with the label expected at each offer in turn. The length
// of labels is also the number of picks it takes to reach the top.
struct LabelCase {
    const char* label;
    int authoredLevel;
    int maxLevel;
    std::vector<std::string> labels;   // shown at each offer until no longer offered
};
// GoogleTest finds this by its name and prints the label in place of the raw bytes of the case.
void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.label; }

class LabelsTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(LabelsTest, CountOnFromTheAuthoredLevelToMax) {
    const LabelCase c = GetParam();
    RunTestScene s([&](DB& db) {
        onlyUpgrades(db, runtest::stats({}));
        // Just the first record gets the levels of the case. The other two keep a top of 100, so
        // they stay in the draw after this one has left it.
        db.upgradeSkillDatas[0].level = c.authoredLevel;
        db.upgradeSkillDatas[0].maxLevel = c.maxLevel;
    });
    s.startRun();
    for (const std::string& label : c.labels) {
        s.ig->getExp(s.ig->maxExp);
        s.advance(1.05);
        const int k = cardOf(s, UpgradeSkillData::Name::AdUp);
        // While it is below its top, the upgrade is one of three candidates for three places, so
        // it has to be on offer.
        ASSERT_GE(k, 0);
        EXPECT_EQ(cardText(s, k, 2), label);
        s.ig->sellectCard(k);
        s.advance(1.05);
    }
    // Reached its top: never offered again.
    for (int i = 0; i < 10; ++i) {
        s.ig->showCards();
        EXPECT_EQ(cardOf(s, UpgradeSkillData::Name::AdUp), -1);
    }
}

// From 0 of 3 the picks lead to 1, 2 and 3: the first label is lv1 as the skill is not owned, then
// lv2, then Max as the next level is the top. From 4 of 5 the first pick already reaches the top,
// so lv1 is the one label shown.
INSTANTIATE_TEST_SUITE_P(Levels, LabelsTest,
                         ::testing::Values(LabelCase{"from 0 of 3", 0, 3, {"lv1", "lv2", "Max"}},
                                           LabelCase{"from 1 of 3", 1, 3, {"lv1", "Max"}},
                                           LabelCase{"from 4 of 5", 4, 5, {"lv1"}}),
                         testsupport::ByLabel());

// A stat before and after one pick of the given rate. The sign goes into the stat table and not
// into the card, since the table decides whether a change adds or takes away.
struct StatCase {
    const char* label;
    StatData::Name stat;
    float rate;
    StatData::Sign tableSign;
    float before;
    float after;
};
void PrintTo(const StatCase& c, std::ostream* os) { *os << c.label; }

class HeroStatTest : public ::testing::TestWithParam<StatCase> {};

// Brings whole-number stats to float, so one comparison serves all cases. A stat not listed reads
// as 0, so a new case needs a line both here and in setHeroStat.
float heroStat(const PlayerController& pc, StatData::Name s) {
    switch (s) {
        case StatData::Name::ad: return pc.curHd.ad;
        case StatData::Name::speed: return pc.curHd.speed;
        case StatData::Name::critical: return pc.curHd.critical;
        case StatData::Name::penetrate: return static_cast<float>(pc.curHd.penetrate);
        case StatData::Name::bulNum: return static_cast<float>(pc.curHd.bulNum);
        case StatData::Name::exp: return pc.curHd.addictiveExp;
        case StatData::Name::reload: return pc.curHd.reload;
        default: return 0;
    }
}

// The whole-number stats drop any fraction of the value given, so a case should start them from a
// whole number.
void setHeroStat(PlayerController& pc, StatData::Name s, float v) {
    switch (s) {
        case StatData::Name::ad: pc.curHd.ad = v; break;
        case StatData::Name::speed: pc.curHd.speed = v; break;
        case StatData::Name::critical: pc.curHd.critical = v; break;
        case StatData::Name::penetrate: pc.curHd.penetrate = static_cast<int>(v); break;
        case StatData::Name::bulNum: pc.curHd.bulNum = static_cast<int>(v); break;
        case StatData::Name::exp: pc.curHd.addictiveExp = v; break;
        case StatData::Name::reload: pc.curHd.reload = v; break;
        default: break;
    }
}

TEST_P(HeroStatTest, AFirstPickAppliesTheStatToTheHero) {
    const StatCase c = GetParam();
    RunTestScene s([&](DB& db) {
        onlyUpgrades(db, runtest::stats({stat(c.stat, c.rate)}));
        // The stat table is indexed by the enum's value, so its rows have to stand in the order of
        // the enum.
        db.statDatas[static_cast<std::size_t>(c.stat)].sign = c.tableSign;
    });
    s.startRun();
    // Set once the run has started and before the pick, so that the change works on a known value.
    setHeroStat(*s.pc, c.stat, c.before);
    s.ig->getExp(20);
    s.advance(1.05);
    s.ig->sellectCard(0);
    EXPECT_FLOAT_EQ(heroStat(*s.pc, c.stat), c.after);
}

// Worked out: ad 10 less a tenth is 9, and penetrate 3 raised by its full value is 6. Half of one
// bullet gives 1.5, cut down to 1. Critical gains the rate times 100, so 0.1 gives 10, and exp
// gains the rate itself; both add even where the table says minus.
INSTANTIATE_TEST_SUITE_P(
    Stats, HeroStatTest,
    ::testing::Values(StatCase{"bulNum plus 1", StatData::Name::bulNum, 1, StatData::Sign::plus, 1, 2},
                      StatCase{"bulNum plus half truncated", StatData::Name::bulNum, 0.5f, StatData::Sign::plus, 1, 1},
                      StatCase{"ad minus a tenth", StatData::Name::ad, 0.1f, StatData::Sign::minus, 10, 9},
                      StatCase{"speed plus half", StatData::Name::speed, 0.5f, StatData::Sign::plus, 2, 3},
                      StatCase{"critical ignores the sign", StatData::Name::critical, 0.1f, StatData::Sign::minus, 0, 10},
                      StatCase{"exp ignores the sign", StatData::Name::exp, 0.25f, StatData::Sign::minus, 0, 0.25f},
                      StatCase{"penetrate plus 1", StatData::Name::penetrate, 1, StatData::Sign::plus, 3, 6},
                      StatCase{"reload has no effect", StatData::Name::reload, 0.5f, StatData::Sign::plus, 1, 1}),
    testsupport::ByLabel());

TEST(Cards, HitPointCardRaisesFullAndCurrentAlikeAndTheBarShowsIt) {
    RunTestScene s([](DB& db) { onlyUpgrades(db, runtest::stats({stat(StatData::Name::hp, 0.2f)})); });
    s.startRun();
    s.pc->maxHd.hp = 100;
    s.pc->curHd.hp = 40;
    ASSERT_NE(s.pc->hpBar, nullptr);
    // A heal of nothing, called because it also brings the bar up to date after the hit points
    // were written directly.
    s.pc->getHp(0);   // the bar shows 40 of 100
    ASSERT_FLOAT_EQ(s.pc->hpBar->fillAmount(), 0.4f);
    s.ig->getExp(20);
    s.advance(1.05);
    s.ig->sellectCard(1);
    // A fifth of the full 100 is 20, and the same 20 goes to both: 120 and 60, so the bar moves
    // from 0.4 to 0.5. Raising the current 40 by its own fifth would have given 48.
    EXPECT_FLOAT_EQ(s.pc->maxHd.hp, 120);
    EXPECT_FLOAT_EQ(s.pc->curHd.hp, 60);
    EXPECT_FLOAT_EQ(s.pc->hpBar->fillAmount(), 0.5f) << "the bar shows the new fraction at once";
    ASSERT_EQ(s.ig->usd.size(), 1u);
    EXPECT_EQ(s.ig->usd[0].level, 2);
    EXPECT_EQ(s.db->upgradeSkillDatas[0].level, 1);   // the authored record keeps its level
}

TEST(Cards, NewAutomaticSkillStartsReadyAndLevelsChangeItsCopyOnly) {
    RunTestScene s([](DB& db) {
        db.upgradeSkillDatas.resize(1);
        db.autoSkillDatas[0].stats = runtest::stats({stat(StatData::Name::cool, 0.5f),
                                                     stat(StatData::Name::number, 1),
                                                     stat(StatData::Name::duration, 1)});
        db.autoSkillDatas[0].duration = 2;
    });
    s.startRun();
    // Finds the card by the address of the authored record, which works on later picks too because
    // an offer points at the table and not at the hero's copy. A failed ASSERT leaves just this
    // lambda, and the test goes on after it.
    auto pickSlash = [&] {
        s.ig->getExp(s.ig->maxExp);
        s.advance(1.05);
        int k = -1;
        for (std::size_t i = 0; i < s.ig->offeredSkills().size(); ++i)
            if (s.ig->offeredSkills()[i] == &s.db->autoSkillDatas[0]) k = static_cast<int>(i);
        ASSERT_GE(k, 0);
        s.ig->sellectCard(k);
        s.advance(1.05);
    };
    pickSlash();
    ASSERT_EQ(s.ig->asd.size(), 1u);
    // It started at its cool-down, so it fired on the first running step after the run resumed.
    EXPECT_LT(s.ig->asd[0].time, 0.1f);
    EXPECT_EQ(s.ig->asd[0].level, 2);
    // The first pick gains the skill with its authored values, and this second one applies the
    // changes once: number goes from 1 to 2 and duration from 2 to 4.
    pickSlash();
    EXPECT_FLOAT_EQ(s.ig->asd[0].cool, 1);       // cool's table sign is minus: 2 x 0.5
    EXPECT_EQ(s.ig->asd[0].number, 2);
    EXPECT_FLOAT_EQ(s.ig->asd[0].duration, 4);
    EXPECT_EQ(s.ig->asd[0].level, 3);
    EXPECT_FLOAT_EQ(s.db->autoSkillDatas[0].cool, 2);
    EXPECT_EQ(s.db->autoSkillDatas[0].number, 1);
}

TEST(Cards, BladeCircleTakenAgainAddsABlade) {
    RunTestScene s([](DB& db) {
        // The list of changes is empty, so the added blade has to come from taking the card again
        // and not from a stat.
        onlyUpgrades(db, runtest::stats({}));
        db.upgradeSkillDatas[0].name = UpgradeSkillData::Name::BladeCircle;
    });
    s.startRun();
    for (int i = 0; i < 2; ++i) {
        s.ig->getExp(s.ig->maxExp);
        s.advance(1.05);
        const int k = cardOf(s, UpgradeSkillData::Name::BladeCircle);
        ASSERT_GE(k, 0);
        s.ig->sellectCard(k);
        s.advance(1.05);
    }
    // The second pick raises the copy already owned and does not add another.
    ASSERT_EQ(s.ig->usd.size(), 1u);
    EXPECT_EQ(s.ig->usd[0].number, 2);
}

TEST(Cards, TheSpinTurnsTheCardOnceAroundAndHidesThePanel) {
    RunTestScene s;
    s.startRun();
    s.ig->getExp(20);
    s.advance(1.05);
    auto& card = s.ig->cards[1]->transform();
    // A copy of the rotation, to compare with while the card's own transform turns.
    const engine::Quaternion start = card.localRotation();
    s.ig->sellectCard(1);
    // The run is stopped during the spin, so the spin has to move on although isStop is set. At
    // 0.1 s it is part of the way round, and by 0.5 s it is back at its start.
    s.advance(0.1);
    EXPECT_NE(card.localRotation(), start);
    s.advance(0.4);
    EXPECT_EQ(card.localRotation(), start);
    EXPECT_FALSE(s.ig->cardPool->activeSelf());
}

}  // namespace
