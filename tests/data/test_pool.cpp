#include <gtest/gtest.h>

#include "data/Pool.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

using engine::GameObject;
using engine::Vector3;

namespace {
struct PoolFixture : ::testing::Test {
    engine::World world;
    GameObject& hero = world.createObject("Hero");
    GameObject& camera = world.createObject("Camera");
    GameObject& pool = world.createObject("Pool");

    PoolFixture() {
        camera.transform().setPosition({0, 0, -10});
        camera.addComponent<engine::Camera>();
    }
    GameObject& at(float x, float y, float z = 0) {
        auto& o = world.createObject("M" + std::to_string(pool.childCount()), &pool);
        o.transform().setPosition({x, y, z});
        return o;
    }
};
}  // namespace

TEST_F(PoolFixture, ListsChildrenAndTakesTheFirstFree) {
    auto& a = at(0, 0);
    auto& b = at(0, 0);
    auto& c = at(0, 0);
    Pool::Objects list = Pool::getList(pool);
    EXPECT_EQ(list, (Pool::Objects{&a, &b, &c}));

    EXPECT_EQ(Pool::getRest(list), &a) << "all free: the first";
    EXPECT_TRUE(Pool::getAllInActive(list).size() == 3);
    a.setActive(true);
    b.setActive(false);
    EXPECT_EQ(Pool::getRest(list), &b);
    b.setActive(true);
    EXPECT_EQ(Pool::getRest(list), &a) << "all in use: the first, reused";
    EXPECT_TRUE(a.activeSelf()) << "taking does not activate";
    EXPECT_EQ(Pool::getRest(Pool::Objects{}), nullptr);

    c.setActive(false);
    EXPECT_EQ(Pool::getAllInActive(list), (Pool::Objects{&a, &b})) << "the active ones, in list order";
    Pool::setFalseAll(list);
    EXPECT_TRUE(Pool::getAllInActive(list).empty());
    EXPECT_EQ(Pool::getRest(list), &a);
}

// A pool's list keeps bits of which objects are free: it must name the same object, and the same
// objects in play, as a read of every flag, across word boundaries, through any order of changes.
TEST_F(PoolFixture, AListTakesWhatAReadOfEveryFlagTakes) {
    Pool::Objects plain;
    for (int i = 0; i < 150; ++i) plain.push_back(&at(0, 0));
    plain[3]->setActive(false);   // inactive before the list watches it
    PoolList list;
    list = plain;
    const auto activeOf = [](const PoolList& l) {   // what the bits say is in play, in list order
        Pool::Objects seen;
        l.forEachActive([&](std::size_t i, GameObject& o) {
            EXPECT_EQ(l[i], &o);
            seen.push_back(&o);
        });
        return seen;
    };
    EXPECT_EQ(Pool::getRest(list), plain[3]);
    engine::Random random(7);
    for (int round = 0; round < 2000; ++round) {
        GameObject& o = *plain[static_cast<std::size_t>(random.range(0, 150))];
        o.setActive(random.range(0, 3) == 0);   // mostly in use, so the first free wanders far
        ASSERT_EQ(Pool::getRest(list), Pool::getRest(plain)) << "round " << round;
        ASSERT_EQ(activeOf(list), Pool::getAllInActive(plain)) << "round " << round;
    }
    Pool::setFalseAll(plain);
    EXPECT_EQ(Pool::getRest(list), plain[0]);
    for (GameObject* o : plain) o->setActive(true);
    EXPECT_EQ(Pool::getRest(list), plain[0]) << "all in use: the first";

    // An object another list watches stays with it; this one reads the flags and still agrees.
    PoolList second;
    second = Pool::Objects{plain[1], plain[0]};
    plain[1]->setActive(false);
    EXPECT_EQ(Pool::getRest(second), plain[1]);
    EXPECT_EQ(Pool::getRest(list), plain[1]);
    EXPECT_EQ(activeOf(second), Pool::Objects{plain[0]});
    EXPECT_EQ(activeOf(list), Pool::getAllInActive(plain));

    // A list given new objects lets the old ones go: they may join another.
    list = Pool::Objects{plain[5]};
    PoolList third;
    third = Pool::Objects{plain[4], plain[6]};
    plain[6]->setActive(false);
    EXPECT_EQ(Pool::getRest(third), plain[6]);
    EXPECT_EQ(Pool::getRest(list), plain[5]);
    EXPECT_EQ(Pool::getRest(PoolList{}), nullptr);
}

