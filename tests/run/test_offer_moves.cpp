// The level-up offer's reroll and skip: their counts per run, what each does to the offer and the
// run, and their buttons and keys.
#include <gtest/gtest.h>

#include <set>

#include "data/Progress.h"
#include "data/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "RunTestScene.h"
#include "scene/run/OfferButtons.h"
#include "scene/run/RunDump.h"

using runtest::RunTestScene;

namespace {

// Three prices mean three levels can be bought, and a step of 1 makes each of them worth one more
// reroll or skip.
UpgradeData countUpgrade(Boost::Kind kind) {
    UpgradeData u;
    u.name = kind;
    u.step = 1;
    u.prices = {1, 2, 3};
    return u;
}

/// The shop sells the two counts; `rerolls` and `skips` levels of them are bought.
std::function<void(DB&)> bought(int rerolls, int skips) {
    // Captures by value, because the returned function runs after this call has ended. It replaces
    // the whole shop table, so no other upgrade can alter the run, and it writes the bought levels
    // at the index given by each kind's enum value.
    return [=](DB& db) {
        db.upgradeDatas = {countUpgrade(Boost::Kind::rerolls), countUpgrade(Boost::Kind::skips)};
        db.progress->levels[static_cast<std::size_t>(Boost::Kind::rerolls)] = rerolls;
        db.progress->levels[static_cast<std::size_t>(Boost::Kind::skips)] = skips;
    };
}

/// A run with its first offer open.
void openOffer(RunTestScene& s) {
    s.startRun();
    // Giving exactly maxExp fills the bar from empty. The offer opens about a second later, hence
    // the 1.05 s step before the check.
    s.ig->getExp(s.ig->maxExp);
    s.advance(1.05);
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_TRUE(s.ig->isOfferOpen());
}

// Cards are compared by address, not by content. A card offered twice would collapse into one
// entry, so a size of 3 proves three different cards.
std::set<const SkillData*> onOffer(const RunTestScene& s) {
    return {s.ig->offeredSkills().begin(), s.ig->offeredSkills().end()};
}

// The component sits on the card pool's own object and is dereferenced unchecked, so the scene
// must have built it.
OfferButtons& buttons(RunTestScene& s) { return *s.ig->cardPool->getComponent<OfferButtons>(); }

}  // namespace

TEST(OfferCounts, AFreshSaveHasOneRerollAndNoSkipAndTheShopAddsToThem) {
    // Rerolls are the free one plus the levels, skips are the levels alone, both capped at three
    // levels: 2 levels give 1 + 2 = 3 rerolls, and 9 levels give 1 + 3 = 4 rerolls and 3 skips.
    const struct {
        int rerollLevels, skipLevels, rerolls, skips;
    } cases[] = {{0, 0, RunBoosts::kFreeRerolls, 0}, {2, 0, 3, 0}, {0, 3, 1, 3}, {3, 1, 4, 1}, {9, 9, 4, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rerollLevels << " " << c.skipLevels);
        RunTestScene s(bought(c.rerollLevels, c.skipLevels));
        s.startRun();
        EXPECT_EQ(s.ig->boosts.rerolls, c.rerolls) << "levels past the table's three count as three";
        EXPECT_EQ(s.ig->boosts.skips, c.skips);
    }
    EXPECT_EQ(RunBoosts::kFreeRerolls, 1);
}

TEST(OfferCounts, ANewRunRestoresTheCounts) {
    RunTestScene s(bought(1, 1));
    openOffer(s);
    // One free reroll and one bought make two. The skip has to come last, since it closes the
    // offer that the rerolls need.
    ASSERT_TRUE(s.ig->reroll());
    ASSERT_TRUE(s.ig->reroll());
    ASSERT_TRUE(s.ig->skip());
    EXPECT_EQ(s.ig->boosts.rerolls, 0);
    EXPECT_EQ(s.ig->boosts.skips, 0);
    // Restarts in the same scene, so the counts come back from the bought levels and the three
    // presses recorded above must be gone.
    s.ig->GameStart(0, s.db->heroDatas.front());
    EXPECT_EQ(s.ig->boosts.rerolls, 2);
    EXPECT_EQ(s.ig->boosts.skips, 1);
    EXPECT_TRUE(s.ig->offerPresses().empty()) << "the dump's presses are the new run's";
}

