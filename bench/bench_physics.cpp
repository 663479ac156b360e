// A crowd of solid circles (radius 0.3) closing on one point at 1 unit per second, positions set
// by logic each step, with one trigger sweeping through it: ms per step for our physics and for
// Box2D 2.4 on the same crowd (the median step of a run), and heap allocations per step once warm.
// Both do the whole job of a step: the logic, the physics, contacts told to the same components,
// and the positions where the game reads them.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

#include "AllocationCounter.h"   // Box2D's own block allocators take malloc: not counted

namespace {

constexpr float kRadius = 0.3f;
constexpr float kSpeed = 1.0f;          // units per second, towards the origin
constexpr float kStep = 0.02f;
constexpr float kSweepRadius = 1.0f;
constexpr float kSweepSpeed = 6.0f;     // the trigger crosses the crowd back and forth
constexpr int kWarmSteps = 25;
constexpr int kTimedSteps = 250;

std::map<std::pair<int, std::string>, double> g_results;   // (N, engine) -> ms per step

struct Crowd {
    std::vector<float> x, y;
    float spread;
    explicit Crowd(int n) {
        // A disk about half covered, so the crowd is loose at first and packs as it closes.
        spread = std::sqrt(static_cast<float>(n) / 3.14159f) * 0.75f;
        std::mt19937 rng(12345);
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        while (static_cast<int>(x.size()) < n) {
            float px = u(rng), py = u(rng);
            if (px * px + py * py > 1) continue;
            x.push_back(px * spread);
            y.push_back(py * spread);
        }
    }
};

/// The logic of one unit for one step: closer to the origin by speed × step.
void closeIn(float& px, float& py) {
    const float d = std::sqrt(px * px + py * py), stepLen = kSpeed * kStep;
    if (d <= stepLen) {
        px = py = 0;
        return;
    }
    px -= px / d * stepLen;
    py -= py / d * stepLen;
}

/// Where the sweeping trigger stands at a step.
float sweepX(int step, float spread) {
    const float span = 2 * spread, travelled = std::fmod(static_cast<float>(step) * kStep * kSweepSpeed, 2 * span);
    return -spread + (travelled < span ? travelled : 2 * span - travelled);
}

/// Times each step alone and keeps the median, so other work on a shared machine counts little.
struct StepTimer {
    std::vector<double> ms;
    long long allocations = 0;
    StepTimer() { ms.reserve(kTimedSteps); }
    template <class Fn>
    void run(Fn&& oneStep) {
        ms.clear();
        const long long before = bench::allocationCount();
        for (int i = 0; i < kTimedSteps; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            oneStep();
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        allocations = bench::allocationCount() - before;
    }
    double median() {
        std::nth_element(ms.begin(), ms.begin() + static_cast<std::ptrdiff_t>(ms.size() / 2), ms.end());
        return ms[ms.size() / 2];
    }
};

void report(benchmark::State& state, const char* engine, StepTimer& timer, long long begins) {
    const double msPerStep = timer.median();
    state.counters["ms_per_step"] = msPerStep;
    if (std::string(engine) == "ours")   // Box2D's own allocations go past operator new, unseen
        state.counters["allocs_per_step"] = static_cast<double>(timer.allocations) / kTimedSteps;
    state.counters["trigger_begins"] = static_cast<double>(begins);
    g_results[{static_cast<int>(state.range(0)), engine}] = msPerStep;
}

// --- the crowd's objects, the same for both engines -----------------------------------------------

struct Sweeper : engine::Component {
    long long begins = 0;
    const char* typeName() const override { return "Sweeper"; }
    void onTriggerEnter(const engine::Contact& c) override { begins += c.compareTag("mon"); }
};

/// What a monster does with contacts: looks at the tag, and here ignores the others.
struct Toucher : engine::Component {
    int hits = 0;
    const char* typeName() const override { return "Toucher"; }
    void onCollisionStay(const engine::Contact& c) override { hits += c.compareTag("player"); }
};

struct Scene {
    engine::World world;
    std::vector<engine::GameObject*> units;
    engine::GameObject* sweep = nullptr;
    Sweeper* sweeper = nullptr;
    float spread = 0;
    int stepIndex = 0;