TEST_F(PoolFixture, TargetsAreTheNearestInViewAndAreRemovedFromTheCandidates) {
    auto& m3 = at(3, 0);
    auto& m1 = at(0, 1);
    auto& m2 = at(-2, 0, 50);   // z is ignored
    Pool::Objects candidates{&m3, &m1, &m2};
    EXPECT_EQ(Pool::getTartgets(&candidates, hero, 2), (Pool::Objects{&m1, &m2}));
    EXPECT_EQ(candidates, (Pool::Objects{&m3}));
}

TEST_F(PoolFixture, NothingToPickLeavesTheCandidatesAlone) {
    auto& m = at(1, 0);
    Pool::Objects candidates{&m};
    EXPECT_TRUE(Pool::getTartgets(&candidates, hero, 0).empty());
    EXPECT_TRUE(Pool::getTartgets(&candidates, hero, -3).empty());
    EXPECT_EQ(candidates.size(), 1u);
    Pool::Objects none;
    EXPECT_TRUE(Pool::getTartgets(&none, hero, 3).empty());
    EXPECT_TRUE(Pool::getTartgets(nullptr, hero, 3).empty());
}

TEST_F(PoolFixture, EqualDistancesGoToTheEarlierCandidate) {
    auto& a = at(0, 2);
    auto& b = at(2, 0);
    auto& c = at(0, -2);
    Pool::Objects candidates{&a, &b, &c};
    EXPECT_EQ(Pool::getTartgets(&candidates, hero, 1), (Pool::Objects{&a}));
    EXPECT_EQ(Pool::getTartgets(&candidates, hero, 1), (Pool::Objects{&b}));
}

TEST_F(PoolFixture, APickWhoseNearestIsOffScreenIsSpent) {
    auto& outside = at(8, 0);   // |dx| < 8 is strict
    auto& inside = at(2, 3.5f);
    Pool::Objects candidates{&inside, &outside};
    hero.transform().setPosition({7, 0, 0});
    EXPECT_TRUE(Pool::getTartgets(&candidates, hero, 1).empty());
    EXPECT_EQ(candidates, (Pool::Objects{&inside})) << "the off-screen one is removed all the same";

    // The view box follows the camera, not the attacker.
    auto& high = at(0, 5);
    Pool::Objects c2{&high};
    hero.transform().setPosition({0, 0, 0});
    EXPECT_TRUE(Pool::getTartgets(&c2, hero, 1).empty());
    camera.transform().setPosition({0, 1, -10});
    Pool::Objects c3{&high};
    EXPECT_EQ(Pool::getTartgets(&c3, hero, 1), (Pool::Objects{&high}));
}

TEST_F(PoolFixture, AtMostAsManyTargetsAsCandidatesAndNothingFromAThousandUnitsOn) {
    auto& a = at(1, 0);
    auto& b = at(2, 0);
    auto& c = at(3, 0);
    Pool::Objects candidates{&c, &b, &a};
    EXPECT_EQ(Pool::getTartgets(&candidates, hero, 5), (Pool::Objects{&a, &b, &c}));
    EXPECT_TRUE(candidates.empty());

    // Far from the hero but in the camera's view: the camera sits with the candidate.
    hero.transform().setPosition({-1000, 0, 0});
    camera.transform().setPosition({0, 0, -10});
    auto& far = at(0, 0);
    auto& nearer = at(-0.001f, 0);   // just under 1000 units
    Pool::Objects c2{&far};
    EXPECT_TRUE(Pool::getTartgets(&c2, hero, 1).empty());
    EXPECT_EQ(c2.size(), 1u) << "a candidate that never counts is not removed";
    Pool::Objects c3{&far, &nearer};
    EXPECT_EQ(Pool::getTartgets(&c3, hero, 2), (Pool::Objects{&nearer}));
}

TEST_F(PoolFixture, NoCameraMeansNothingIsOnScreen) {
    camera.setActive(false);
    auto& a = at(1, 0);
    Pool::Objects candidates{&a};
    EXPECT_TRUE(Pool::getTartgets(&candidates, hero, 1).empty());
}
