#pragma once
// What the lasting upgrades and the hero's mastery add to one run, applied once at its start:
// to the run's copy of the hero's record, or to the run where the record has no such stat. The
// rules inside the run stay as they are; with nothing bought and no mastery nothing changes.
#include <array>

#include "data/UpgradeData.h"

class DB;
struct UserData;

/// The amount of every kind for one hero: the shop's levels x step, plus its mastery's.
struct BoostAmounts {
    std::array<float, 11> amount{};   // by Boost::Kind

    float of(Boost::Kind k) const { return amount[static_cast<std::size_t>(k)]; }
    static BoostAmounts of(const DB& db, HeroData::Name hero);
};

/// What the run keeps beside the hero's record.
struct RunBoosts {
    float goldRate = 1;   // a kill's gold x goldRate
    float healRate = 1;   // a heart's healing x healRate
    int revivals = 0;     // falls the hero gets up from, at a quarter of its hit points
    static constexpr int kFreeRerolls = 1;   // every run has one, bought or not
    int rerolls = kFreeRerolls;              // new draws of a level-up offer left
    int skips = 0;                           // level-up offers that may be passed for gold

    /// Raises the run's copies of the hero's record and unique skill by `a` and returns the
    /// run's part.
    static RunBoosts apply(HeroData& hd, UniqueSKillData& unique, const BoostAmounts& a);
};

/// The hero's mastery level: one a 1,000 proficiency, up to its row's top.
int masteryLevel(const DB& db, HeroData::Name hero);