TEST(Reroll, DrawsThreeDifferentCardsNotShownBeforeAndUsesOne) {
    // Five real candidates: a reroll shows the two the offer left out and one of the three it showed.
    RunTestScene s(bought(3, 0));
    openOffer(s);
    // Four rounds use up everything: the free reroll and the three bought ones.
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        const std::set<const SkillData*> before = onOffer(s);
        const int left = s.ig->boosts.rerolls;
        ASSERT_TRUE(s.ig->reroll());
        EXPECT_EQ(s.ig->boosts.rerolls, left - 1);
        ASSERT_EQ(s.ig->offeredSkills().size(), 3u);
        const std::set<const SkillData*> after = onOffer(s);
        EXPECT_EQ(after.size(), 3u) << "three different cards";
        // With five candidates and three on show, two are unseen. They fill two places of the new
        // offer, so 3 - 2 = 1 card has to come from the old one.
        int repeated = 0;
        for (const SkillData* c : after) repeated += before.count(c) ? 1 : 0;
        EXPECT_EQ(repeated, 1) << "only what the left-out two cannot fill comes back";
        // The type is tested before the cast, because only an upgrade card has a name that can be
        // Empty.
        for (const SkillData* c : after)
            EXPECT_FALSE(c->type == SkillData::Type::UpgradeSkill &&
                         static_cast<const UpgradeSkillData*>(c)->name == UpgradeSkillData::Name::Empty)
                << "no rest card while real ones are left";
        EXPECT_TRUE(s.ig->isOfferOpen());
        EXPECT_TRUE(InGameManager::isStop) << "the run stays paused as the offer has it";
        EXPECT_EQ(s.ig->level, 0) << "a reroll is no pick";
    }
    // The new cards are the ones a pick takes.
    const SkillData* first = s.ig->offeredSkills()[0];
    // The pick adds its skill to one of two lists, by type. Names are compared rather than
    // addresses, as the run holds its own copy of the row.
    s.ig->sellectCard(0);
    EXPECT_EQ(s.ig->level, 1);
    if (first->type == SkillData::Type::AutoSkill) {
        ASSERT_EQ(s.ig->asd.size(), 1u);
        EXPECT_EQ(s.ig->asd[0].name, static_cast<const AutoSkillData*>(first)->name);
    } else {
        ASSERT_EQ(s.ig->usd.size(), 1u);
        EXPECT_EQ(s.ig->usd[0].name, static_cast<const UpgradeSkillData*>(first)->name);
    }
}

TEST(Reroll, TheOffersRulesHoldWhenFewCandidatesAreLeft) {
    // Two real candidates left: every draw shows both and one rest card, however often it is redrawn.
    RunTestScene s(bought(3, 0));
    s.startRun();
    // The comma keeps both steps in the loop body: add a copy, then raise that copy to its top
    // level. A skill at its top level is no longer a candidate.
    for (AutoSkillData& a : s.db->autoSkillDatas) s.ig->asd.push_back(a.clone()), s.ig->asd.back().level = a.maxLevel;
    s.ig->usd.push_back(s.db->upgradeSkillDatas[0].clone());
    s.ig->usd.back().level = s.ig->usd.back().maxLevel;
    // The experience comes after the lists are filled, so the first draw already sees the maxed
    // skills.
    s.ig->getExp(s.ig->maxExp);
    s.advance(1.05);
    ASSERT_TRUE(s.ig->isOfferOpen());
    for (int n = 0; n < 4; ++n) {
        // The cast below needs no type test: every automatic skill is at its top level, so only
        // upgrade cards can be on offer.
        int rests = 0;
        for (const SkillData* c : s.ig->offeredSkills())
            rests += static_cast<const UpgradeSkillData*>(c)->name == UpgradeSkillData::Name::Empty;
        EXPECT_EQ(rests, 1) << n;
        // Both real candidates are on show, so the draw left none out.
        EXPECT_TRUE(s.ig->undrawnSkills().empty());
        // Four offers are checked with three rerolls between them; the last round only looks.
        if (n < 3) {
            ASSERT_TRUE(s.ig->reroll());
        }
    }
}

