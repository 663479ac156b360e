/*
 * Keeps the ground on whole-tile steps while its parent moves, by undoing the parent's offset
 * within a tile.
 */
#include "scene/run/GroundTiling.h"

#include <cmath>

#include "engine/core/GameObject.h"

namespace {
// With a tile of 5, 7 gives 2 and 8 gives -2.
float offsetInTile(float v, float tile) { return tile > 0 ? v - std::round(v / tile) * tile : 0.0f; }
}  // namespace

void GroundTiling::lateUpdate() {
    const engine::Transform* parent = transform().parent();
    if (!parent) return;
    const engine::Vector3 at = parent->position();
    transform().setLocalPosition({-offsetInTile(at.x, tile.x), -offsetInTile(at.y, tile.y), 0});
}
