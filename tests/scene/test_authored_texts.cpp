// The authored texts say what the game does: a card's words against what its pick does to the
// hero, and each stat under one name on the roster and on the cards, in the three languages.
#include <gtest/gtest.h>

#include <functional>

#include "../run/RunTestScene.h"
#include "data/FindByName.h"
#include "data/TransText.h"
#include "engine/ui/Text.h"
#include "menus/OutGameManager.h"
#include "online/OnlineServices.h"
#include "scene/Content.h"
#include "scene/menu/MenuScene.h"

namespace {

// Any country other than usa and japan gives the Korean text. The result refers into `ts`, which
// must outlive it.
const std::string& in(const TransString& ts, TransString::Country c) {
    return c == TransString::Country::usa ? ts.usa : c == TransString::Country::japan ? ts.japan : ts.korea;
}

// The order is that of PickCase::says, as both are read with the same index.
constexpr TransString::Country kCountries[] = {TransString::Country::usa, TransString::Country::japan,
                                               TransString::Country::korea};

/// Offers cards until the upgrade `name` is among them: its card, or -1.
int offerOf(runtest::RunTestScene& s, UpgradeSkillData::Name name) {
    // The bound turns a card that never comes up into -1 instead of an endless loop. On success
    // the offer with the card is still the current one, so the index can go straight to
    // sellectCard.
    for (int tries = 0; tries < 500; ++tries) {
        s.ig->showCards();
        const auto& offered = s.ig->offeredSkills();
        // The type is tested before the cast, since an offer mixes automatic skills and upgrades
        // behind the same base pointer.
        for (std::size_t k = 0; k < offered.size(); ++k)
            if (offered[k]->type == SkillData::Type::UpgradeSkill &&
                static_cast<const UpgradeSkillData*>(offered[k])->name == name)
                return static_cast<int>(k);
    }
    return -1;
}

// Ties a card to the hero's stat it changes and to the words that must appear in its text, one for
// each entry of kCountries.
struct PickCase {
    const char* label;
    UpgradeSkillData::Name card;
    std::function<int(const HeroData&)> stat;
    const char* says[3];   // what each language's text must say of it
};

class AuthoredCard : public ::testing::TestWithParam<PickCase> {};

TEST_P(AuthoredCard, SaysWhatItsPickDoes) {
    const PickCase& c = GetParam();
    // Loads the game's own tables into the scene, because the texts under test are the ones in
    // those files.
    runtest::RunTestScene s([](DB& db) { Content::load(db, Content::defaultAssetsDir()); });
    s.startRun();
    const UpgradeSkillData* authored = nullptr;
    for (const UpgradeSkillData& u : s.db->upgradeSkillDatas)
        if (u.name == c.card) authored = &u;
    ASSERT_TRUE(authored && authored->explain);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NE(in(*authored->explain, kCountries[i]).find(c.says[i]), std::string::npos)
            << c.label << " in language " << i << ": \"" << in(*authored->explain, kCountries[i]) << "\"";

    // What the picks do: each one doubles the stat.
    const int before = c.stat(s.pc->curHd);
    // Doubling zero gives zero, so with a stat of 0 the checks below would pass for a card that
    // does nothing.
    ASSERT_GT(before, 0);
    for (int pick = 1; pick <= 2; ++pick) {
        const int k = offerOf(s, c.card);
        ASSERT_GE(k, 0) << c.label << " is offered";
        if (pick == 1) {
            const std::string& shown = s.ig->cards[static_cast<std::size_t>(k)]->getChild(1).getComponent<engine::Text>()->text;
            // rfind from position 0 finds only a match at the very start: the card begins with the
            // authored English text, and the growth comes after it.
            EXPECT_EQ(shown.rfind(in(*authored->explain, TransString::Country::usa), 0), 0u) << shown;
            EXPECT_NE(shown.find(" + 100%"), std::string::npos) << shown;
        }
        s.ig->sellectCard(k);
        s.advance(1.05);
        // The doubling compounds: a stat of 1 is 2 after the first pick and 4 after the second. A
        // card that added its first gain again would give 3 and fail on the second pick.
        EXPECT_EQ(c.stat(s.pc->curHd), before << pick) << c.label << " after pick " << pick;
    }
}

// The name is chosen between just two, so a third case needs a branch of its own; otherwise it
// would be named PiercingShot as well, and GoogleTest refuses duplicate names.
INSTANTIATE_TEST_SUITE_P(
    Doubling, AuthoredCard,
    ::testing::Values(PickCase{"multishot", UpgradeSkillData::Name::BulNumUp,
                               [](const HeroData& h) { return h.bulNum; }, {"Doubles", "2倍", "두 배"}},
                      PickCase{"piercing shot", UpgradeSkillData::Name::PenetrateUp,
                               [](const HeroData& h) { return h.penetrate; }, {"twice", "2倍", "두 배"}}),
    [](const ::testing::TestParamInfo<PickCase>& i) { return i.param.card == UpgradeSkillData::Name::BulNumUp ? "Multishot" : "PiercingShot"; });

// Builds the menu on offline services and compares the roster's labels with statDatas row by row,
// so a stat renamed in one place only is found.
TEST(AuthoredStats, TheRosterAndTheCardsGiveEachStatOneName) {
    runtest::RunTestScene s([](DB& db) { Content::load(db, Content::defaultAssetsDir()); });
    auto online = online::OnlineServices::offline(s.world.time());
    OutGameManager& og = MenuScene::build(s.world, *s.db, *s.ig, *online, Content::defaultAssetsDir());
    // The roster's stat lines 0 to 4, by the stat they show; armour has no card and no row.
    const std::pair<int, StatData::Name> shared[] = {{0, StatData::Name::ad},
                                                     {1, StatData::Name::reload},
                                                     {3, StatData::Name::hp},
                                                     {4, StatData::Name::speed}};
    for (const auto& [line, stat] : shared) {
        const StatData* row = findByName(s.db->statDatas, stat);
        ASSERT_TRUE(row && row->ts);
        // statTexts holds the values; the label is the first child of the same parent, hence the
        // step up and down again.
        const engine::GameObject& label = og.statTexts[static_cast<std::size_t>(line)]->gameObject().parent()->getChild(0);
        // TransText keeps the words of all languages, so the three can be compared without
        // switching the game's language.
        const TransText* words = label.getComponent<TransText>();
        ASSERT_TRUE(words && words->ts);
        for (TransString::Country c : kCountries) {
            // Two empty texts would be equal, so the comparison below proves something only once
            // this one holds text.
            EXPECT_FALSE(in(*row->ts, c).empty());
            EXPECT_EQ(in(*words->ts, c), in(*row->ts, c)) << "roster line " << line << ", language " << static_cast<int>(c);
        }
    }
}

}  // namespace
