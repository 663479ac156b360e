#pragma once
// The records of the game's units: the heroes and the monster kinds.
#include <memory>
#include <string>

#include "data/Icloneable.h"
#include "data/SkillData.h"
#include "data/TransString.h"

struct UnitData {
    enum class Size : int { Small = 0, Middle = 1, Big = 2 };

    float ad = 0;          // hit points one hit removes
    float speed = 0;       // x 0.01 world units per physics step
    float hp = 0;          // hit points; a run's copy counts them down
    float reload = 0;      // seconds between two attacks
    float critical = 0;    // a hit on the hero counts double when a draw of 0..99 is at most this:
                           // a chance of (critical + 1) percent for a whole number, 0 being 1 percent
    int bulNum = 0;        // the hero's targets per volley
    Size size{};           // a monster's size, which picks its pool

    virtual ~UnitData() = default;
};

struct HeroData : UnitData, Icloneable<HeroData> {
    enum class Name : int { Warrior = 0, Thief = 1, Wizard = 2, Necromancer = 3 };

    float armor = 0;
    float time = 0;                                 // basic attack's reload clock
    float addictiveExp = 0;                         // experience gains x (addictiveExp + 1)
    int penetrate = 1;                              // monsters one bullet may hit
    std::string price;                              // "G" + amount: gold
    std::shared_ptr<TransString> displayName;       // shared by copies
    Name name{};
    UniqueSKillData::Name uniqueSkillName{};

    HeroData clone() const override;
};

struct MonsterData : UnitData, Icloneable<MonsterData> {
    enum class Name : int { Skull = 0, Slime = 1, Anger = 2, Gobline = 3, Undead = 4, SmallDevil = 5, Zombie = 6,
                            BigMount = 7 };
    enum class AttackType : int { Follower = 0, Archer = 1, Jumper = 2 };

    float time = 0;         // spawn clock on a run's kind; attack clock on a spawned monster
    float cool = 0;         // seconds between two spawns
    float spawnTime = 0;    // run seconds after which the kind spawns
    int spawnStage = 0;     // lowest stage that uses the kind
    float giveExp = 0;
    float giveGold = 0;
    Name name{};
    AttackType attackType{};

    MonsterData clone() const override;
};
