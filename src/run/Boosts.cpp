/*
 * Sums what the shop's levels and the hero's mastery give into one amount per Boost::Kind, then
 * applies the sums to the run. BoostAmounts::of only reads the database; RunBoosts::apply changes
 * the records it is handed, so it must get the run's copies and run once, or the factors would
 * multiply again.
 */
#include "run/Boosts.h"

#include <algorithm>
#include <cmath>

#include "data/DB.h"
#include "data/EnumNames.h"
#include "data/FindByName.h"
#include "data/Progress.h"

// Kinds index the amount array directly, so adding a kind name without enlarging the array stops
// the build.
static_assert(std::tuple_size_v<decltype(BoostAmounts::amount)> == std::size(EnumNames<Boost::Kind>::names));

namespace {

float proficiencyOf(const UserData* u, HeroData::Name hero) {
    if (u)
        for (const HeroSaver& s : u->heroSavers)
            if (s.heroName == hero) return s.proficiency;
    // No user data, or no entry for this hero, counts as no proficiency.
    return 0;
}

}  // namespace

int masteryLevel(const DB& db, HeroData::Name hero) {
    const MasteryData* m = findByName(db.masteryDatas, hero);
    return m ? m->levelOf(proficiencyOf(db.userData.get(), hero)) : 0;
}

BoostAmounts BoostAmounts::of(const DB& db, HeroData::Name hero) {
    BoostAmounts a;
    // Without progress the shop adds nothing, but mastery below still counts.
    if (db.progress)
        for (const UpgradeData& row : db.upgradeDatas)
            // Held to the table's top: a level stored before the table shrank gives no more than it.
            a.amount[static_cast<std::size_t>(row.name)] +=
                row.step * static_cast<float>(std::min(db.progress->level(row.name), row.maxLevel()));
    // Added to the slot the shop uses, so both sources sum before they scale: 0.1 bought and 0.05
    // from mastery make a factor of 1.15, not 1.1 x 1.05.
    if (const MasteryData* m = findByName(db.masteryDatas, hero))
        a.amount[static_cast<std::size_t>(m->kind)] += m->step * static_cast<float>(masteryLevel(db, hero));
    return a;
}

RunBoosts RunBoosts::apply(HeroData& hd, UniqueSKillData& unique, const BoostAmounts& a) {
    using K = Boost::Kind;
    // Each stat is touched only when something raises it, so a fresh save's record is the
    // authored one to the bit.
    auto scale = [&](float& stat, K k, float sign) {
        if (a.of(k) != 0) stat *= 1 + sign * a.of(k);
    };
    scale(hd.hp, K::maxHp, 1);
    scale(hd.ad, K::attack, 1);
    scale(hd.speed, K::moveSpeed, 1);
    // The negative sign shortens the time: a reload of 2 with an amount of 0.25 becomes 2 x 0.75 =
    // 1.5.
    scale(hd.reload, K::attackSpeed, -1);
    if (a.of(K::expGain) != 0) hd.addictiveExp += a.of(K::expGain);
    scale(unique.cool, K::skillCharge, -1);
    RunBoosts run;
    if (a.of(K::goldGain) != 0) run.goldRate = 1 + a.of(K::goldGain);
    if (a.of(K::healing) != 0) run.healRate = 1 + a.of(K::healing);
    // Rounded because summed float steps can fall just short of a whole number, and a plain cast
    // would then lose one.
    run.revivals = static_cast<int>(std::lround(a.of(K::revival)));
    // Added to the free reroll the run starts with, so an amount of 2 gives 3.
    run.rerolls += static_cast<int>(std::lround(a.of(K::rerolls)));
    run.skips = static_cast<int>(std::lround(a.of(K::skips)));
    return run;
}
