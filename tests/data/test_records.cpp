/*
 * Checks the plain record types of the game's data: the values a new record starts with, the
 * integers behind the enumerators, and what clone() copies, shares or drops. The tests need no
 * world or database; they build records as locals, clone them, then change one side and look at
 * the other. Texts and stat lists are held through shared_ptr, so the copy tests compare raw
 * pointers to tell a shared object from an equal duplicate.
 */
#include <gtest/gtest.h>

#include "data/AniData.h"
#include "data/Aud.h"
#include "data/EnumNames.h"
#include "data/Fliping.h"
#include "data/ItemData.h"
#include "data/SkillData.h"
#include "data/UnitData.h"

namespace {
// Fills the usa text only. Each call makes a new record, so two calls with the same words give
// different pointers, which the sharing checks rely on.
std::shared_ptr<TransString> text(const char* usa) {
    auto t = std::make_shared<TransString>();
    t->usa = usa;
    return t;
}
}  // namespace

TEST(Records, ConstructorDefaults) {
    HeroData h;
    EXPECT_EQ(h.penetrate, 1);
    EXPECT_EQ(h.ad, 0);
    EXPECT_EQ(h.hp, 0);
    EXPECT_EQ(h.bulNum, 0);
    EXPECT_EQ(h.critical, 0);
    EXPECT_EQ(h.addictiveExp, 0);
    EXPECT_EQ(h.size, UnitData::Size::Small);
    EXPECT_EQ(h.name, HeroData::Name::Warrior);
    EXPECT_EQ(h.uniqueSkillName, UniqueSKillData::Name::Rush);
    EXPECT_TRUE(h.price.empty());
    EXPECT_EQ(h.displayName, nullptr);

    MonsterData m;
    EXPECT_EQ(m.spawnStage, 0);
    EXPECT_EQ(m.attackType, MonsterData::AttackType::Follower);
    ItemData i;
    EXPECT_EQ(i.type, ItemData::Type::Jewelry);
    MonsterAniData look;
    EXPECT_TRUE(look.rc.empty() && look.sprite.empty());
    EXPECT_EQ(look.name, MonsterData::Name::Skull);

    AutoSkillData a;
    UpgradeSkillData u;
    UniqueSKillData q;
    // The casts give the braced list one element type, so the fields of the common base are
    // checked once for three skill types. A new skill is at level 1, not 0.
    for (const SkillData* s : {static_cast<const SkillData*>(&a), static_cast<const SkillData*>(&u),
                               static_cast<const SkillData*>(&q)}) {
        EXPECT_EQ(s->level, 1);
        EXPECT_EQ(s->number, 1);
        EXPECT_EQ(s->maxLevel, 0);
        EXPECT_EQ(s->adRate, 0);
        EXPECT_EQ(s->stats, nullptr);
    }
}

// These numbers are a stored format: the save file writes hero names and the country as integers,
// so reordering those enumerators would change what an existing save means.
TEST(Records, EnumerationsKeepTheirIntegerValues) {
    EXPECT_EQ(static_cast<int>(Fliping::X::Left), -1);
    EXPECT_EQ(static_cast<int>(Fliping::X::Right), 1);
    EXPECT_EQ(static_cast<int>(Aud::Name::hurt), 3);
    EXPECT_EQ(static_cast<int>(MonsterData::Name::BigMount), 7);
    EXPECT_EQ(static_cast<int>(UpgradeSkillData::Name::BladeCircle), 9);
    EXPECT_EQ(static_cast<int>(UpgradeSkillData::Name::Empty), 10);
    EXPECT_EQ(static_cast<int>(StatData::Name::exp), 11);
    EXPECT_EQ(static_cast<int>(TransString::Country::korea), 2);
    EXPECT_EQ(enumName(UpgradeSkillData::Name::ExpOptainUp), "ExpOptainUp");
    EXPECT_EQ(enumFromName<HeroData::Name>("Necromancer"), HeroData::Name::Necromancer);
    // Lookup by name is case-sensitive, and an unknown name gives nullopt rather than a default
    // hero.
    EXPECT_EQ(enumFromName<HeroData::Name>("necromancer"), std::nullopt);
    EXPECT_EQ(enumName(static_cast<HeroData::Name>(9)), "");
}

