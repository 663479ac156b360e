// Evolutions in the real run scene: when one is ready, the chest that grants it, the weapon that
// leaves for its form, the cards that name partners, and the bot taking a partner card.
#include <algorithm>

#include "data/DB.h"
#include "data/EnumNames.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "monsters/MonsterController.h"
#include "run/Elites.h"
#include "run/Evolutions.h"
#include "scene/Autoplay.h"
#include "scene/run/RunDump.h"
#include "../hero/skills/SkillRun.h"

namespace skilltest {
namespace {

using A = AutoSkillData::Name;
using U = UpgradeSkillData::Name;

// Leaves fromType at its default, which serves for weapons that are automatic skills. A weapon
// that is an upgrade needs bladeEvolution, which sets fromType and fromUpgrade instead.
EvolutionData evolution(A form, A from, U partner) {
    EvolutionData e;
    e.name = form;
    e.fromSkill = from;
    e.partner = partner;
    return e;
}

EvolutionData bladeEvolution(A form, U partner) {
    EvolutionData e;
    e.name = form;
    e.fromType = SkillData::Type::UpgradeSkill;
    e.fromUpgrade = U::BladeCircle;
    e.partner = partner;
    return e;
}

// The evolved flag is what keeps a form off the cards, and a top level of 1 leaves a granted form
// nothing to be raised to. Its English name is the enum's own name.
AutoSkillData form(A name) {
    AutoSkillData f = autoSkill(name, 1e6f, 8);
    f.evolved = true;
    f.maxLevel = 1;
    f.displayName->usa = std::string(enumName(name));
    return f;
}

AutoSkillAniData look(A name, const char* sprite) {
    AutoSkillAniData l;
    l.name = name;
    l.sprite = sprite;
    return l;
}

/// The slash (three levels) evolving with swift boots into the tempest, and the blade circle
/// (two levels) with vigour into the blade storm.
class EvolutionRun : public SkillRun {
protected:
    void SetUp() override {
        AutoSkillData slash = autoSkill(A::Slash, 1e6f, 1);
        slash.maxLevel = 3;
        slash.displayName->usa = "Slash";
        UpgradeSkillData boots = upgrade(U::SpeedUp), vigour = upgrade(U::HpUp), blades = upgrade(U::BladeCircle, 2, 1);
        boots.displayName = std::make_shared<TransString>(TransString{"Swift Boots", "", "", {}});
        vigour.displayName = std::make_shared<TransString>(TransString{"Vigour", "", "", {}});
        blades.displayName = std::make_shared<TransString>(TransString{"Blade Circle", "", "", {}});
        blades.maxLevel = 3;
        // The order of both lists matters: the accessors below find the slash, the boots and the
        // others by their index in these tables.
        start({slash, form(A::Tempest), form(A::BladeStorm)}, {boots, vigour, blades});
        s->db->evolutionDatas = {evolution(A::Tempest, A::Slash, U::SpeedUp), bladeEvolution(A::BladeStorm, U::HpUp)};
        s->db->autoAniSkillDatas = {look(A::Slash, "skill_Slash"), look(A::Tempest, "skill_Sting")};
        // The first text goes on a weapon's card and the second on a partner's card, with the
        // other one's name put in place of the braces.
        ig->evolutionWords = {TransString{"Evolves with {}", "", "", {}}, TransString{"Evolves {}", "", "", {}}};
    }
    const AutoSkillData& slash() const { return authoredAuto(0); }
    const UpgradeSkillData& boots() const { return authoredUpgrade(0); }
    const UpgradeSkillData& vigour() const { return authoredUpgrade(1); }
    const UpgradeSkillData& bladeCard() const { return authoredUpgrade(2); }
    const EvolutionData& tempest() const { return s->db->evolutionDatas[0]; }
    const EvolutionData& storm() const { return s->db->evolutionDatas[1]; }