    explicit Scene(int n) {
        Crowd crowd(n);
        spread = crowd.spread;
        for (int i = 0; i < n; ++i) {
            auto& o = world.createObject("mon");
            o.setTag("mon");
            o.transform().setPosition({crowd.x[static_cast<std::size_t>(i)], crowd.y[static_cast<std::size_t>(i)], 0});
            o.addComponent<Toucher>();
            units.push_back(&o);
        }
        sweep = &world.createObject("sweep");
        sweeper = &sweep->addComponent<Sweeper>();
    }
    /// The game's logic for one step: every unit closer to the point, the trigger further on.
    void logic() {
        for (auto* o : units) {
            engine::Vector3 p = o->transform().position();
            closeIn(p.x, p.y);
            o->transform().setPosition(p);
        }
        sweep->transform().setPosition({sweepX(stepIndex++, spread), 0, 0});
    }
};

// --- ours -------------------------------------------------------------------------------------

void Ours(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    engine::PhysicsWorld physics(scene.world);
    scene.world.addSystem(physics);
    for (auto* o : scene.units) {
        o->addComponent<engine::CircleCollider2D>().setRadius(kRadius);
        o->addComponent<engine::Rigidbody2D>();
    }
    auto& sweepCollider = scene.sweep->addComponent<engine::CircleCollider2D>();
    sweepCollider.setRadius(kSweepRadius);
    sweepCollider.setTrigger(true);
    scene.sweep->addComponent<engine::Rigidbody2D>().setBodyType(engine::Rigidbody2D::BodyType::Kinematic);

    auto oneStep = [&] {
        scene.logic();
        physics.step();
    };
    for (int i = 0; i < kWarmSteps; ++i) oneStep();
    scene.sweeper->begins = 0;

    StepTimer timer;
    for (auto _ : state) timer.run(oneStep);
    report(state, "ours", timer, scene.sweeper->begins);
    state.counters["pairs"] = physics.pairCount();
}

// --- Box2D --------------------------------------------------------------------------------------

/// Box2D doing the same job for the same components: a trigger begin to both objects when a
/// sensor contact begins, a collision stay to both on every step a solid contact touches.
struct Dispatcher : b2ContactListener {
    static engine::GameObject* objectOf(b2Fixture* f) {
        return reinterpret_cast<engine::GameObject*>(f->GetBody()->GetUserData().pointer);
    }
    static void tell(engine::GameObject* self, engine::GameObject* other, bool trigger) {
        engine::Contact contact;
        contact.otherObject = other;
        contact.trigger = trigger;
        const auto& components = self->components();
        for (std::size_t k = 0; k < components.size(); ++k) {
            engine::Component* c = components[k].get();
            if (!c->isActiveAndEnabled()) continue;
            if (trigger)
                c->onTriggerEnter(contact);
            else
                c->onCollisionStay(contact);
        }
    }
    static void both(b2Contact* c, bool trigger) {
        engine::GameObject* a = objectOf(c->GetFixtureA());
        engine::GameObject* b = objectOf(c->GetFixtureB());
        tell(a, b, trigger);
        tell(b, a, trigger);
    }
    void BeginContact(b2Contact* c) override {
        if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) both(c, true);
    }
    void PreSolve(b2Contact* c, const b2Manifold*) override { both(c, false); }
};

/// teleport: positions set by logic each step (as the game does); else velocities towards the point.
void runBox2D(benchmark::State& state, bool teleport) {
    Scene scene(static_cast<int>(state.range(0)));
    b2World world(b2Vec2(0, 0));
    Dispatcher dispatcher;
    world.SetContactListener(&dispatcher);
    b2CircleShape circle;
    circle.m_radius = kRadius;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.density = 1;
    fixture.friction = 0;
    std::vector<b2Body*> bodies;
    for (auto* o : scene.units) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.fixedRotation = true;
        def.allowSleep = false;   // units move all the time; a sleeping one would not be pushed
        def.position.Set(o->transform().position().x, o->transform().position().y);
        def.userData.pointer = reinterpret_cast<std::uintptr_t>(o);
        b2Body* body = world.CreateBody(&def);
        body->CreateFixture(&fixture);
        bodies.push_back(body);
    }
    b2BodyDef sweepDef;
    sweepDef.type = b2_kinematicBody;
    sweepDef.userData.pointer = reinterpret_cast<std::uintptr_t>(scene.sweep);
    b2Body* sweep = world.CreateBody(&sweepDef);
    b2CircleShape sweepShape;
    sweepShape.m_radius = kSweepRadius;
    b2FixtureDef sweepFixture;
    sweepFixture.shape = &sweepShape;
    sweepFixture.isSensor = true;
    sweep->CreateFixture(&sweepFixture);

