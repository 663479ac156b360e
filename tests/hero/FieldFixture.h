/*
 * Gives each hero or monster test a fresh world, wired by hand and advanced frame by frame. SetUp
 * builds the hero and canvas, then the stick, joins them through the run manager, fills the
 * manager's pools with inactive objects and finally hands the hero its data. A test then brings
 * monsters in with spawn, moves time on with steps or seconds, and reads the outcome from the
 * pools with playing and activeCount. The pointers kept here refer to objects that belong to the
 * world, while the static InGameManager::isStop outlives each fixture.
 */
#pragma once
// A small playing field for the hero and monster tests: a world with input, UI and physics, a
// main camera at the origin, the hero object in its child layout, the stick on a canvas and
// small pools. The run manager's object stays inactive, so its own set-up never runs: the
// fields the hero and the monsters read are wired here by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/ParticleSystem.h"
#include "data/AudioController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"
#include "hero/Bullet.h"
#include "hero/Handler.h"
#include "hero/HeroParts.h"
#include "hero/JoyStick.h"
#include "hero/PlayerController.h"
#include "monsters/ArcherController.h"
#include "monsters/FollowerController.h"
#include "monsters/SpearController.h"
#include "monsters/UndeadController.h"
#include "run/InGameManager.h"
#include "../run/PooledMonster.h"

namespace fieldtest {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

class Field : public ::testing::Test {
protected:
    // The order of these four matters: members are constructed as declared, and input takes the
    // world's time, ui takes the world and input, and physics takes the world. Destruction runs
    // the other way, so the world goes last of the four.
    engine::World world{7};
    engine::Input input{world.time()};
    engine::UISystem ui{world, input};
    engine::PhysicsWorld physics{world};

    GameObject* camera = nullptr;
    InGameManager* ig = nullptr;
    GameObject* hero = nullptr;
    PlayerController* pc = nullptr;
    JoyStick* js = nullptr;
    Handler* stick = nullptr;
    engine::Image* redWindow = nullptr;
    engine::Image* uqdBar = nullptr;
    GameObject* spearPool = nullptr;
    engine::Animator* pcAnimator = nullptr;
    engine::ParticleSystem* rushParticle = nullptr;
    engine::AudioClip coinClip, hitClip, skillClip;   // told apart by address
    /// idle (first), run and attack, each entered by its own trigger.
    engine::AnimatorController unitLooks = [] {
        // Each name serves as both state and trigger, so firing "run" leads to the state "run".
        // Every clip lasts one second. The hero and all spawned monsters are given the address of
        // this one controller.
        engine::AnimatorController c;
        c.name = "unit";
        for (const char* state : {"idle", "run", "attack"}) {
            engine::AnimatorState s;
            s.name = state;
            s.clip.duration = 1;
            c.addState(s);
            c.addTransition(state, "", state);
        }
        return c;
    }();

