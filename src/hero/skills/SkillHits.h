#pragma once
// What the area skills share: the monsters in play inside a circle, found through the physics
// query into storage of a fixed size, so a use allocates nothing.
#include <array>
#include <span>

#include "data/SkillData.h"
#include "data/UnitData.h"
#include "engine/core/Math.h"

namespace engine {
class World;
class Collider2D;
}
class MonsterController;

namespace SkillHits {

constexpr int kMostFound = 512;   // monsters one query reports; a denser circle hurts the first ones found
using Found = std::array<MonsterController*, kMostFound>;

/// The living monsters in play whose shapes touch the circle, into `out`; returns how many.
int monstersIn(engine::World& world, engine::Vector2 center, float radius, Found& out);
/// Hurts each of them once with the skill; returns how many it hurt.
int hurtIn(engine::World& world, engine::Vector2 center, float radius, const UnitData& ud, const SkillData& sd);

}  // namespace SkillHits