    // The pointer leads into the hero's own list, so it holds until that list next grows or is
    // cleared.
    const AutoSkillData* ownedAuto(A name) const {
        for (const AutoSkillData& a : ig->asd)
            if (a.name == name) return &a;
        return nullptr;
    }
    /// Levels up and takes `card`, drawing the offer again until it holds it; plays on until the run resumes.
    void take(const SkillData& card) {
        // Asking for maxExp fills the bar whatever the requirement has grown to, and the 1.05 s
        // that follow cover the second before the offer opens.
        ig->getExp(ig->maxExp);
        s->advance(1.05);
        ASSERT_TRUE(ig->isOfferOpen());
        // The draw is random, so it is repeated up to 50 times. Cards are compared by address,
        // which means the caller must pass the authored record and not a clone of it.
        for (int i = 0; i < 50 && !offered(card); ++i) ig->showCards();
        const auto& o = ig->offeredSkills();
        const auto at = std::find(o.begin(), o.end(), &card);
        ASSERT_NE(at, o.end()) << "the card is never on offer";
        ig->sellectCard(static_cast<int>(at - o.begin()));
        while (InGameManager::isStop) s->world.runFrame(1.0f / 60.0f);
    }
    bool offered(const SkillData& card) const {
        const auto& o = ig->offeredSkills();
        return std::find(o.begin(), o.end(), &card) != o.end();
    }
    /// A chest on the field, opened where it fell.
    Chest& openChest() {
        // Uses the pool's first chest without an elite having to die, so a test can open one chest
        // after another. The chest has to be active and dropped before it is opened.
        GameObject& chest = *ig->elites->chests.front();
        chest.setActive(true);
        chest.getComponent<Chest>()->drop({3, 0, 0});
        chest.getComponent<Chest>()->open();
        return *chest.getComponent<Chest>();
    }
};

TEST_F(EvolutionRun, ReadyOnlyWithTheWeaponAtItsTopAndThePartnerOwnedAndTheFormNotYetGranted) {
    // Each row changes one condition at a time, and just one row is ready: weapon at 3 of 3,
    // partner owned, form not owned.
    const struct {
        const char* label;
        int weaponLevel;   // 0: not owned
        bool partner;
        bool formOwned;
        bool ready;
    } cases[] = {
        {"nothing owned", 0, false, false, false},
        {"the partner alone", 0, true, false, false},
        {"the weapon below its top", 2, true, false, false},
        {"the weapon at its top without the partner", 3, false, false, false},
        {"the weapon at its top with the partner", 3, true, false, true},
        {"the form granted already", 3, true, true, false},
    };
    for (const auto& c : cases) {
        ig->asd.clear();
        ig->usd.clear();
        if (c.weaponLevel > 0) {
            // A clone is pushed and levelled, so the authored slash stays at level 1 for the rows
            // that follow.
            ig->asd.push_back(slash().clone());
            ig->asd.back().level = c.weaponLevel;
        }
        if (c.partner) ig->usd.push_back(boots().clone());
        if (c.formOwned) ig->asd.push_back(authoredAuto(1).clone());
        EXPECT_EQ(Evolutions::ready(*ig, tempest()), c.ready) << c.label;
    }
    // The blade circle counts its levels on its card.
    ig->asd.clear();
    // The blade circle is an upgrade, so its level is read from the upgrade list: 2 of 3 is not
    // ready, 3 of 3 is.
    ig->usd = {bladeCard().clone(), vigour().clone()};
    ig->usd[0].level = 2;
    EXPECT_FALSE(Evolutions::ready(*ig, storm()));
    ig->usd[0].level = 3;
    EXPECT_TRUE(Evolutions::ready(*ig, storm()));
}

TEST_F(EvolutionRun, TheNextChestGrantsTheFormInTheWeaponsPlaceAndTheWeaponIsNeverOfferedAgain) {
    take(slash());
    take(slash());   // at its top: gained at 2 of 3, raised once
    take(boots());
    ASSERT_EQ(ig->asd.size(), 1u);
    // Remembers the element's address, to show later that the form replaced the weapon in its own
    // slot of the list. The local name hides the fixture's place, hence the this-> further down.
    const AutoSkillData* place = &ig->asd[0];
    EXPECT_EQ(RunDump::build(*ig)["evolutions"]["ready"], nlohmann::json::array({"Tempest"}));
    // A slash in flight is put away with its weapon.
    ig->asd[0].time = ig->asd[0].cool = 0.01f;
    this->place({4, 0, 0});
    step(2);
    ASSERT_GT(active(ig->slashObs), 0);

    Chest& chest = openChest();
    ASSERT_EQ(ig->asd.size(), 1u) << "the form takes the weapon's place";
    EXPECT_EQ(&ig->asd[0], place);
    EXPECT_EQ(ig->asd[0].name, A::Tempest);
    EXPECT_TRUE(ig->asd[0].evolved);
    EXPECT_FLOAT_EQ(ig->asd[0].time, ig->asd[0].cool) << "ready on its first running step, as a new skill";
    // The form is authored at level 1 and goes to 2 on being gained, just as a first card pick
    // does, even though its top is 1.
    EXPECT_EQ(ig->asd[0].level, 2) << "gained as a card gains a skill";
    EXPECT_EQ(active(ig->slashObs), 0) << "the weapon's slashes are gone with it";
    EXPECT_EQ(chest.gameObject().getChild(1).getComponent<engine::SpriteRenderer>()->sprite, ig->findSprite("skill_Sting"))
        << "the reveal shows the form's picture";
    const nlohmann::json dump = RunDump::build(*ig)["evolutions"];
    EXPECT_EQ(dump["ready"], nlohmann::json::array());
    ASSERT_EQ(dump["granted"].size(), 1u);
    EXPECT_EQ(dump["granted"][0]["name"], "Tempest");

    // One draw could leave a card out by chance, so the offer is drawn 30 times.
    for (int i = 0; i < 30; ++i) {
        ig->showCards();
        EXPECT_FALSE(offered(slash())) << "the weapon left for its form";
        EXPECT_FALSE(offered(authoredAuto(1)));
    }
    // Nothing else is ready: the next chest does what a chest does, here gold.
    const float gold = ig->obtainGold;
    openChest();
    EXPECT_EQ(ig->asd.size(), 1u);
    EXPECT_FLOAT_EQ(ig->obtainGold, gold + Elites::kChestGold);
}

TEST_F(EvolutionRun, AChestWithNothingReadyRaisesTheLowestSkillAsBefore) {
    // One pick leaves the slash at 2 of 3, so the evolution is not ready although the partner is
    // owned. The chest raises it to 3, and the form has to wait for another chest.
    take(slash());
    take(boots());
    openChest();
    ASSERT_EQ(ig->asd.size(), 1u);
    EXPECT_EQ(ig->asd[0].name, A::Slash);
    EXPECT_EQ(ig->asd[0].level, 3);
    EXPECT_TRUE(ig->evolved.empty());
}

TEST_F(EvolutionRun, TheBladeCircleEvolvesIntoAnAutomaticSkillAndItsBladesGo) {
    // Two picks bring the blade circle from 1 to its top of 3, and vigour is the partner that
    // makes the storm ready.
    take(bladeCard());
    take(bladeCard());
    take(vigour());
    step(60);
    ASSERT_GT(blades().bladesOut(), 0);
    ASSERT_TRUE(Evolutions::ready(*ig, storm()));
    openChest();
    EXPECT_EQ(blades().bladesOut(), 0);
    EXPECT_EQ(blades().us, nullptr);
    ASSERT_NE(ownedAuto(A::BladeStorm), nullptr);
    // Gives the run 60 more steps, because blades put away once could still be brought out again
    // by a later update.
    step(60);
    EXPECT_EQ(blades().bladesOut(), 0) << "no blade comes back";
    for (int i = 0; i < 30; ++i) {
        ig->showCards();
        EXPECT_FALSE(offered(bladeCard()));
    }
}

TEST_F(EvolutionRun, CardsOfAWeaponAndOfItsPartnerNameEachOther) {
    // Evolved forms are left out of the draw, so four cards share three places and ten draws are
    // made to see them in different offers. The last branch below is therefore vigour.
    for (int i = 0; i < 10; ++i) {
        ig->showCards();
        for (std::size_t k = 0; k < ig->offeredSkills().size(); ++k) {
            const SkillData* card = ig->offeredSkills()[k];
            const std::string& text = ig->cards[k]->getChild(1).getComponent<engine::Text>()->text;
            const std::string expected = card == &slash()       ? "Evolves with Swift Boots\n"
                                         : card == &boots()     ? "Evolves Slash\n"
                                         : card == &bladeCard() ? "Evolves with Vigour\n"
                                                                : "Evolves Blade Circle\n";
            // Compares just the end of the text, since the evolution line comes after the card's
            // description.
            EXPECT_TRUE(text.ends_with(expected)) << text;
        }
    }
    // Pairs are listed in the order of the evolution table, as weapon plus partner, with three
    // spaces between pairs.
    EXPECT_EQ(Evolutions::list(4), "Slash + Swift Boots   Blade Circle + Vigour");
}

TEST_F(EvolutionRun, TheBotTakesThePartnerOfAWeaponItCarries) {
    // These are copies of the records, so the bot has to know a partner by its name and not by its
    // address.
    UpgradeSkillData bul = upgrade(U::BulNumUp), boots = this->boots();
    std::vector<SkillData*> offer = {&bul, &boots, &bul};
    EXPECT_EQ(Autoplay::pickCard(offer, {}, {}), 0) << "without the weapon, the usual preference";
    // The slash is at level 1 of 3 here: a carried weapon makes its partner worth taking long
    // before the weapon is at its top.
    EXPECT_EQ(Autoplay::pickCard(offer, {slash().clone()}, {}), 1);
    EXPECT_EQ(Autoplay::pickCard(offer, {slash().clone()}, {boots.clone()}), 0) << "taken already";
    std::vector<SkillData*> vigourOffer = {&bul, const_cast<UpgradeSkillData*>(&vigour())};
    EXPECT_EQ(Autoplay::pickCard(vigourOffer, {}, {bladeCard().clone()}), 1) << "the blade circle's partner";
}

}  // namespace
}  // namespace skilltest
