#pragma once
// Keeps a tiled ground's pattern still in the world while the map it lies on jumps after the
// hero: the ground shifts back by the jump's remainder against the tile, at most half a tile
// either way, so the grass never visibly slides.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class GroundTiling : public engine::Component {
public:
    const char* typeName() const override { return "GroundTiling"; }

    engine::Vector2 tile{4, 4};   // world size of one tile of the pattern

    void lateUpdate() override;   // after the map's jump of this frame's steps
};