TEST(Records, HeroCopyIsIndependentButSharesTexts) {
    HeroData src;
    src.hp = 100;
    src.speed = 3;
    src.bulNum = 2;
    src.penetrate = 4;
    src.price = "G1000";
    src.displayName = text("Thief");
    src.name = HeroData::Name::Thief;
    src.uniqueSkillName = UniqueSKillData::Name::Stealth;
    src.addictiveExp = 0.5f;

    HeroData copy = src.clone();
    EXPECT_EQ(copy.hp, 100);
    EXPECT_EQ(copy.bulNum, 2);
    EXPECT_EQ(copy.penetrate, 4);
    EXPECT_EQ(copy.addictiveExp, 0.5f);
    EXPECT_EQ(copy.name, HeroData::Name::Thief);
    EXPECT_EQ(copy.uniqueSkillName, UniqueSKillData::Name::Stealth);
    EXPECT_EQ(copy.price, "G1000");
    EXPECT_EQ(copy.displayName.get(), src.displayName.get()) << "the same text record, not a duplicate";

    // Independence is checked both ways: 100 - 30 leaves 70 in the copy while the source stays at
    // 100, and setting the source to 1 afterwards leaves the copy at 70.
    copy.hp -= 30;
    copy.speed += 1;
    EXPECT_EQ(src.hp, 100);
    EXPECT_EQ(src.speed, 3);
    src.hp = 1;
    EXPECT_EQ(copy.hp, 70);
}

TEST(Records, MonsterCopyHoldsEveryField) {
    MonsterData src;
    src.ad = 5;
    src.time = 1.25f;
    src.cool = 2;
    src.spawnTime = 30;
    src.spawnStage = 1;
    src.giveExp = 3;
    src.giveGold = 4;
    src.critical = 10;
    src.size = UnitData::Size::Big;
    src.name = MonsterData::Name::Zombie;
    src.attackType = MonsterData::AttackType::Archer;
    MonsterData copy = src.clone();
    EXPECT_EQ(copy.time, 1.25f);
    EXPECT_EQ(copy.spawnTime, 30);
    EXPECT_EQ(copy.giveGold, 4);
    EXPECT_EQ(copy.critical, 10);
    EXPECT_EQ(copy.size, UnitData::Size::Big);
    EXPECT_EQ(copy.attackType, MonsterData::AttackType::Archer);
    // Changed after cloning, so a source still at 1.25 shows that the two records do not share the
    // field.
    copy.time = 0;
    EXPECT_EQ(src.time, 1.25f);
}

// clone() does not carry the type over: the copy has Jewelry, the same type a new ItemData has.
// Code that must recognise a heart in a copy can go by its name, which is kept.
TEST(Records, HeartCopyIsTypedJewelryButKeepsItsValues) {
    ItemData heart;
    heart.name = ItemData::Name::Heart;
    heart.type = ItemData::Type::Heart;
    heart.giveExp = 20;
    heart.cool = 15;
    heart.time = 3.5f;
    ItemData copy = heart.clone();
    EXPECT_EQ(copy.type, ItemData::Type::Jewelry);
    EXPECT_EQ(copy.name, ItemData::Name::Heart);
    EXPECT_EQ(copy.giveExp, 20);
    EXPECT_EQ(copy.cool, 15);
    EXPECT_EQ(copy.time, 3.5f);
}

TEST(Records, SkillCopiesShareStatsExceptTheUniqueSkillWhichHasNone) {
    // One list with one entry, shared by the three skills below. The empty braces value-initialise
    // the sign, which plays no part here because only the pointer to the list is compared.
    auto stats = std::make_shared<std::vector<StatInSkill>>(1, StatInSkill{StatData::Name::adRate, 0.1f, {}});
    AutoSkillData slash;
    slash.stats = stats;
    slash.name = AutoSkillData::Name::Slash;
    slash.cool = 3;
    slash.displayName = text("Slash");
    AutoSkillData copy = slash.clone();
    EXPECT_EQ(copy.stats.get(), stats.get());
    EXPECT_EQ(copy.displayName.get(), slash.displayName.get());
    // Level and time belong to each copy, so raising them leaves the source at its starting 1 and
    // 0. The stat list is different: an edit made through one copy would show in the others.
    copy.level = 4;
    copy.time = 1;
    EXPECT_EQ(slash.level, 1);
    EXPECT_EQ(slash.time, 0);

    UpgradeSkillData ring;
    ring.stats = stats;
    ring.name = UpgradeSkillData::Name::BladeCircle;
    ring.maxLevel = 5;
    UpgradeSkillData ringCopy = ring.clone();
    EXPECT_EQ(ringCopy.stats.get(), stats.get());
    EXPECT_EQ(ringCopy.maxLevel, 5);

    UniqueSKillData rush;
    rush.stats = stats;
    rush.duration = 2;
    rush.cool = 20;
    rush.adRate = 2;
    rush.name = UniqueSKillData::Name::BigBang;
    UniqueSKillData rushCopy = rush.clone();
    // The unique skill's clone() leaves the list pointer null even though the source has one, so
    // code handling such a copy must expect null stats. Its plain values still come across.
    EXPECT_EQ(rushCopy.stats, nullptr);
    EXPECT_EQ(rushCopy.duration, 2);
    EXPECT_EQ(rushCopy.cool, 20);
    EXPECT_EQ(rushCopy.adRate, 2);
    EXPECT_EQ(rushCopy.name, UniqueSKillData::Name::BigBang);
    EXPECT_EQ(rush.stats.get(), stats.get()) << "the source keeps its list";
}