    auto oneStep = [&] {
        if (teleport) {
            scene.logic();
            for (std::size_t i = 0; i < bodies.size(); ++i) {
                const engine::Vector3 p = scene.units[i]->transform().position();
                bodies[i]->SetTransform(b2Vec2(p.x, p.y), 0);
                bodies[i]->SetLinearVelocity(b2Vec2(0, 0));
            }
        } else {
            for (b2Body* b : bodies) {
                const b2Vec2 p = b->GetPosition();
                const float d = p.Length();
                b->SetLinearVelocity(d > 1e-4f ? b2Vec2(-p.x / d * kSpeed, -p.y / d * kSpeed) : b2Vec2(0, 0));
            }
            scene.sweep->transform().setPosition({sweepX(scene.stepIndex++, scene.spread), 0, 0});
        }
        const engine::Vector3 s = scene.sweep->transform().position();
        sweep->SetTransform(b2Vec2(s.x, s.y), 0);
        world.Step(kStep, 8, 3);
        for (std::size_t i = 0; i < bodies.size(); ++i) {   // where Box2D left them, for the game to read
            const b2Vec2 p = bodies[i]->GetPosition();
            scene.units[i]->transform().setPosition({p.x, p.y, 0});
        }
    };
    for (int i = 0; i < kWarmSteps; ++i) oneStep();
    scene.sweeper->begins = 0;

    StepTimer timer;
    for (auto _ : state) timer.run(oneStep);
    report(state, teleport ? "box2d" : "box2d_velocity", timer, scene.sweeper->begins);
    state.counters["pairs"] = world.GetContactCount();
}

void Box2D(benchmark::State& state) { runBox2D(state, true); }
void Box2DVelocity(benchmark::State& state) { runBox2D(state, false); }

/// Rows side by side for each crowd: ours, then Box2D teleported, then Box2D driven by velocity.
const int g_registered = [] {
    for (int n : {500, 2000, 5000, 10000})
        for (auto [name, fn] : {std::pair{"Ours", &Ours}, {"Box2D", &Box2D}, {"Box2DVelocity", &Box2DVelocity}})
            benchmark::RegisterBenchmark(name, fn)->Arg(n)->Iterations(1)->Unit(benchmark::kMillisecond);
    return 0;
}();

/// The two columns once more, as a table, when the program ends.
struct Summary {
    ~Summary() {
        if (g_results.empty()) return;
        std::printf("\n%8s %12s %12s %16s %10s\n", "crowd", "ours ms", "Box2D ms", "Box2D vel. ms", "speed-up");
        for (int n : {500, 2000, 5000, 10000}) {
            auto get = [&](const char* e) {
                auto it = g_results.find({n, e});
                return it == g_results.end() ? NAN : it->second;
            };
            const double ours = get("ours"), box = get("box2d"), vel = get("box2d_velocity");
            if (std::isnan(ours) && std::isnan(box)) continue;
            std::printf("%8d %12.3f %12.3f %16.3f %9.1fx\n", n, ours, box, vel, box / ours);
        }
    }
} g_summary;   // after g_results, so it is destroyed first

}  // namespace

BENCHMARK_MAIN();