TEST(Reroll, RefusesAtZeroAndWithoutAnOpenOffer) {
    RunTestScene s;   // the one free reroll
    s.startRun();
    EXPECT_FALSE(s.ig->reroll()) << "no offer open";
    EXPECT_EQ(s.ig->boosts.rerolls, 1);
    s.ig->getExp(s.ig->maxExp);
    s.advance(1.05);
    ASSERT_TRUE(s.ig->reroll());
    // A copy of the list, so that the refused reroll can be compared with what was on show before
    // it.
    const std::vector<SkillData*> shown = s.ig->offeredSkills();
    EXPECT_FALSE(s.ig->reroll());
    EXPECT_EQ(s.ig->offeredSkills(), shown) << "the offer stays as it is";
    EXPECT_EQ(s.ig->boosts.rerolls, 0);
    s.ig->sellectCard(1);
    EXPECT_FALSE(s.ig->reroll()) << "after the pick, during its spin";
    // Only the reroll that worked is recorded as a press. The three refused ones, before the
    // offer, at zero and after the pick, are counted apart.
    EXPECT_EQ(s.ig->offerPresses().size(), 1u);
    EXPECT_EQ(s.ig->refusedPresses(), 3);
}

TEST(Skip, ResumesWithoutAPickAndPaysGold) {
    RunTestScene s(bought(0, 2));
    s.startRun();
    // Five points beyond the full bar show that a skip carries the surplus over: 25 - 20 leaves 5,
    // while the next level's need rises from 20 to 24.
    s.ig->curExp = 5;
    s.ig->getExp(s.ig->maxExp);   // 25 of 20
    s.advance(1.05);
    ASSERT_TRUE(s.ig->isOfferOpen());
    const float gold = s.ig->obtainGold;
    // Read before the skip, because the skip raises the level and with it the pay. At level 0 it
    // is one times the per-level amount.
    const float pay = s.ig->skipGold();
    EXPECT_FLOAT_EQ(pay, InGameManager::kSkipGoldPerLevel);
    ASSERT_TRUE(s.ig->skip());
    EXPECT_FLOAT_EQ(s.ig->obtainGold, gold + pay);
    EXPECT_EQ(s.ig->boosts.skips, 1);
    EXPECT_TRUE(s.ig->asd.empty());
    EXPECT_TRUE(s.ig->usd.empty()) << "no card taken";
    EXPECT_EQ(s.ig->level, 1) << "the level is reached all the same";
    EXPECT_FLOAT_EQ(s.ig->curExp, 5);
    EXPECT_FLOAT_EQ(s.ig->maxExp, 24);
    EXPECT_FALSE(s.ig->isOfferOpen());
    EXPECT_FALSE(s.ig->cardPool->activeSelf());
    // One skip is still left here, so it is the closed offer that refuses, not the count.
    EXPECT_FALSE(s.ig->skip()) << "one skip an offer";
    EXPECT_EQ(s.ig->boosts.skips, 1);
    // The run is still stopped after 0.95 s and runs again by 1.05 s, which brackets the
    // one-second delay.
    s.advance(0.95);
    EXPECT_TRUE(InGameManager::isStop);
    s.advance(0.1);
    EXPECT_FALSE(InGameManager::isStop) << "resumed a second later, as after a pick";

    // The next skip pays for the higher level, through the gold upgrade.
    s.ig->boosts.goldRate = 1.5f;
    s.ig->getExp(s.ig->maxExp);
    s.advance(1.05);
    ASSERT_TRUE(s.ig->isOfferOpen());
    const float before = s.ig->obtainGold;
    ASSERT_TRUE(s.ig->skip());
    // Leaving level 1 pays 2 x 10 = 20, and the gold rate of 1.5 turns that into 30 for the run.
    EXPECT_FLOAT_EQ(s.ig->obtainGold, before + 2 * InGameManager::kSkipGoldPerLevel * 1.5f);
    ASSERT_EQ(s.ig->offerPresses().size(), 2u);
    EXPECT_TRUE(s.ig->offerPresses()[1].skip);
    // A press records the level before the skip and the pay before the gold rate: 1 and 20, though
    // the run received 30.
    EXPECT_EQ(s.ig->offerPresses()[1].level, 1);
    EXPECT_FLOAT_EQ(s.ig->offerPresses()[1].gold, 2 * InGameManager::kSkipGoldPerLevel);
}