    void SetUp() override {
        // The flag is static, so a value left by an earlier test would carry over into this one;
        // TearDown sets it back to true.
        InGameManager::isStop = false;
        world.addSystem(input);
        world.addSystem(ui);
        world.addSystem(physics);

        camera = &world.createObject("Main Camera");
        camera->addComponent<engine::Camera>();
        camera->transform().setPosition({0, 0, -10});

        GameObject& run = world.createObject("InGameManager", nullptr, false);
        ig = &run.addComponent<InGameManager>();
        ig->canFind = true;

        // buildHero must come before buildStick, which looks up the canvas that buildHero creates.
        // The links between hero, stick and manager follow once both exist, and no frame runs
        // during SetUp, so the first frame finds them all in place.
        buildHero();
        buildStick();
        ig->playerOb = hero;
        ig->pc = pc;
        pc->handler = &stick->transform();
        js->moveMent = stick;

        // The fill functions capture nothing: they call the static helpers unit and trigger, and
        // reach the world through the object they are given.
        ig->bulObs = pool("Bullets", 8, [](GameObject& o) {
            o.addComponent<Bullet>();
            trigger(o, 0.1f);
        });
        ig->smMonsterObs = pool("SmallMonsters", 12, [](GameObject& o) {
            o.setTag("mon");
            o.addComponent<engine::SpriteRenderer>();
            o.addComponent<engine::Animator>();
            unit(o, 0.3f);
        });
        // Both lists point at the same twelve objects, so a monster activated through one also
        // shows as active in the other.
        ig->monsterObs = ig->smMonsterObs;
        // activeCount reads only activeSelf, so the effect pools can do with bare objects.
        ig->hitParticles = pool("HitParticles", 3, [](GameObject&) {});
        ig->dieParticles = pool("DieParticles", 3, [](GameObject&) {});
        ig->drawParticles = pool("DrawParticles", 2, [](GameObject&) {});
        ig->hDrawParticles = pool("HeartParticles", 2, [](GameObject&) {});
        ig->spearObs = pool("Spears", 4, [](GameObject& o) {
            o.addComponent<SpearController>();
            trigger(o, 0.1f);
        });
        ig->hitAudioObs = pool("Sounds", 6, [](GameObject& o) {
            o.addComponent<engine::AudioSource>();
            o.addComponent<AudioController>();
        });
        ig->coinAud = &coinClip;
        ig->HitAud = &hitClip;
        ig->skillAud = &skillClip;
        // pool returns the children but not their holder, so the holder is recovered from the
        // first spear; this needs a pool of at least one.
        spearPool = ig->spearObs.front()->parent();
        ig->spearPool = spearPool;
        ig->undeadObs = pool("Undeads", 3, [](GameObject& o) {
            o.setTag("creature");
            // The bar's holder is created first, making it the first child of the creature, with
            // the back image before the fill.
            GameObject& barHolder = o.world().createObject("Bar", &o);
            o.world().createObject("Back", &barHolder).addComponent<engine::Image>();
            o.world().createObject("Fill", &barHolder).addComponent<engine::Image>();
            o.addComponent<engine::SpriteRenderer>();
            o.addComponent<UndeadController>();
            unit(o, 0.3f);
        });

        HeroData hd;
        hd.hp = 100;
        hd.ad = 5;
        hd.speed = 5;
        hd.reload = 100;   // no volleys unless a test asks for them
        hd.bulNum = 1;
        pc->setting(ig, hd, &unitLooks);
        // Written after setting, so this value stands whatever setting does to the field.
        pc->dTime = 1;     // past the damage cool-down
    }

    void TearDown() override { InGameManager::isStop = true; }

    // Field building
    template <class Fill>
    std::vector<GameObject*> pool(const char* name, int n, Fill fill) {
        // The holder stays active while its n children start inactive, named by index from 0, such
        // as "Bullets0" to "Bullets7". fill adds the components before anything is activated. The
        // returned pointers do not own the objects, and n of 0 gives an empty list under an empty
        // holder.
        GameObject& parent = world.createObject(name);
        std::vector<GameObject*> out;
        for (int i = 0; i < n; ++i) {
            GameObject& o = world.createObject(std::string(name) + std::to_string(i), &parent, false);
            fill(o);
            out.push_back(&o);
        }
        return out;
    }
    // A solid, dynamic body, which physics can push, unlike the bodies made by trigger.
    static void unit(GameObject& o, float r) {
        o.addComponent<engine::CircleCollider2D>().setRadius(r);
        o.addComponent<engine::Rigidbody2D>().setBodyType(engine::Rigidbody2D::BodyType::Dynamic);
    }
    // A trigger reports overlaps without blocking, and a kinematic body is not moved by forces or
    // collisions, so bullets and spears go where their own code sends them.
    static void trigger(GameObject& o, float r) {
        auto& c = o.addComponent<engine::CircleCollider2D>();
        c.setRadius(r);
        c.setTrigger(true);
        o.addComponent<engine::Rigidbody2D>().setBodyType(engine::Rigidbody2D::BodyType::Kinematic);
    }

