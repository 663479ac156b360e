#pragma once
// Starfall, the meteor's evolved form: a shower of `number` falling stars, one every `kStagger`
// seconds, spread over the densest knots of monsters in view: the first star of each knot on
// its heart, the rest scattered about it. Each star burns wider than a meteor.
#include <array>

#include "engine/core/Math.h"

class InGameManager;

namespace Starfall {

constexpr float kBlast = 2.0f;       // units of a star's reach
constexpr int kKnots = 4;            // knots the shower shares itself among
constexpr float kScatter = 1.6f;     // units from its knot's heart a star lands at most
constexpr float kStagger = 0.06f;    // seconds between two stars
constexpr int kMostStars = 32;

/// Where the shower's `count` stars land, in the order they fall; returns how many (none with no
/// monster in view).
int spots(InGameManager& ig, engine::Vector2 hero, int count, std::array<engine::Vector2, kMostStars>& out);

}  // namespace Starfall
