/*
 * Checks how a Transform derives its world position and scale from its ancestors, how a world
 * position that is set turns back into a local one, and that values kept from an earlier read are
 * not used after a change higher up. The first two tests compare a chain of three objects with
 * worked numbers. The last compares a chain that was read before the change with one that was not.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"

using namespace engine;

namespace {
/// A three-level chain, grandparent at (10, 0), parent at local (1, 0), child at local (3, 2);
/// one ancestor turned or scaled at a time, so a shortcut that looks only at the direct parent
/// (or only at rotations) gives the wrong world position.
struct ChainCase {
    const char* name;
    Quaternion grandRotation;
    Vector3 grandScale;
    Quaternion parentRotation;
    Vector3 parentScale;
    Vector2 childWorld;   // worked out by hand
};
}  // namespace

TEST(Transform, WorldPositionThroughEveryAncestorAndBack) {
    const Quaternion none{};
    const Vector3 one{1, 1, 1};
    // Grandparent turned: (1, 0) + (3, 2) = (4, 2) turns to (-2, 4), and adding (10, 0) gives (8,
    // 4). Parent turned: only (3, 2) turns, to (-2, 3), and adding (1, 0) and (10, 0) gives (9,
    // 3). Parent mirrored: x is -3 + 1 + 10 = 8.
    const ChainCase cases[] = {
        {"plain", none, one, none, one, {14, 2}},
        {"grandparent turned", Quaternion::aboutZ(90), one, none, one, {8, 4}},
        {"grandparent scaled", none, {2, 2, 1}, none, one, {18, 4}},
        {"parent turned", none, one, Quaternion::aboutZ(90), one, {9, 3}},
        {"parent mirrored", none, one, none, {-1, 1, 1}, {8, 2}},
    };
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        auto& grand = w.createObject("G");
        auto& parent = w.createObject("P", &grand);
        auto& child = w.createObject("C", &parent);
        grand.transform().setLocalPosition({10, 0, 0});
        grand.transform().setLocalRotation(c.grandRotation);
        grand.transform().setLocalScale(c.grandScale);
        parent.transform().setLocalPosition({1, 0, 0});
        parent.transform().setLocalRotation(c.parentRotation);
        parent.transform().setLocalScale(c.parentScale);
        child.transform().setLocalPosition({3, 2, 0});

        const Vector3 p = child.transform().position();
        EXPECT_NEAR(p.x, c.childWorld.x, 1e-4);
        EXPECT_NEAR(p.y, c.childWorld.y, 1e-4);

        // The reverse way: the local position has to undo the rotation and scale of both ancestors
        // for the read to return the same point.
        child.transform().setPosition({5, -7, 1});
        const Vector3 back = child.transform().position();
        EXPECT_NEAR(back.x, 5, 1e-4);
        EXPECT_NEAR(back.y, -7, 1e-4);
        EXPECT_NEAR(back.z, 1, 1e-4);
    }
}

TEST(Transform, UnturnedUnscaledParentsAddTheirPositionsExactly) {
    World w;
    auto& grand = w.createObject("G");
    auto& parent = w.createObject("P", &grand);
    auto& child = w.createObject("C", &parent);
    grand.transform().setLocalPosition({0.1f, -2.5f, 0});
    parent.transform().setLocalPosition({0.2f, 0.7f, 0});
    child.transform().setLocalPosition({0.3f, 1e-3f, -10});
    // Float sums depend on their grouping, so the expected value adds from the top of the chain
    // down: grandparent plus parent, then child.
    const Vector3 expected = (Vector3{0.1f, -2.5f, 0} + Vector3{0.2f, 0.7f, 0}) + Vector3{0.3f, 1e-3f, -10};
    EXPECT_EQ(child.transform().position(), expected);
    child.transform().setPosition({4, 4, 0});
    EXPECT_EQ(child.transform().localPosition(), (Vector3{4, 4, 0} - (Vector3{0.1f, -2.5f, 0} + Vector3{0.2f, 0.7f, 0})));
}

TEST(Transform, KeptWorldValuesFollowEveryChangeAboveThem) {
    // Each change is made after the child's world values were read (and kept); the child must
    // then read what a chain built in the changed state reads.
    struct Chain {
        // The World comes first because the references after it are initialised by calls on it.
        World w;
        GameObject& grand = w.createObject("G");
        GameObject& other = w.createObject("O");
        GameObject& parent = w.createObject("P", &grand);
        GameObject& child = w.createObject("C", &parent);
        Chain() {
            grand.transform().setLocalPosition({10, 0, 0});
            other.transform().setLocalPosition({-4, 3, 0});
            other.transform().setLocalScale({3, 3, 1});
            parent.transform().setLocalPosition({1, 0, 0});
            child.transform().setLocalPosition({3, 2, 0});
        }
    };
    const struct {
        const char* name;
        void (*change)(Chain&);
    } cases[] = {
        {"grandparent moved", [](Chain& c) { c.grand.transform().setLocalPosition({-6, 1, 0}); }},
        {"grandparent moved in the world", [](Chain& c) { c.grand.transform().translate({0.5f, 0.25f, 0}); }},
        {"grandparent turned", [](Chain& c) { c.grand.transform().setLocalEulerAngles({0, 0, 90}); }},
        {"grandparent scaled", [](Chain& c) { c.grand.transform().setLocalScale({2, -1, 1}); }},
        {"parent moved to another object", [](Chain& c) { c.parent.setParent(&c.other, false); }},
        {"parent moved to another, keeping its place", [](Chain& c) { c.parent.setParent(&c.other, true); }},
        {"parent made a root", [](Chain& c) { c.parent.setParent(nullptr, false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The reads below make kept store its world values; without them the test would show
        // nothing. fresh is changed before it is read, so nothing can be stale there. Under the
        // other parent, for example, the child goes from (14, 2) to (-4, 3) + 3 * (4, 2) = (8, 9).
        Chain kept, fresh;
        (void)kept.child.transform().position();
        (void)kept.child.transform().lossyScale();
        c.change(kept);
        c.change(fresh);
        EXPECT_EQ(kept.child.transform().position(), fresh.child.transform().position());
        EXPECT_EQ(kept.child.transform().lossyScale(), fresh.child.transform().lossyScale());
    }
}