    void buildHero() {
        // Created inactive and activated on the last line, so the hero's components come to life
        // with the child parts, the animator, redWindow and uqdBar already assigned.
        hero = &world.createObject("Hero", nullptr, false);
        hero->setTag("player");
        // The parts are made in the order of HeroPart's values from 0, and must exist before the
        // heroPart lookups below are dereferenced.
        for (std::size_t p = 0; p < kHeroChildren; ++p) world.createObject(heroPartName(HeroPart(p)), hero);
        rushParticle = &heroPart(*hero, HeroPart::RushParticle)->addComponent<engine::ParticleSystem>();
        rushParticle->setEmissionRate(10);
        GameObject& holder = *heroPart(*hero, HeroPart::HpBar);
        world.createObject("HpBack", &holder).addComponent<engine::Image>();
        world.createObject("HpFill", &holder).addComponent<engine::Image>();
        hero->addComponent<engine::SpriteRenderer>();
        pcAnimator = &hero->addComponent<engine::Animator>();
        js = &hero->addComponent<JoyStick>();
        pc = &hero->addComponent<PlayerController>();
        pc->ani = pcAnimator;
        auto& body = hero->addComponent<engine::CircleCollider2D>();
        body.setRadius(0.4f);
        hero->addComponent<engine::Rigidbody2D>().setBodyType(engine::Rigidbody2D::BodyType::Kinematic);

        GameObject& canvas = world.createObject("Canvas");
        canvas.addComponent<engine::Canvas>().fitToScreen();
        // Centred at (960, 540) with size 1920 by 1080, it covers x 0 to 1920 and y 0 to 1080, the
        // stick's area included, so it is kept out of raycasts. Its alpha of 0 makes it invisible
        // at the start.
        redWindow = &uiImage(canvas, "RedWindow", {960, 540}, {1920, 1080});
        redWindow->color = {1, 0, 0, 0};
        redWindow->raycastTarget = false;
        uqdBar = &uiImage(canvas, "UqdBar", {960, 40}, {400, 30});
        uqdBar->raycastTarget = false;
        pc->redWindow = redWindow;
        pc->uqdBar = uqdBar;
        hero->setActive(true);
    }

    engine::Image& uiImage(GameObject& parent, const char* name, Vector2 pos, Vector2 size) {
        GameObject& o = world.createObject(name, &parent);
        auto& r = o.addComponent<engine::UIRect>();
        // With both anchors on the parent's corner at (0, 0), sizeDelta is the full size and the
        // position is measured from that corner, whatever the parent's size.
        r.anchorMin = r.anchorMax = {0, 0};
        r.sizeDelta = size;
        r.setAnchoredPosition(pos);
        return o.addComponent<engine::Image>();
    }

    /// The stick: a 300 by 300 container centred at (300, 300) with a 100 by 100 knob.
    void buildStick() {
        GameObject& canvas = *world.find("Canvas");
        engine::Image& container = uiImage(canvas, "Stick", {300, 300}, {300, 300});
        GameObject& knobObject = world.createObject("Knob", &container.gameObject());
        auto& knob = knobObject.addComponent<engine::UIRect>();
        knob.sizeDelta = {100, 100};
        // The knob lies over the container but ignores raycasts, so a press on it lands on the
        // container, which carries the Handler.
        knobObject.addComponent<engine::Image>().raycastTarget = false;
        stick = &container.gameObject().addComponent<Handler>();
    }

    // Play
    void steps(int n) {
        for (int i = 0; i < n; ++i) world.runFrame(engine::Time::fixedDeltaTime);   // one step per frame
    }
    // Adding 0.5 before the cast rounds to the nearest whole step and absorbs float error: with
    // steps of 0.02 s, 0.5 s gives 25 + 0.5, cut to 25. Less than half a step runs no frame at
    // all.
    void seconds(float s) { steps(static_cast<int>(s / engine::Time::fixedDeltaTime + 0.5f)); }

    // The default speed of 0 keeps a monster where it was placed; fields not set here keep
    // MonsterData's own defaults.
    MonsterData monsterRecord(float hp = 10, float ad = 1, float speed = 0) {
        MonsterData md;
        md.hp = hp;
        md.ad = ad;
        md.speed = speed;
        return md;
    }
    /// Brings a pooled monster into play with a kind, as the spawner does.
    template <class Kind>
    Kind& spawn(Vector3 at, const MonsterData& md) {
        // Kind appears only in the return type, so a caller must name it, as in
        // spawn<FollowerController>(...).
        return runtest::bringMonsterIntoPlay<Kind>(ig, at, md, &unitLooks);
    }
    /// Sound players now playing this clip (each plays for half a second).
    int playing(const engine::AudioClip& clip) const {
        // Clips are compared by address, so the argument must be the fixture's own clip and not a
        // copy. Inactive players are skipped even if they still hold the clip, and the count
        // cannot exceed the pool's six players.
        int n = 0;
        for (auto* o : ig->hitAudioObs)
            if (o->activeSelf() && o->getComponent<engine::AudioSource>()->clip == &clip) ++n;
        return n;
    }
    int activeCount(const std::vector<GameObject*>& objects) const {
        int n = 0;
        // Counts each object's own active flag, whatever the state of its parent.
        for (auto* o : objects) n += o->activeSelf() ? 1 : 0;
        return n;
    }
};

}  // namespace fieldtest
