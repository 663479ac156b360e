// Damage numbers in the real run scene: what a hit shows and where, a critical's size and colour,
// the switch in the settings, and a fixed set of numbers however many hits land.
#include "data/DB.h"
#include "engine/render/SpriteRenderer.h"
#include "monsters/MonsterController.h"
#include "run/DamageNumbers.h"
#include "../hero/skills/SkillRun.h"

namespace skilltest {
namespace {

// Starts a run whose table holds one automatic skill and reads the numbers straight from their
// fixed set. The helpers look a number up by the unit it belongs to and turn its sprites back into
// text, so the tests compare what is drawn.
class DamageNumbersRun : public SkillRun {
protected:
    void SetUp() override { start({autoSkill(AutoSkillData::Name::Chain, 1e6f, 1)}); }
    DamageNumbers& dn() const { return *ig->damageNumbers; }
    // Checks that the object is active before the unit, because slots are used again and a hidden
    // one may still name its last unit. The pointer leads into the shared set, so it goes on
    // following the slot as the number moves, fades or is given to another hit.
    const DamageNumbers::Number* shownFor(const void* unit) const {
        for (const auto& n : dn().numbers)
            if (n.object->activeSelf() && n.unit == unit) return &n;
        return nullptr;
    }
    /// The digits a number draws, left to right.
    std::string digitsOf(const DamageNumbers::Number& n) const {
        // Matches sprites by address, and the index in digitSprites is the digit itself: the
        // sprites at 1 and 2 give "12". A place with no sprite adds nothing, so unused places do
        // not show up as zeros.
        std::string out;
        for (const engine::SpriteRenderer* sr : n.digits)
            for (int d = 0; d < 10; ++d)
                if (sr->sprite && sr->sprite == dn().digitSprites[static_cast<std::size_t>(d)]) out += char('0' + d);
        return out;
    }
    static UnitData hit(float ad, float critical = -1) {
        UnitData u;
        u.ad = ad;
        u.critical = critical;
        return u;
    }
};

TEST_F(DamageNumbersRun, AHitShowsItsDamageOverTheMonsterRisingAndThenGone) {
    ASSERT_EQ(dn().numbers.size(), static_cast<std::size_t>(DamageNumbers::kSlots));
    for (const engine::Sprite* digit : dn().digitSprites) ASSERT_NE(digit, nullptr) << "the art has every digit";
    MonsterController& m = place({3, 1, 0});
    m.getDamage(hit(12));
    const DamageNumbers::Number* n = shownFor(&m);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(digitsOf(*n), "12");
    EXPECT_EQ(n->digits[0]->color, DamageNumbers::kOnMonster);
    // Copied by value, since n keeps pointing at the slot whose object is about to move.
    const Vector3 start = n->object->transform().position();
    EXPECT_NEAR(start.x, 3, 1e-4f);
    EXPECT_GT(start.y, 1.0f) << "over its head";
    s->advance(0.3);
    EXPECT_GT(n->object->transform().position().y, start.y + 0.3f) << "rises";
    // The steps add up to 0.65 s here, where the number is still up but fading, and to 0.85 s
    // after the next one, by when it must be hidden.
    s->advance(0.35);
    EXPECT_LT(n->digits[0]->color.a, 1.0f) << "fades";
    s->advance(0.2);
    EXPECT_EQ(dn().shown(), 0) << "gone after its life";

    // A skill's hit shows what it took: the hero's ad times the skill's rate, rounded.
    const AutoSkillData chain = autoSkill(AutoSkillData::Name::Chain, 1, 1, 2.55f);
    // 10 times 2.55 is 25.5, drawn as 26, while the monster loses the unrounded 25.5.
    m.getSkillDamage(hit(10), chain);
    ASSERT_NE(shownFor(&m), nullptr);
    EXPECT_EQ(digitsOf(*shownFor(&m)), "26");
    EXPECT_FLOAT_EQ(m.md.hp, 100 - 12 - 25.5f) << "the rule's damage is untouched by the shown figure";
}

TEST_F(DamageNumbersRun, ACriticalHitOnTheHeroIsLargerAndGoldAPlainOneRed) {
    pc->curHd.hp = 1000;
    pc->maxHd.hp = 1000;
    pc->dTime = 1;   // past the hero's hit cool-down
    pc->getDamage(hit(7, -1));   // never doubled
    const DamageNumbers::Number* plain = shownFor(pc);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(digitsOf(*plain), "7");
    EXPECT_FALSE(plain->critical);
    EXPECT_EQ(plain->digits[0]->color, DamageNumbers::kOnHero);
    // Kept as a plain float because the critical hit may take over the slot that plain points at.
    const float plainSize = plain->object->transform().localScale().x;
    s->advance(1.0);   // the plain number gone
    pc->dTime = 1;
    pc->getDamage(hit(7, 100));   // always doubled
    const DamageNumbers::Number* critical = shownFor(pc);
    ASSERT_NE(critical, nullptr);
    EXPECT_TRUE(critical->critical);
    EXPECT_EQ(digitsOf(*critical), "14");
    EXPECT_EQ(critical->digits[0]->color, DamageNumbers::kCritical);
    s->advance(0.2);   // past its pop
    EXPECT_GT(critical->object->transform().localScale().x, plainSize * 1.5f);
}

TEST_F(DamageNumbersRun, TheSettingOffShowsNone) {
    // The setting is switched in a run already going, so it has to be read at each hit and not
    // just when the run starts.
    s->db->settings.damageNumbers = false;
    MonsterController& m = place({3, 1, 0});
    m.getDamage(hit(12));
    pc->dTime = 1;
    // The critical doubles 5 to 10, which is what the hero's hit points must lose although nothing
    // is drawn.
    pc->getDamage(hit(5, 100));
    EXPECT_EQ(dn().shown(), 0);
    EXPECT_FLOAT_EQ(pc->curHd.hp, pc->maxHd.hp - 10);
    EXPECT_FLOAT_EQ(m.md.hp, 88) << "the hit itself counts";
    s->db->settings.damageNumbers = true;
    m.getDamage(hit(12));
    EXPECT_EQ(dn().shown(), 1);
}

TEST_F(DamageNumbersRun, ACrowdHitAtOnceFillsTheFixedSetAndYoungNumbersAreKept) {
    const std::size_t children = dn().gameObject().childCount();
    std::vector<MonsterController*> crowd;
    // With 1000 hit points each, the whole crowd outlives the 3, 4 and 9 dealt below, so no number
    // is lost to a death.
    for (int i = 0; i < 60; ++i) crowd.push_back(&place({-6.0f + 0.2f * static_cast<float>(i), 2, 0}, 1000));
    for (MonsterController* m : crowd) m->getDamage(hit(3));
    EXPECT_EQ(dn().shown(), DamageNumbers::kSlots);
    EXPECT_EQ(dn().dropped(), 60 - DamageNumbers::kSlots) << "every number too young to give way";
    for (MonsterController* m : crowd) m->getDamage(hit(4));   // the same frame: each adds to its own
    // Slots went out in crowd order, so the first kSlots monsters hold them, and 3 + 4 shows as 7
    // in one number.
    for (int i = 0; i < DamageNumbers::kSlots; ++i) EXPECT_EQ(digitsOf(*shownFor(crowd[static_cast<std::size_t>(i)])), "7");
    s->advance(DamageNumbers::kReadable + 0.05);
    // The last of the crowd got no slot in the first round. Its number reads 9, not 16, as the
    // hits that were not shown are not made up for.
    MonsterController& late = *crowd.back();
    late.getDamage(hit(9));
    ASSERT_NE(shownFor(&late), nullptr) << "an old enough number gives way to the newest hit";
    EXPECT_EQ(digitsOf(*shownFor(&late)), "9");
    EXPECT_EQ(dn().shown(), DamageNumbers::kSlots);
    EXPECT_EQ(dn().numbers.size(), static_cast<std::size_t>(DamageNumbers::kSlots)) << "the set never grows";
    EXPECT_EQ(dn().gameObject().childCount(), children);
}

TEST_F(DamageNumbersRun, PausedTheyHoldANewRunClearsThem) {
    MonsterController& m = place({3, 1, 0});
    m.getDamage(hit(12));
    s->advance(0.1);
    const Vector3 at = shownFor(&m)->object->transform().position();
    InGameManager::isStop = true;
    // Two seconds is well past a number's life, so it can still be there only if its clock stands
    // still with the run.
    s->advance(2.0);
    ASSERT_NE(shownFor(&m), nullptr) << "held while paused";
    EXPECT_EQ(shownFor(&m)->object->transform().position(), at);
    // isStop is static and outlives this scene, so it has to go back to false before the test
    // ends.
    InGameManager::isStop = false;
    ig->clearScene();
    EXPECT_EQ(dn().shown(), 0);
}

}  // namespace
}  // namespace skilltest
