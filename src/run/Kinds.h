#pragma once
// The behaviours a table row can name, each looked up by the row's name in its registry
// (data/KindRegistry.h): automatic skills by `name`, unique skills by `name`, monsters by
// `attackType`, pickups by `type`. A behaviour file registers its kind beside its component;
// docs/architecture.md ("Adding a kind") says what else a new kind needs.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "data/ItemData.h"
#include "data/KindRegistry.h"
#include "data/SkillData.h"
#include "data/UnitData.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {
class AnimatorController;
struct Sprite;
}
class InGameManager;
class ItemController;
class MonsterController;
class PlayerController;
class RunArt;

/// What a skill's own objects are made with when the field is built (scene/run/RunSkills).
struct SkillStage {
    engine::World& world;
    engine::GameObject& hero;
    std::function<const engine::Sprite*(std::string_view)> sprite;   // the art's sprite by name; null when unknown
    std::function<engine::GameObject&(const std::string&)> root;     // a new root of the field, on with the field
};

/// An automatic skill: what its card grants and what it does each time its clock runs out.
struct AutoSkillKind {
    /// Once, as the field is built (before anything is reserved): the objects the skill needs of
    /// its own, under the hero or beside it. May be null: the built-in skills' parts are the hero's.
    void (*build)(engine::World& world, engine::GameObject& hero, const RunArt& art) = nullptr;
    void (*grant)(PlayerController& hero, const AutoSkillData& skill) = nullptr;   // newly gained; may be null
    void (*use)(PlayerController& hero, AutoSkillData& skill) = nullptr;           // the clock passed `cool`
    void (*putAway)(PlayerController& hero) = nullptr;   // a new run: stop and forget the last run's records
    /// Once, as the field is built: parts that move on their own (boomerangs, meteors) on a root
    /// of the field rather than under the hero; hands back the root, which the run finds again
    /// by the skill's number (InGameManager::skillRoot). May be null.
    engine::GameObject* (*parts)(const SkillStage& stage) = nullptr;
    /// The effect of assets/sounds.json played at each use; none plays the shared "skill".
    const char* sound = nullptr;
    float volume = 1;
};

/// A unique skill: what a full charge sets off.
struct UniqueSkillKind {
    void (*use)(PlayerController& hero) = nullptr;
};

/// A monster attack type: the behaviour a spawned monster of the kind gets.
struct MonsterKind {
    /// Once, as the field is built: what the attack needs of its own (a pool of shots). May be null.
    void (*build)(engine::World& world, engine::GameObject& hero, const RunArt& art) = nullptr;
    /// Puts the behaviour on a pooled monster, in place of `old` (its last use's), and sets it up.
    void (*spawn)(engine::GameObject& monster, MonsterController* old, InGameManager& ig, const MonsterData& kind,
                  const engine::AnimatorController* rc) = nullptr;
    /// Room for the behaviour on every pooled monster, so that spawning allocates nothing.
    void (*reserve)(engine::World& world, std::size_t monsters) = nullptr;
};

/// A pickup type: the behaviour a spawned pickup of the type gets.
struct PickupKind {
    void (*spawn)(engine::GameObject& item, ItemController* old, InGameManager& ig, const ItemData& row,
                  const engine::AnimatorController* rc) = nullptr;
    void (*reserve)(engine::World& world, std::size_t items) = nullptr;
    /// The effect of assets/sounds.json its pickup plays (InGameManager::pickupClip); none: its own way.
    const char* sound = nullptr;
    float volume = 1;
};

using AutoSkills = KindRegistry<AutoSkillData::Name, AutoSkillKind>;
using UniqueSkills = KindRegistry<UniqueSKillData::Name, UniqueSkillKind>;
using MonsterKinds = KindRegistry<MonsterData::AttackType, MonsterKind>;
using PickupKinds = KindRegistry<ItemData::Type, PickupKind>;

/// The usual monster kind: component `C` (a MonsterController) renewed in place, set up with a
/// copy of the kind, then its own set-up.
template <class C>
MonsterKind monsterBehaviour() {
    MonsterKind k;
    k.spawn = [](engine::GameObject& o, MonsterController* old, InGameManager& ig, const MonsterData& kind,
                 const engine::AnimatorController* rc) {
        auto& c = o.renewComponent<C>(old);
        c.setting(&ig, kind.clone(), rc);
        c.addictiveSetting();
    };
    k.reserve = [](engine::World& world, std::size_t n) { world.reserveSpares<C>(n); };
    return k;
}

/// The usual pickup: component `C` (an ItemController) renewed in place and set up with a copy of the row.
template <class C>
PickupKind pickupBehaviour() {
    PickupKind k;
    k.spawn = [](engine::GameObject& o, ItemController* old, InGameManager& ig, const ItemData& row,
                 const engine::AnimatorController* rc) {
        auto& c = o.renewComponent<C>(old);
        c.setting(row.clone(), &ig, rc);
        c.addictiveSetting();
    };
    k.reserve = [](engine::World& world, std::size_t n) { world.reserveSpares<C>(n); };
    return k;
}
