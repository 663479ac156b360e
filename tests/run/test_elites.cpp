// Elites and their chests in the real run scene: the minute's elite, what makes it one, the chest
// it leaves, what opening the chest gives, and an elite's object used again as a plain monster.
#include "data/DB.h"
#include "engine/render/SpriteRenderer.h"
#include "monsters/MonsterController.h"
#include "run/Elites.h"
#include "../hero/skills/SkillRun.h"

namespace skilltest {
namespace {

using Name = AutoSkillData::Name;

// Each test calls start itself, because the skills in the table decide what a chest can give.
// Elites are made by the run clock or by promote, and chests come from a pool whose active members
// are the ones on the field.
class ElitesRun : public SkillRun {
protected:
    Elites& elites() const { return *ig->elites; }
    int chestsOut() const { return active(elites().chests); }
    // Falls back to the pool's first chest when none is out, so the result can be inactive. Tests
    // that need a dropped chest check chestsOut first, while another uses the fallback to put out
    // a chest without any elite.
    GameObject& firstChest() const {
        for (GameObject* c : elites().chests)
            if (c->activeSelf()) return *c;
        return *elites().chests.front();
    }
};

TEST_F(ElitesRun, AMinuteOfTheRunClockTurnsTheFarthestMonsterInViewElite) {
    start({autoSkill(Name::Chain, 1e6f, 1)});
    MonsterController& near = place({1.5f, 0, 0});
    MonsterController& far = place({6, 3, 0});
    place({9, 0, 0});   // out of view
    // Taken before the promotion, since growing changes the same transform.
    const engine::Vector3 size = far.transform().localScale();
    s->advance(Elites::kEvery - 2);
    EXPECT_EQ(elites().count(), 0);
    // The two steps add up to 1.5 s past kEvery. The monster at x = 9 is farther away than the one
    // at (6, 3) but out of view, so it must not be the one chosen.
    s->advance(3.5);
    ASSERT_EQ(elites().count(), 1);
    EXPECT_TRUE(elites().isElite(far.gameObject()));
    EXPECT_FALSE(elites().isElite(near.gameObject()));
    EXPECT_FLOAT_EQ(far.md.hp, 100 * Elites::kHpTimes);
    EXPECT_NEAR(far.transform().localScale().x, size.x * Elites::kGrow, 1e-5f);
    EXPECT_EQ(far.sr->color, Elites::kTint);
    GameObject* crown = elites().marks.front();
    ASSERT_TRUE(crown->activeSelf());
    EXPECT_NEAR(crown->transform().position().x, far.transform().position().x, 1e-4f);
    EXPECT_GT(crown->transform().position().y, far.transform().position().y);
}

TEST_F(ElitesRun, AFlashOfAnEliteEndsInItsTintAndItsDeathLeavesAChestWhereItFell) {
    start({autoSkill(Name::Chain, 1e6f, 1)});
    MonsterController& m = place({3, 1, 0}, 10);
    ASSERT_TRUE(elites().promote(m.gameObject()));
    const engine::Vector3 at = m.transform().position();
    // The monster is placed with 10 hit points, so a hit of 30 would kill it if promote had not
    // multiplied them by kHpTimes. The further 100 must then finish it.
    UnitData hit;
    hit.ad = 30;
    m.getDamage(hit);
    s->advance(0.5);   // the red flash is over
    EXPECT_EQ(m.sr->color, Elites::kTint);
    EXPECT_EQ(chestsOut(), 0);
    hit.ad = 100;
    m.getDamage(hit);
    EXPECT_FALSE(m.gameObject().activeSelf());
    EXPECT_EQ(elites().count(), 0);
    ASSERT_EQ(chestsOut(), 1);
    EXPECT_NEAR(firstChest().transform().position().x, at.x, 1e-4f);
    EXPECT_NEAR(firstChest().transform().position().y, at.y, 1e-4f);
    EXPECT_FALSE(elites().marks.front()->activeSelf());
}

TEST_F(ElitesRun, WalkingOntoAChestRaisesTheLowestSkillBelowItsTopAndShowsItsPicture) {
    start({autoSkill(Name::Chain, 1e6f, 1), autoSkill(Name::Meteor, 1e6f, 1)});
    // A first pick takes a skill from level 1 to 2, so one pick leaves the chain at 2 and two
    // picks bring the meteor to 3. The chest therefore has a single lowest skill to find.
    pickAndResume(authoredAuto(0));
    pickAndResume(authoredAuto(1));
    pickAndResume(authoredAuto(1));   // chain 2, meteor 3
    AutoSkillAniData chainLook;
    chainLook.name = Name::Chain;
    chainLook.sprite = "skill_Chain";
    // The prize picture is looked up by the sprite name in this table, so the chain needs a row
    // here before the chest opens.
    s->db->autoAniSkillDatas = {chainLook};
    MonsterController& m = place({2, 0, 0}, 1);
    ASSERT_TRUE(elites().promote(m.gameObject()));
    UnitData hit;
    hit.ad = 1000;
    m.getDamage(hit);
    ASSERT_EQ(chestsOut(), 1);
    GameObject& chest = firstChest();
    // The hero is set down on the chest and the scene is stepped, so the opening comes from
    // contact and not from a direct call to open.
    hero().transform().setPosition(chest.transform().position());
    step(2);
    EXPECT_TRUE(chest.getComponent<Chest>()->opened);
    EXPECT_EQ(ig->asd[0].level, 3) << "the chain, the lower of the two";
    EXPECT_EQ(ig->asd[1].level, 3);
    GameObject& prize = chest.getChild(1);
    EXPECT_TRUE(prize.activeSelf());
    ASSERT_NE(ig->findSprite("skill_Chain"), nullptr);
    EXPECT_EQ(prize.getComponent<engine::SpriteRenderer>()->sprite, ig->findSprite("skill_Chain"));
    // The opened chest stays active for kReveal to show its prize and then goes back to the pool.
    s->advance(Chest::kReveal);
    EXPECT_FALSE(chest.activeSelf());
}

TEST_F(ElitesRun, AChestWithNoSkillToRaisePaysGold) {
    start({autoSkill(Name::Chain, 1e6f, 1)});
    MonsterController& m = place({2, 0, 0}, 1);
    ASSERT_TRUE(elites().promote(m.gameObject()));
    UnitData hit;
    hit.ad = 1000;
    m.getDamage(hit);
    // Read after the kill, so that gold from the monster itself cannot count as the chest's. No
    // card was picked, so the hero owns no skill that could be raised.
    const float gold = ig->obtainGold;
    firstChest().getComponent<Chest>()->open();
    EXPECT_FLOAT_EQ(ig->obtainGold, gold + Elites::kChestGold);
    EXPECT_EQ(firstChest().getChild(1).getComponent<engine::SpriteRenderer>()->sprite, ig->findSprite("ui_gold"));
}

TEST_F(ElitesRun, AChestNeverRaisesAnEvolvedFormEvenBelowItsTop) {
    AutoSkillData form = autoSkill(Name::Inferno, 1e6f, 1);
    form.evolved = true;
    start({form});
    ig->asd.push_back(form.clone());   // owned, at level 1 of 5
    // No elite has fallen here, so firstChest returns an inactive pooled chest, which is switched
    // on by hand.
    firstChest().setActive(true);
    const float gold = ig->obtainGold;
    firstChest().getComponent<Chest>()->open();
    EXPECT_EQ(ig->asd[0].level, 1);
    EXPECT_FLOAT_EQ(ig->obtainGold, gold + Elites::kChestGold);
}

TEST_F(ElitesRun, AnElitesObjectSetUpAgainIsAPlainMonsterOfItsPoolsSizeAndLeavesNoChest) {
    start({autoSkill(Name::Chain, 1e6f, 1)});
    MonsterController& m = place({2, 0, 0});
    const engine::Vector3 size = m.transform().localScale();
    ASSERT_TRUE(elites().promote(m.gameObject()));
    GameObject& o = m.gameObject();
    // Switched off without dying. That path must leave no chest, and the elite state has to be
    // gone by the time the pool hands the object out again.
    o.setActive(false);   // strayed off screen
    MonsterController& again = place({-2, 0, 0});
    ASSERT_EQ(&again.gameObject(), &o) << "the pool hands the same object back";
    EXPECT_EQ(elites().count(), 0);
    EXPECT_EQ(o.transform().localScale(), size);
    EXPECT_EQ(again.sr->color, engine::Color::white());
    // Back to the plain 100, not 100 times kHpTimes.
    EXPECT_FLOAT_EQ(again.md.hp, 100);
    EXPECT_EQ(chestsOut(), 0);
}

}  // namespace
}  // namespace skilltest
