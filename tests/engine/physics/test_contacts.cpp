/*
 * Runs small worlds step by step and checks which contacts the physics reports, how it pushes
 * bodies apart and what its overlap queries find. Probe components write the contacts they hear
 * into a shared log, and the tests count lines or compare the whole log, where order matters too.
 * Triggers are heard once when an overlap begins, while solid pairs are heard on each step they
 * overlap. Positions and sizes are chosen so that a shape falls clearly inside or outside another,
 * with exact touching tested on purpose.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

using namespace engine;

namespace {

/// Writes every contact it hears as "<kind>:<own name>><other's tag>".
struct Probe : Component {
    std::vector<std::string>* log;
    bool leaveOnHit = false;   // a bullet that goes away on its first hit
    explicit Probe(std::vector<std::string>& l) : log(&l) {}
    const char* typeName() const override { return "Probe"; }
    void onTriggerEnter(const Contact& c) override {
        // A contact is told from the listener's side: collider is its own and other is the one it
        // met, so the two swap for the second listener.
        EXPECT_EQ(&c.collider->gameObject(), &gameObject());
        EXPECT_EQ(&c.other->gameObject(), c.otherObject);
        log->push_back("enter:" + gameObject().name() + ">" + c.tag());
        if (leaveOnHit) gameObject().setActive(false);
    }
    void onCollisionStay(const Contact& c) override {
        log->push_back("stay:" + gameObject().name() + ">" + c.tag());
    }
};

struct PhysicsTest : ::testing::Test {
    World world;
    // Declared after the world it refers to, so it is destroyed before it.
    PhysicsWorld physics{world};
    std::vector<std::string> log;

    PhysicsTest() { world.addSystem(physics); }

    // Makes a tagged object with a Probe but no collider; circle() and box() add the shape. The
    // Probe writes to this fixture's log.
    GameObject& object(const std::string& name, const std::string& tag, Vector2 at) {
        auto& o = world.createObject(name);
        o.setTag(tag);
        o.transform().setPosition({at.x, at.y, 0});
        o.addComponent<Probe>(log);
        return o;
    }
    CircleCollider2D& circle(const std::string& name, const std::string& tag, Vector2 at, float r, bool trigger = false) {
        auto& c = object(name, tag, at).addComponent<CircleCollider2D>();
        c.setRadius(r);
        c.setTrigger(trigger);
        return c;
    }
    BoxCollider2D& box(const std::string& name, const std::string& tag, Vector2 at, Vector2 size, float degrees = 0) {
        auto& o = object(name, tag, at);
        o.transform().setLocalEulerAngles({0, 0, degrees});
        auto& b = o.addComponent<BoxCollider2D>();
        b.setSize(size);
        return b;
    }
    // A frame as long as one fixed step runs exactly one physics step, so n is a count of steps.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) world.runFrame(Time::fixedDeltaTime);
    }
    int count(const std::string& entry) const { return static_cast<int>(std::count(log.begin(), log.end(), entry)); }
};

TEST_F(PhysicsTest, TriggerBeginsOnceAndBothSidesHearTheOthersTag) {
    circle("bullet", "shot", {0, 0}, 0.5f, true);
    // The centres are 0.6 apart and the radii add up to 0.8, so the two overlap in all four steps,
    // yet each side is told once.
    circle("monster", "mon", {0.6f, 0}, 0.3f);
    step(4);
    EXPECT_EQ(log, (std::vector<std::string>{"enter:bullet>mon", "enter:monster>shot"}));
}

TEST_F(PhysicsTest, SolidsStayEveryStepTriggersNeverStayAndTouchingIsNotOverlapping) {
    // Circle b is 0.9 away against radii adding up to 1.0, so it overlaps, while edge is exactly
    // 1.0 away and does not. No object has a Rigidbody2D, so nothing is pushed and the overlaps
    // last through all three steps.
    auto& a = circle("a", "player", {0, 0}, 0.5f);
    circle("b", "mon", {0.9f, 0}, 0.5f);
    circle("edge", "mon", {-1.0f, 0}, 0.5f);     // exactly touching a: no contact
    circle("t", "item", {0, 0.9f}, 0.5f, true);   // a trigger over a: begins, never stays
    step(3);
    EXPECT_EQ(count("stay:a>mon"), 3);
    EXPECT_EQ(count("stay:b>player"), 3);
    EXPECT_EQ(count("enter:a>item"), 1);
    EXPECT_EQ(count("enter:t>player"), 1);
    EXPECT_EQ(count("stay:edge>player") + count("stay:t>player") + count("stay:a>item"), 0);

    log.clear();
    a.gameObject().transform().setPosition({0, -5, 0});
    step(2);
    EXPECT_TRUE(log.empty()) << "no stay once the two part";
}

// Every way a trigger contact ends; each must let it begin again once, on the next step.
TEST_F(PhysicsTest, ContactEndsOnPartingDisablingOrLeavingPlayAndBeginsAgain) {
    // One way to end a contact and the way to undo it. The lambdas capture nothing, which lets
    // them convert to plain function pointers.
    struct Case {
        const char* name;
        void (*end)(CircleCollider2D&);
        void (*restore)(CircleCollider2D&);
    };
    const Case cases[] = {
        {"part", [](CircleCollider2D& c) { c.gameObject().transform().setPosition({5, 0, 0}); },
         [](CircleCollider2D& c) { c.gameObject().transform().setPosition({0, 0, 0}); }},
        {"disable", [](CircleCollider2D& c) { c.setEnabled(false); }, [](CircleCollider2D& c) { c.setEnabled(true); }},
        {"deactivate", [](CircleCollider2D& c) { c.gameObject().setActive(false); },
         [](CircleCollider2D& c) { c.gameObject().setActive(true); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A fresh world for each case, so that no contact remembered from the one before can
        // change the counts.
        World w;
        PhysicsWorld p{w};
        w.addSystem(p);
        std::vector<std::string> events;
        auto make = [&](const char* name, const char* tag, bool trigger) -> CircleCollider2D& {
            auto& o = w.createObject(name);
            o.setTag(tag);
            o.addComponent<Probe>(events);
            auto& c = o.addComponent<CircleCollider2D>();
            c.setTrigger(trigger);
            return c;
        };
        auto& blade = make("blade", "blade", true);
        make("mon", "mon", false);
        auto run = [&](int n) {
            for (int i = 0; i < n; ++i) w.runFrame(Time::fixedDeltaTime);
        };
        run(3);
        // One enter for each side of the pair, however many steps ran; the second meeting below
        // brings the total to four.
        EXPECT_EQ(events.size(), 2u);
        k.end(blade);
        run(2);
        EXPECT_EQ(events.size(), 2u) << "nothing while apart";
        k.restore(blade);
        run(3);
        EXPECT_EQ(events.size(), 4u);
        EXPECT_EQ(std::count(events.begin(), events.end(), "enter:mon>blade"), 2);

        // Switched off and on between two steps: still a new contact.
        k.end(blade);
        k.restore(blade);
        run(1);
        // Disabling or deactivating ends the contact at the moment of the call, so switching back
        // on gives two more events. A move is judged only when a step runs, and by then the blade
        // is back where it was.
        const bool expectNew = std::string(k.name) != "part";   // moved there and back: never parted
        EXPECT_EQ(events.size(), expectNew ? 6u : 4u);
    }
}

TEST_F(PhysicsTest, ColliderSwitchedOnOverACrowdHitsEachOncePerSwitch) {
    auto& sting = circle("sting", "skill", {0, 0}, 1.0f, true);
    sting.setEnabled(false);
    // The three stand at x = -0.5, 0 and 0.5, well inside the sting's radius of 1. Being 0.5 apart
    // with radii adding up to 0.4, they do not touch each other.
    for (int i = 0; i < 3; ++i) circle("m" + std::to_string(i), "mon", {0.5f * static_cast<float>(i - 1), 0.2f}, 0.2f);
    step(2);
    EXPECT_EQ(count("enter:sting>mon"), 0) << "a disabled collider touches nothing";
    for (int stab = 1; stab <= 2; ++stab) {
        sting.setEnabled(true);
        step(5);
        sting.setEnabled(false);
        step(1);
        // Five steps of overlap add three hits, one for each monster, and not fifteen. The step
        // with the sting switched off lets the next switch count as new.
        EXPECT_EQ(count("enter:sting>mon"), 3 * stab);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(count("enter:m" + std::to_string(i) + ">skill"), stab);
    }
}

TEST_F(PhysicsTest, NothingIsToldOfAnObjectAfterItLeavesPlayInTheStep) {
    // Made first, so it is told first in each of its pairs.
    auto& bullet = circle("bullet", "shot", {0, 0}, 0.5f, true);
    bullet.gameObject().getComponent<Probe>()->leaveOnHit = true;
    // m1 and m2 are 0.6 apart with radii adding up to 0.6, so they only touch and add no lines of
    // their own to the log.
    circle("m1", "mon", {0.3f, 0}, 0.3f);
    circle("m2", "mon", {-0.3f, 0}, 0.3f);
    step(3);
    // Even m1 or m2, whichever was hit, hears nothing: the bullet left in its own handler before
    // the other side's turn.
    EXPECT_EQ(log, (std::vector<std::string>{"enter:bullet>mon"})) << "one hit, and the contact ended with it";

    // Back from the pool over the same monsters: new contacts, one hit again.
    bullet.gameObject().setActive(true);
    step(2);
    EXPECT_EQ(count("enter:bullet>mon"), 2);
    // The second hit took the bullet out of play again, which is why two steps gave a single new
    // line.
    EXPECT_FALSE(bullet.gameObject().activeSelf());
}

TEST_F(PhysicsTest, MonsterLeavingPlayInItsHandlerEndsItsOtherContacts) {
    // The monster is told first and leaves; its later pairs in the same step are dropped too.
    struct Leaver : Component {
        const char* typeName() const override { return "Leaver"; }
        void onTriggerEnter(const Contact&) override { gameObject().setActive(false); }
    };
    auto& m = circle("m", "mon", {0, 0}, 0.3f);
    m.gameObject().addComponent<Leaver>();
    circle("shot1", "shot", {0.2f, 0}, 0.2f, true);
    circle("shot2", "shot", {-0.2f, 0}, 0.2f, true);
    step(1);
    // The monster hears of one shot and then leaves. Neither shot hears of it, not even the one it
    // met, because it is gone before their side is told.
    EXPECT_EQ(count("enter:m>shot"), 1);
    EXPECT_EQ(count("enter:shot1>mon") + count("enter:shot2>mon"), 0);
}

TEST_F(PhysicsTest, HandlersMayAddAndSwitchOnCollidersMidStepAndTheyJoinNextStep) {
    // On its first contact it grows its own object and switches on a sleeping sensor.
    struct Grower : Component {
        CircleCollider2D* sleeper = nullptr;
        std::vector<std::string>* log = nullptr;
        // Stay comes on each step, so without this flag the object would gain eight more probes
        // and another collider every time.
        bool grown = false;
        const char* typeName() const override { return "Grower"; }
        void onCollisionStay(const Contact&) override {
            if (grown) return;
            grown = true;
            for (int i = 0; i < 8; ++i) gameObject().addComponent<Probe>(*log);   // its list of components grows
            // Adding here happens while the physics is still telling contacts, so a reference or
            // iterator it holds into a growing list would dangle.
            gameObject().addComponent<CircleCollider2D>().setRadius(3);             // so does the physics' list
            sleeper->setEnabled(true);
        }
    };
    auto& a = circle("a", "a", {0, 0}, 0.5f);
    circle("b", "b", {0.5f, 0}, 0.5f);
    auto& sleeper = circle("sleeper", "s", {0, 0.5f}, 0.5f, true);
    sleeper.setEnabled(false);
    // The old radius reaches 0.5 + 0.1 = 0.6 and the new one 3 + 0.1 = 3.1, so at 2.5 away only
    // the grown collider can meet it.
    circle("far", "f", {2.5f, 0}, 0.1f);   // reached only by the grown collider
    auto& grower = a.gameObject().addComponent<Grower>();
    grower.sleeper = &sleeper;
    grower.log = &log;
    step(1);
    EXPECT_EQ(count("enter:sleeper>a") + count("stay:far>a"), 0) << "nothing new joins the step it came in";
    log.clear();
    step(1);
    // Contacts are per pair of colliders: a now has two, and nine probes to tell.
    EXPECT_EQ(count("enter:sleeper>a"), 2);
    EXPECT_EQ(count("stay:far>a"), 1);
    // Two colliders of a each meet b, and each meeting is told to the first Probe and the eight
    // added ones: 18 lines.
    EXPECT_EQ(count("stay:a>b"), 2 * 9);
}

struct BoxCase {
    float degrees;
    Vector2 circleAt;
    bool touches;
};

TEST_F(PhysicsTest, BoxesTurnWithTheirObject) {
    // A long thin box through the origin and a small circle up the diagonal.
    const BoxCase cases[] = {
        {0, {1.2f, 1.2f}, false}, {45, {1.2f, 1.2f}, true}, {90, {1.2f, 1.2f}, false},
        {135, {-1.2f, 1.2f}, true}, {45, {-1.2f, 1.2f}, false}, {0, {1.9f, 0}, true},
    };
    // The bar reaches 2 from its centre and is 0.1 thick to each side. The point (1.2, 1.2) is
    // about 1.7 out, so the bar covers it at 45 degrees, while at 0 degrees the nearest part of
    // the bar is 1.1 away and the dot's radius is only 0.1.
    for (const BoxCase& k : cases) {
        SCOPED_TRACE(k.degrees);
        log.clear();
        auto& b = box("bar", "bar", {0, 0}, {4, 0.2f}, k.degrees);
        auto& c = circle("dot", "dot", k.circleAt, 0.1f);
        step(1);
        EXPECT_EQ(count("stay:dot>bar"), k.touches ? 1 : 0);
        // All cases share one world, so the used pair is taken out of play; otherwise old bars and
        // dots would add to the next case's count.
        b.gameObject().setActive(false);
        c.gameObject().setActive(false);
    }
}

TEST_F(PhysicsTest, BoxesCrossAndScaleThroughTheirParents) {
    // Two bars crossing like an X touch; turned parallel and apart they do not.
    auto& a = box("a", "a", {0, 0}, {3, 0.2f}, 30);
    auto& b = box("b", "b", {0, 0.5f}, {3, 0.2f}, -30);
    step(1);
    EXPECT_EQ(count("stay:a>b"), 1);
    b.gameObject().transform().setLocalEulerAngles({0, 0, 30});
    step(1);
    // The log was not cleared, so a total still at 1 means no new contact. The parallel bars lie
    // 0.5 × cos 30° = 0.43 apart, more than their thickness of 0.2.
    EXPECT_EQ(count("stay:a>b"), 1);

    // A unit box on a child of a parent turned 90 degrees and scaled 4 along x: 1 wide, 4 tall.
    log.clear();
    a.gameObject().setActive(false);
    b.gameObject().setActive(false);
    auto& parent = world.createObject("parent");
    parent.transform().setLocalScale({4, 1, 1});
    parent.transform().setLocalEulerAngles({0, 0, 90});
    parent.transform().setPosition({10, 0, 0});
    auto& child = world.createObject("child", &parent);
    child.setTag("tall");
    child.addComponent<Probe>(log);
    child.addComponent<BoxCollider2D>().setOffset({0.25f, 0});   // a quarter of 4 along the turned x: up 1
    // With the offset the box spans x from 9.5 to 10.5 and y from -1 to 3, so it holds this
    // circle. Centred on the object it would end at y = 2 and miss it. The second circle begins at
    // x = 10.9, beyond the side.
    circle("above", "dot", {10, 2.9f}, 0.1f);
    circle("beside", "dot", {11.0f, 0}, 0.1f);
    step(1);
    EXPECT_EQ(count("stay:above>tall"), 1);
    EXPECT_EQ(count("stay:beside>tall"), 0);
}

TEST_F(PhysicsTest, UnitsArePushedApartKinematicAndFixedNeverAre) {
    // Each unit is a solid circle of radius 0.5 with a body of the given type, so two of them rest
    // when their centres are 1 apart.
    auto unit = [&](const std::string& name, Vector2 at, Rigidbody2D::BodyType type) -> GameObject& {
        auto& c = circle(name, "mon", at, 0.5f);
        c.gameObject().addComponent<Rigidbody2D>().setBodyType(type);
        return c.gameObject();
    };
    auto& u1 = unit("u1", {-0.25f, 0}, Rigidbody2D::BodyType::Dynamic);
    auto& u2 = unit("u2", {0.25f, 0}, Rigidbody2D::BodyType::Dynamic);
    auto& hero = unit("hero", {0, 5}, Rigidbody2D::BodyType::Kinematic);
    auto& u3 = unit("u3", {0, 5.5f}, Rigidbody2D::BodyType::Dynamic);
    auto& wall = circle("wall", "wall", {5, 0}, 0.5f).gameObject();   // no body: fixed
    auto& u4 = unit("u4", {5.5f, 0}, Rigidbody2D::BodyType::Dynamic);
    auto& ghost = unit("ghost", {-5, 0}, Rigidbody2D::BodyType::Dynamic);
    // Ghost and u5 overlap by far, 0.2 apart, so that any push between them would be plain to see.
    ghost.getComponent<CircleCollider2D>()->setTrigger(true);
    auto& u5 = unit("u5", {-5.2f, 0}, Rigidbody2D::BodyType::Dynamic);

    auto& pillar = box("pillar", "wall", {0, -5}, {4, 1});               // fixed box
    // The pillar's top is at y = -4.5 and the circle's lowest point at -4.7, which gives the
    // overlap of 0.2. The centre is above the box, so the way out is straight up and x must not
    // change.
    auto& u6 = unit("u6", {0.5f, -4.2f}, Rigidbody2D::BodyType::Dynamic);   // sunk 0.2 into its top
    auto& u7 = unit("u7", {2.4f, -5}, Rigidbody2D::BodyType::Dynamic);      // 0.1 into its right side

    step(1);
    const float x1 = u1.transform().position().x, x2 = u2.transform().position().x;
    EXPECT_FLOAT_EQ(x1, -x2) << "two units share the push";
    // The units start 0.5 apart and need 1, an overlap of 0.5. The step undoes pushShare of it,
    // and each unit moves half of that.
    EXPECT_NEAR(x2 - x1, 0.5f + 0.5f * physics.pushShare, 1e-5f) << "the overlap, times the share undone per step";
    EXPECT_NEAR(u6.transform().position().y, -4.2f + 0.2f * physics.pushShare, 1e-5f) << "out of the box, upwards";
    EXPECT_EQ(u6.transform().position().x, 0.5f);
    EXPECT_NEAR(u7.transform().position().x, 2.4f + 0.1f * physics.pushShare, 1e-5f) << "out of the box, rightwards";
    EXPECT_EQ(u1.transform().position().y, 0);
    EXPECT_EQ(count("stay:u1>mon"), 1) << "the overlap before the push is reported";

    step(30);
    // Each step undoes a share of what overlap remains, so the distance closes in on 1 and the
    // check allows for a small rest. The kinematic hero and the fixed wall do not give way, so u3
    // and u4 take the whole push.
    EXPECT_GE(u2.transform().position().x - u1.transform().position().x, 0.99f);
    EXPECT_EQ(hero.transform().position(), (Vector3{0, 5, 0})) << "kinematic never pushed";
    EXPECT_GE(u3.transform().position().y, 5.99f);
    EXPECT_EQ(wall.transform().position(), (Vector3{5, 0, 0}));
    EXPECT_GE(u4.transform().position().x, 5.99f);
    EXPECT_EQ(ghost.transform().position(), (Vector3{-5, 0, 0})) << "a trigger neither pushes nor is pushed";
    EXPECT_EQ(u5.transform().position(), (Vector3{-5.2f, 0, 0}));
    EXPECT_EQ(pillar.gameObject().transform().position(), (Vector3{0, -5, 0}));
}

TEST_F(PhysicsTest, FactsChangedInPlayHoldFromTheNextStep) {
    // Each starts apart from its neighbour or as another kind; a setter changes it between steps.
    auto& grow = circle("grow", "a", {0, 0}, 0.2f);
    auto& slide = box("slide", "b", {0, 10}, {0.2f, 0.2f});
    auto& widen = box("widen", "c", {0, 20}, {0.2f, 0.2f});
    auto& turn = circle("turn", "d", {0, 30}, 0.5f);
    auto& pushed = circle("pushed", "e", {0, 40}, 0.5f);
    auto& body = pushed.gameObject().addComponent<Rigidbody2D>();
    body.setBodyType(Rigidbody2D::BodyType::Kinematic);
    // The left edge of these circles is at x = 0.5. The shapes named grow, slide and widen reach
    // 0.2, 0.1 and 0.1, so they start clear of it.
    for (float y : {0.0f, 10.0f, 20.0f}) circle("near", "mon", {1, y}, 0.5f);
    circle("near", "mon", {0.8f, 30}, 0.5f);
    circle("wall", "wall", {0.8f, 40}, 0.5f);
    step(1);
    EXPECT_EQ(count("stay:turn>mon"), 1);
    EXPECT_EQ(count("stay:pushed>wall"), 1);
    // Two overlapping pairs, each told to both sides.
    EXPECT_EQ(log.size(), 4u) << "the rest apart";
    EXPECT_EQ(pushed.gameObject().transform().position().x, 0) << "kinematic against fixed: neither moves";

    // Each change is just enough to cross the gap to x = 0.5: the radius reaches 0.6, the moved
    // box spans 0.7 to 0.9 and the wider box reaches 0.7. No object moves, so the physics has to
    // notice the setters themselves.
    grow.setRadius(0.6f);
    slide.setOffset({0.8f, 0});
    widen.setSize({1.4f, 0.2f});
    turn.setTrigger(true);
    body.setBodyType(Rigidbody2D::BodyType::Dynamic);
    log.clear();
    step(1);
    for (const char* entry : {"stay:grow>mon", "stay:slide>mon", "stay:widen>mon", "enter:turn>mon"})
        EXPECT_EQ(count(entry), 1) << entry;
    EXPECT_EQ(count("stay:turn>mon"), 0) << "a trigger now";
    // The circles are 0.8 apart and need 1. The wall is fixed, so the body now takes the whole
    // push, to the left.
    EXPECT_NEAR(pushed.gameObject().transform().position().x, -0.2f * physics.pushShare, 1e-5f) << "a unit now";
}

TEST_F(PhysicsTest, AnObjectNeverTouchesItself) {
    auto& body = box("self", "self", {0, 0}, {1, 1});
    // The circle and the box lie on top of each other on one object, so a pair made within an
    // object would both log a contact and push the body.
    body.gameObject().addComponent<CircleCollider2D>().setRadius(0.8f);
    body.gameObject().addComponent<Rigidbody2D>();
    step(2);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(body.gameObject().transform().position(), (Vector3{0, 0, 0}));
}

TEST_F(PhysicsTest, DisabledBodyIsNotAUnitAndSameCentresStillPart) {
    auto& a = circle("a", "mon", {1, 1}, 0.3f);
    auto& body = a.gameObject().addComponent<Rigidbody2D>();
    auto& b = circle("b", "mon", {1, 1}, 0.3f);
    b.gameObject().addComponent<Rigidbody2D>();
    // With its body disabled, a counts as fixed, so the whole push falls on b.
    body.setEnabled(false);
    step(1);
    EXPECT_EQ(a.gameObject().transform().position(), (Vector3{1, 1, 0}));
    // Equal centres give no direction to push along, and normalising the zero difference would not
    // supply one, so some direction must be chosen.
    EXPECT_NE(b.gameObject().transform().position(), (Vector3{1, 1, 0})) << "same centre: pushed some way, not stuck";
}

TEST(Physics, CollidersMadeBeforeThePhysicsWorldTakePart) {
    World w;
    std::vector<std::string> log;
    for (const char* name : {"a", "b"}) {
        auto& o = w.createObject(name);
        o.setTag(name);
        o.addComponent<Probe>(log);
        o.addComponent<CircleCollider2D>();
    }
    // Made after the colliders, so it has to pick up those already in the world and not only hear
    // of later ones.
    PhysicsWorld p{w};
    w.addSystem(p);
    w.runFrame(Time::fixedDeltaTime);
    EXPECT_EQ(log, (std::vector<std::string>{"stay:a>b", "stay:b>a"}));
}

// A mixed crowd closing on a point and passing through it: circles, turned boxes, triggers, a
// shape too big for a fine grid and a far stray; units if asked. Returns everything heard and
// every final position.
std::vector<std::string> crowdRun(float cellSize, bool withBodies) {
    World w(7);
    PhysicsWorld p{w};
    p.cellSize = cellSize;
    w.addSystem(p);
    std::vector<std::string> log;
    struct Walker : Component {
        const char* typeName() const override { return "Walker"; }
        Vector2 velocity;
        // The velocity has length 1, so a walker makes 0.02 per step towards the centre, or 2.4
        // over the 120 steps if nothing pushes it.
        void fixedUpdate() override { transform().translate({velocity.x * 0.02f, velocity.y * 0.02f, 0}); }
    };
    const int n = 150;
    for (int i = 0; i < n; ++i) {
        auto& o = w.createObject("o" + std::to_string(i));
        o.setTag("t" + std::to_string(i));
        o.addComponent<Probe>(log);
        // Two declarators are evaluated in order, x before y. Drawing both inside one function
        // call would leave the order open, and runs could differ between compilers.
        const float x = w.random().range(-6.0f, 6.0f), y = w.random().range(-6.0f, 6.0f);
        o.transform().setPosition({x, y, 0});
        auto& walk = o.addComponent<Walker>();
        // Taken from the first position, before object 2 is thrown far away below.
        walk.velocity = Vector2{-x, -y}.normalized();
        Collider2D* c;
        if (i % 5 == 0) {
            auto& b = o.addComponent<BoxCollider2D>();
            b.setSize({0.8f, 0.3f});
            o.transform().setLocalEulerAngles({0, 0, static_cast<float>(i * 17)});
            c = &b;
        } else {
            auto& cc = o.addComponent<CircleCollider2D>();
            cc.setRadius(i == 1 ? 4.0f : 0.3f);   // one shape too big for a fine grid
            c = &cc;
        }
        c->setTrigger(i % 7 == 0);
        if (withBodies && i % 3 != 0) o.addComponent<Rigidbody2D>();
        // The stray stretches the crowd's extent to about ten million units, far too much for a
        // grid that stores each cell in between. At that distance floats are 1 apart, so its steps
        // of 0.02 round away and it stays put.
        if (i == 2) o.transform().setPosition({1e7f, -1e7f, 0});
    }
    for (int s = 0; s < 120; ++s) w.runFrame(Time::fixedDeltaTime);
    // The final positions join the log, so that a drift in movement shows even where the contacts
    // agree.
    for (auto* o : w.roots()) {
        Vector3 q = o->transform().position();
        log.push_back(o->name() + "@" + std::to_string(q.x) + "," + std::to_string(q.y));
    }
    return log;
}

TEST(Physics, RunsRepeatExactly) {
    const auto first = crowdRun(1.0f, true);
    // Guards against an empty comparison: two runs that reported nothing would also be equal.
    EXPECT_GT(std::count_if(first.begin(), first.end(), [](auto& e) { return e.starts_with("stay:"); }), 200);
    EXPECT_EQ(crowdRun(1.0f, true), first) << "same run, same contacts in the same order, same positions";
}

TEST(Physics, TheGridNeverChangesWhatTouches) {
    // Without units nothing is pushed, so only the grid differs between these runs.
    auto sorted = [](std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    const auto reference = sorted(crowdRun(0.2f, false));
    EXPECT_GT(std::count_if(reference.begin(), reference.end(), [](auto& e) { return e.starts_with("enter:"); }), 20);
    EXPECT_GT(std::count_if(reference.begin(), reference.end(), [](auto& e) { return e.starts_with("stay:"); }), 200);
    for (float cell : {0.0f, 0.7f, 3.0f, 50.0f}) {
        SCOPED_TRACE(cell);
        EXPECT_EQ(sorted(crowdRun(cell, false)), reference);   // pairs follow the cells, so compare as sets
    }
}

TEST_F(PhysicsTest, OverlapQueriesSeeShapesInPlayWhereTheyStand) {
    auto& a = circle("a", "mon", {0, 0}, 0.5f);
    circle("b", "mon", {3, 0}, 0.5f);
    circle("t", "item", {0.5f, 0.3f}, 0.2f, true);
    auto& bar = box("bar", "bar", {0, -3}, {4, 0.2f}, 90);
    step(1);
    Collider2D* found[8];
    // The query's centre is 0.4 from a, with radii adding up to 0.7, and about 0.32 from t, with
    // radii adding up to 0.4. Passing false in the next call leaves out t, the trigger.
    EXPECT_EQ(physics.overlapCircle({0.4f, 0}, 0.2f, found), 2);
    EXPECT_EQ(physics.overlapCircle({0.4f, 0}, 0.2f, found, false), 1);
    EXPECT_EQ(found[0], &a);
    // Turned by 90 degrees, the bar covers y from -5 to -1 but only 0.1 to each side of x = 0.
    // Lying flat it would have held the point (1.2, -3) tried below.
    EXPECT_EQ(physics.overlapPoint({0, -1.2f}, found), 1);
    EXPECT_EQ(found[0], &bar);
    EXPECT_EQ(physics.overlapPoint({1.2f, -3}, found), 0) << "the bar stands upright";
    // All four shapes are within reach, but the span has room for one, so the result is the number
    // stored and not the number that match.
    EXPECT_EQ(physics.overlapCircle({1.5f, 0}, 2.0f, std::span(found, 1)), 1) << "never past the buffer";
    // No step runs between this and the query, so the query itself must respect the switch and not
    // rely on what the last step filed.
    a.setEnabled(false);
    EXPECT_EQ(physics.overlapCircle({0.4f, 0}, 0.2f, found, false), 0) << "a disabled collider is not found";
}

TEST_F(PhysicsTest, QueriesReachShapesFiledInNeighbouringCellsAndScaleCircles) {
    // Enough small circles that the grid's cells are as small as they are.
    for (int i = 0; i < 40; ++i) circle("c" + std::to_string(i), "mon", {10 + 0.6f * static_cast<float>(i), 0}, 0.25f);
    auto& wide = circle("wide", "mon", {10, 3}, 0.5f);
    // The scales 0.5 and 2 turn the radius 0.5 into 1, so a point 0.9 to the right is inside and
    // one at 1.1 is not. Using the x scale would give 0.25 and miss both.
    wide.gameObject().transform().setLocalScale({0.5f, 2, 1});   // the radius grows by the larger scale
    step(1);
    Collider2D* found[4];
    // 0.22 left of circle 5's centre: a different cell from the one that centre is filed in.
    ASSERT_EQ(physics.overlapPoint({13.0f - 0.22f, 0}, found), 1);
    EXPECT_EQ(&found[0]->gameObject(), world.find("c5"));
    EXPECT_EQ(physics.overlapPoint({10.9f, 3}, found), 1);
    EXPECT_EQ(physics.overlapPoint({11.1f, 3}, found), 0);
}

}  // namespace

TEST_F(PhysicsTest, IgnoredTagPairsArePushedApartButNeverTold) {
    physics.ignoreContacts("mon", "mon");
    auto& a = circle("a", "mon", {0, 0}, 0.5f);
    auto& b = circle("b", "mon", {0.2f, 0}, 0.5f);
    a.gameObject().addComponent<Rigidbody2D>();
    b.gameObject().addComponent<Rigidbody2D>();
    // Overlaps both, at 0.6 and 0.8 from their centres, and has another tag, so its contacts must
    // still be reported.
    circle("hero", "player", {-0.6f, 0}, 0.5f);
    step(3);
    EXPECT_EQ(count("stay:a>mon") + count("stay:b>mon"), 0);
    EXPECT_GT(count("stay:hero>mon"), 0) << "other tags are still told";
    // They started 0.2 apart, so a larger gap shows that ignoring a pair of tags silences the
    // report and leaves the push in place.
    EXPECT_GT(b.gameObject().transform().position().x - a.gameObject().transform().position().x, 0.25f)
        << "the two were still pushed apart";
}
