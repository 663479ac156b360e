#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/World.h"
#include "scene/run/GroundTiling.h"

// The map jumps by whatever the hero's offset was; the ground under it must keep its pattern
// on the tile grid of the world, and never shift by more than half a tile.
TEST(GroundTiling, ThePatternStaysOnTheWorldsTileGridWhateverTheMapsJump) {
    engine::World w;
    auto& map = w.createObject("Map");
    auto& ground = w.createObject("Ground", &map);
    ground.addComponent<GroundTiling>().tile = {4, 4};
    for (float jump : {0.0f, 5.0f, 7.3f, -3.1f, 123.45f, -2.0f}) {
        map.transform().setPosition({jump, jump * 0.5f, 0});
        w.runFrame(1.0f / 60);
        const engine::Vector3 g = ground.transform().position();
        EXPECT_NEAR(std::remainder(g.x, 4.0f), 0.0f, 1e-3f) << jump;
        EXPECT_NEAR(std::remainder(g.y, 4.0f), 0.0f, 1e-3f) << jump;
        EXPECT_LE(std::abs(ground.transform().localPosition().x), 2.0f + 1e-4f) << jump;
        EXPECT_LE(std::abs(ground.transform().localPosition().y), 2.0f + 1e-4f) << jump;
    }
}