TEST(Skip, RefusesAtZero) {
    RunTestScene s;   // no skip without the upgrade
    openOffer(s);
    EXPECT_FALSE(s.ig->skip());
    EXPECT_TRUE(s.ig->isOfferOpen());
    EXPECT_EQ(s.ig->level, 0);
    EXPECT_FLOAT_EQ(s.ig->obtainGold, 0);
    // Two seconds is longer than the delay after a pick or a skip, so a refused skip that still
    // started the resume would show here.
    s.advance(2);
    EXPECT_TRUE(InGameManager::isStop) << "still waiting for a pick";
}

TEST(OfferButtons, LabelsCountWhatIsLeftAndAButtonAtZeroIsGreyedAndRefuses) {
    RunTestScene s(bought(0, 1));
    // The language is fixed first, since the label texts below are compared word for word.
    s.db->userData->curCountry = TransString::Country::usa;
    openOffer(s);
    OfferButtons& b = buttons(s);
    // Labels, colour and the interactable flag are brought up to date as the scene steps, so one
    // frame has to pass before they are read.
    s.advance(1.0 / 60);
    EXPECT_EQ(b.reroll.label->text, "Reroll (1)");
    EXPECT_EQ(b.skip.label->text, "Skip: +10 gold (1)");
    EXPECT_TRUE(b.reroll.button->interactable);

    b.reroll.button->click();
    s.advance(1.0 / 60);
    EXPECT_EQ(s.ig->boosts.rerolls, 0);
    EXPECT_EQ(b.reroll.label->text, "Reroll (0)");
    EXPECT_FALSE(b.reroll.button->interactable);
    EXPECT_EQ(b.reroll.plate->color, b.spent);
    const std::vector<SkillData*> shown = s.ig->offeredSkills();
    b.reroll.button->click();
    EXPECT_EQ(s.ig->offeredSkills(), shown);

    s.db->userData->curCountry = TransString::Country::japan;
    s.advance(1.0 / 60);
    EXPECT_EQ(b.reroll.label->text, "引き直し (0)") << "the label follows the language";
    // The click acts at once: the offer is closed and the level raised with no step in between.
    b.skip.button->click();
    EXPECT_FALSE(s.ig->isOfferOpen());
    EXPECT_EQ(s.ig->level, 1);
}

TEST(OfferButtons, ATapOnEachPressesIt) {
    RunTestScene s(bought(0, 1));
    openOffer(s);
    auto tap = [&](const engine::Button& b) {
        engine::Vector2 c[4];
        b.gameObject().getComponent<engine::UIRect>()->worldCorners(c);
        // Corners 0 and 2 lie opposite each other, so their average is the middle of the button.
        const engine::Vector2 at{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
        // Press and release each get a frame of their own, so that the scene sees both.
        s.input.pointerDown(at);
        s.advance(1.0 / 60);
        s.input.pointerUp(at);
        s.advance(1.0 / 60);
    };
    const OfferButtons& b = buttons(s);
    tap(*b.reroll.button);
    EXPECT_EQ(s.ig->boosts.rerolls, 0);
    EXPECT_TRUE(s.ig->isOfferOpen());
    EXPECT_EQ(s.ig->level, 0) << "no card under the button was picked";
    tap(*b.skip.button);
    EXPECT_EQ(s.ig->boosts.skips, 0);
    EXPECT_FALSE(s.ig->isOfferOpen());
    EXPECT_EQ(s.ig->level, 1);
}

TEST(OfferButtons, TheBoundKeysRerollAndSkip) {
    RunTestScene s(bought(0, 1));
    openOffer(s);
    auto press = [&](engine::Key k) {
        s.input.keyDown(k);
        s.advance(1.0 / 60);
        s.input.keyUp(k);
        s.advance(1.0 / 60);
    };
    // The reference is taken before the key is rebound, yet the lookups below find the new key,
    // because each reads the settings at the time of the press.
    const Settings& keys = currentSettings();
    ASSERT_TRUE(s.db->settings.bind(Settings::Action::Reroll, engine::Key::F));   // a key of the player's own
    press(engine::Key::R);
    EXPECT_EQ(s.ig->boosts.rerolls, 1) << "the default no longer rerolls";
    press(keys.key(Settings::Action::Reroll));
    EXPECT_EQ(s.ig->boosts.rerolls, 0);
    EXPECT_TRUE(s.ig->isOfferOpen());
    press(keys.key(Settings::Action::Skip));
    EXPECT_EQ(s.ig->boosts.skips, 0);
    EXPECT_FALSE(s.ig->isOfferOpen());
    EXPECT_EQ(s.ig->level, 1);
}

TEST(OfferButtons, TheNumberKeysPickTheCardInTheirPlace) {
    for (int card = 0; card < 3; ++card) {
        RunTestScene byKey(bought(0, 0)), byTouch(bought(0, 0));
        openOffer(byKey);
        openOffer(byTouch);
        ASSERT_EQ(byKey.ig->offeredSkills(), byTouch.ig->offeredSkills());
        // Relies on the number keys being consecutive in the enum: card 0 is Num1 and card 2 is
        // Num3.
        const engine::Key key = static_cast<engine::Key>(static_cast<int>(engine::Key::Num1) + card);
        byKey.input.keyDown(key);
        byKey.advance(1.0 / 60);
        byKey.input.keyUp(key);
        byKey.advance(1.0 / 60);
        byTouch.ig->sellectCard(card);
        // Two frames match the press and release frames of the other scene, so both dumps are
        // taken at the same run time.
        byTouch.advance(2.0 / 60);
        EXPECT_FALSE(byKey.ig->isOfferOpen()) << "key " << card + 1;
        EXPECT_EQ(byKey.ig->level, 1);
        EXPECT_EQ(RunDump::build(*byKey.ig)["skills"], RunDump::build(*byTouch.ig)["skills"]) << "key " << card + 1;
    }
}

TEST(OfferDump, HoldsTheCountsAndWhatEachPressDid) {
    RunTestScene s(bought(0, 1));
    openOffer(s);
    ASSERT_TRUE(s.ig->reroll());
    // Kept before the skip closes the offer, to be compared with the cards stored in the reroll's
    // own record.
    const nlohmann::json drawn = RunDump::build(*s.ig)["cards"];   // the offer the reroll drew
    ASSERT_EQ(drawn.size(), 3u);
    // The single free reroll is spent, so this one raises the refused count to 1 and adds no entry
    // to the presses.
    EXPECT_FALSE(s.ig->reroll());
    ASSERT_TRUE(s.ig->skip());
    const nlohmann::json offer = RunDump::build(*s.ig)["offer"];
    EXPECT_EQ(offer["rerolls"], 0);
    EXPECT_EQ(offer["skips"], 0);
    // The skip has already raised the level to 1, so the next one would pay double, while the
    // recorded press below keeps the single amount it paid at level 0.
    EXPECT_EQ(offer["skipGold"], 2 * InGameManager::kSkipGoldPerLevel) << "what the next skip would pay";
    EXPECT_EQ(offer["refused"], 1);
    ASSERT_EQ(offer["presses"].size(), 2u);
    EXPECT_EQ(offer["presses"][0]["press"], "reroll");
    EXPECT_EQ(offer["presses"][0]["level"], 0);
    EXPECT_EQ(offer["presses"][0]["cards"], drawn);
    EXPECT_EQ(offer["presses"][1]["press"], "skip");
    EXPECT_EQ(offer["presses"][1]["gold"], InGameManager::kSkipGoldPerLevel);
}
