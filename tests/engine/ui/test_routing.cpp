#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../support/Faults.h"
#include "UiScene.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/Text.h"
#include "engine/render/Camera.h"

using namespace engine;
using uitest::UiScene;

namespace {
struct Recorder : Component, PointerHandler {
    std::vector<std::string> events;
    const char* typeName() const override { return "Recorder"; }
    void onPointerDown(const PointerEvent& e) override { log("down", e); }
    void onDrag(const PointerEvent& e) override { log("drag", e); }
    void onPointerUp(const PointerEvent& e) override { log("up", e); }
    void onPointerClick(const PointerEvent& e) override { log("click", e); }
    void log(const char* what, const PointerEvent& e) {
        events.push_back(std::string(what) + " " + std::to_string(static_cast<int>(e.position.x)));
    }
};

struct Target : Component {
    int calls = 0, lastArg = -1;
    const char* typeName() const override { return "Target"; }
    Target() {
        publish("pick", [this](const OpArg& a) {
            ++calls;
            lastArg = a.value;
        });
    }
};

using Events = std::vector<std::string>;
}  // namespace

TEST(UIRouting, DownGoesToTheTopmostTargetAndDragAndUpFollowIt) {
    UiScene s;
    auto& back = s.image("Back", nullptr, {0, 0}, {200, 200}).gameObject().addComponent<Recorder>();
    auto& front = s.image("Front", nullptr, {100, 100}, {200, 200}).gameObject().addComponent<Recorder>();

    s.input.pointerDown({150, 150});
    s.frame();
    s.input.pointerMove({50, 50});   // over the back element now: the drag still goes to the front one
    s.frame();
    s.input.pointerMove({900, 900});
    s.input.pointerUp({900, 900});
    s.frame();
    EXPECT_EQ(front.events, (Events{"down 150", "drag 50", "drag 900", "up 900"}));
    EXPECT_TRUE(back.events.empty());
    EXPECT_EQ(s.ui.pressedObject(), nullptr);

    // Where only the back element lies, it takes the press; a release over it is a click.
    s.tap({50, 50});
    EXPECT_EQ(back.events, (Events{"down 50", "up 50", "click 50"}));
}

TEST(UIRouting, ElementsThatAreNotRaycastTargetsOrInactiveAreIgnored) {
    UiScene s;
    auto& back = s.image("Back", nullptr, {0, 0}, {200, 200}).gameObject().addComponent<Recorder>();
    auto& frontImage = s.image("Front", nullptr, {0, 0}, {200, 200});
    auto& front = frontImage.gameObject().addComponent<Recorder>();
    auto& label = s.rect("Label", nullptr, {0, 0}, {200, 200}).gameObject().addComponent<Text>();
    (void)label;   // texts let pointers through by default

    frontImage.raycastTarget = false;
    s.tap({10, 10});
    EXPECT_EQ(back.events.size(), 3u);
    EXPECT_TRUE(front.events.empty());

    frontImage.raycastTarget = true;
    frontImage.gameObject().setActive(false);
    s.tap({10, 10});
    EXPECT_EQ(back.events.size(), 6u);
    EXPECT_TRUE(front.events.empty());

    frontImage.gameObject().setActive(true);
    s.tap({10, 10});
    EXPECT_EQ(front.events.size(), 3u);
    EXPECT_EQ(back.events.size(), 6u);
}

TEST(UIRouting, APressOnAChildGraphicReachesTheHandlerAboveItAndBlocksWhatLiesBelow) {
    UiScene s;
    auto& behind = s.image("Behind", nullptr, {0, 0}, {400, 400}).gameObject().addComponent<Recorder>();
    // A stick: the handler on the container, the knob a child image without a handler.
    auto& container = s.image("Stick", nullptr, {100, 100}, {200, 200});
    auto& stick = container.gameObject().addComponent<Recorder>();
    s.image("Knob", &container.gameObject(), {75, 75}, {50, 50});
    // A plain panel with no handler still hides what is under it.
    s.image("Blocker", nullptr, {350, 350}, {50, 50});

    s.input.pointerDown({200, 200});   // on the knob
    s.input.pointerMove({250, 200});
    s.input.pointerUp({250, 200});
    s.frame();
    EXPECT_EQ(stick.events, (Events{"down 200", "drag 250", "up 250", "click 250"}));

    s.tap({375, 375});
    EXPECT_TRUE(behind.events.empty()) << "the blocker took the press and nobody handles it";
    s.tap({10, 10});
    EXPECT_EQ(behind.events.size(), 3u);
}

TEST(UIRouting, ACardSeenEdgeOnCannotBePressed) {
    UiScene s;
    auto& card = s.image("Card", nullptr, {100, 100}, {200, 300});
    auto& rec = card.gameObject().addComponent<Recorder>();
    card.transform().setLocalEulerAngles({0, 90, 0});
    s.tap({200, 200});
    EXPECT_TRUE(rec.events.empty());
    card.transform().setLocalEulerAngles({0, 60, 0});
    s.tap({200, 200});   // the centre: still on the narrowed card
    EXPECT_EQ(rec.events.size(), 3u);
}

TEST(Button, AClickCallsItsBindingsAndAPressShowsTheTint) {
    UiScene s;
    Log::setEcho(false);
    Log::clear();
    auto& img = s.image("Card0", nullptr, {0, 0}, {100, 100}, {0.2f, 0.4f, 0.6f, 1});
    auto& button = img.gameObject().addComponent<Button>();
    auto& target = s.world.createObject("Manager").addComponent<Target>();
    int plain = 0;
    button.bind(target, "pick", OpArg::integer(2));
    button.addListener([&] { ++plain; });

    s.input.pointerDown({50, 50});
    s.frame();
    EXPECT_TRUE(button.isPressed());
    EXPECT_EQ(img.tint, button.pressedColor);
    EXPECT_EQ(img.color, (Color{0.2f, 0.4f, 0.6f, 1})) << "the authored colour is left alone";
    EXPECT_EQ(target.calls, 0) << "a button acts on release";
    s.input.pointerUp({50, 50});
    s.frame();
    EXPECT_EQ(target.calls, 1);
    EXPECT_EQ(target.lastArg, 2);
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(img.tint, Color::white());

    // Pressed, then released elsewhere: no click.
    s.input.pointerDown({50, 50});
    s.input.pointerMove({500, 500});
    s.input.pointerUp({500, 500});
    s.frame();
    EXPECT_EQ(target.calls, 1);
    EXPECT_FALSE(button.isPressed());

    // Not interactable: no click, the disabled tint.
    button.interactable = false;
    s.tap({50, 50});
    EXPECT_EQ(target.calls, 1);
    EXPECT_EQ(img.tint, button.disabledColor);

    // A binding to an operation that does not exist is reported once, when bound; not fatal.
    button.interactable = true;
    button.removeAllListeners();
    testsupport::ExpectFaults faults;
    button.bind(target, "nope");
    ASSERT_EQ(faults.lines.size(), 1u);
    EXPECT_EQ(faults.lines[0], "button \"Card0\": Target has no operation \"nope\"");
    s.tap({50, 50});
    s.tap({50, 50});
    EXPECT_EQ(faults.lines.size(), 1u) << "clicks say nothing more";
    EXPECT_EQ(target.calls, 1);
}

TEST(UIRouting, ACameraCanvasFollowsItsCameraAndElementsMovedToWorldPointsLandUnderTheFinger) {
    UiScene s;
    auto& camObject = s.world.createObject("Main Camera");
    auto& cam = camObject.addComponent<Camera>();
    camObject.transform().setPosition({10, 5, -10});
    auto& game = s.world.createObject("GameCanvas");
    auto& canvas = game.addComponent<Canvas>();
    canvas.renderMode = CanvasMode::ScreenSpaceCamera;
    canvas.worldCamera = &cam;
    canvas.fitToScreen();
    // A stick container, pivot at its centre.
    auto& stickRect = s.rect("Stick", &game, {300, 300}, {200, 200}, {0, 0}, {0.5f, 0.5f});
    auto& stick = stickRect.gameObject().addComponent<Image>();
    auto& rec = stickRect.gameObject().addComponent<Recorder>();
    s.frame();

    // Laid out in canvas pixels, drawn where a player sees it.
    SpriteBatch batch;
    stick.submit(batch);
    ASSERT_EQ(batch.quads().size(), 1u);
    EXPECT_NEAR(batch.quads()[0].corners[0].x, 200, 1e-2f);
    EXPECT_NEAR(batch.quads()[0].corners[2].y, 400, 1e-2f);
    EXPECT_NEAR(stickRect.transform().position().x, cam.screenToWorldPoint({300, 300, 0}).x, 1e-4f)
        << "its world position is in world units";

    // The run moves the stick base to the world point under a press: it is drawn there and takes it.
    const Vector2 touch{700, 250};
    const Vector3 world = cam.screenToWorldPoint({touch.x, touch.y, 0});
    stickRect.transform().setPosition({world.x, world.y, stickRect.transform().position().z});
    s.tap(touch);
    EXPECT_EQ(rec.events.size(), 3u);
    Vector2 local;
    ASSERT_TRUE(stickRect.screenPointToLocalPoint({touch.x + 100, touch.y}, local));
    EXPECT_NEAR(local.x, 100, 1e-2f) << "the container's right edge, in canvas pixels";
    EXPECT_NEAR(local.y, 0, 1e-2f);

    // The camera follows the hero: the canvas goes with it, the stick stays on the same pixels.
    camObject.transform().setPosition({-40, 12, -10});
    s.frame();
    batch.clear();
    stick.submit(batch);
    EXPECT_NEAR(batch.quads()[0].corners[0].x, touch.x - 100, 0.05f);
    EXPECT_NEAR(batch.quads()[0].corners[0].y, touch.y - 100, 0.05f);
}

namespace {
/// Moves the stick under a new press in the physics step, as the run does with its stick base.
struct StickMover : Component {
    Input* input = nullptr;
    UIRect* stick = nullptr;
    const char* typeName() const override { return "StickMover"; }
    void fixedUpdate() override {
        if (!input->getMouseButtonDown()) return;
        const Vector2 p = input->mousePosition();
        stick->transform().setPosition({p.x, p.y, 0});
    }
};
}  // namespace

TEST(UIRouting, APressThatAPhysicsStepAnswersByMovingAnElementLandsOnItInTheSameFrame) {
    UiScene s;
    auto& stickRect = s.rect("Stick", nullptr, {200, 200}, {100, 100}, {0, 0}, {0.5f, 0.5f});
    stickRect.gameObject().addComponent<Image>();
    auto& rec = stickRect.gameObject().addComponent<Recorder>();
    auto& mover = s.world.createObject("Run").addComponent<StickMover>();
    mover.input = &s.input;
    mover.stick = &stickRect;

    // A frame of 1/60 s runs no step: the press waits, and nothing is routed yet.
    s.input.pointerDown({800, 600});
    s.world.runFrame(1.0f / 60);
    EXPECT_TRUE(rec.events.empty());
    s.world.runFrame(1.0f / 60);
    EXPECT_EQ(rec.events, (Events{"down 800"})) << "moved by the step, then pressed in the same frame";
    Vector2 local;
    ASSERT_TRUE(stickRect.screenPointToLocalPoint({800, 600}, local));
    EXPECT_NEAR(local.x, 0, 1e-3f);
    EXPECT_NEAR(local.y, 0, 1e-3f);
}

// A thumb holds the stick while another finger taps a button: each finger keeps its own press,
// and only the first one moves the pointer the game reads.
TEST(UIRouting, EveryFingerHoldsItsOwnPress) {
    UiScene s;
    auto& stick = s.image("Stick", nullptr, {0, 0}, {400, 400}).gameObject().addComponent<Recorder>();
    auto& button = s.image("Pause", nullptr, {1500, 800}, {200, 200}).gameObject().addComponent<Recorder>();

    s.input.pointerDown({100, 100}, 1);
    s.frame();
    EXPECT_TRUE(s.input.getMouseButton());
    s.input.pointerMove({150, 120}, 1);
    s.input.pointerDown({1550, 850}, 2);   // the second finger, while the first steers
    s.input.pointerMove({160, 130}, 1);
    s.frame();
    EXPECT_EQ(s.input.mousePosition().x, 160) << "the second finger leaves the game's pointer alone";
    s.input.pointerMove({1560, 860}, 2);
    s.input.pointerUp({1560, 860}, 2);
    s.input.pointerMove({170, 140}, 1);
    s.frame();
    EXPECT_EQ(stick.events, (Events{"down 100", "drag 150", "drag 160", "drag 170"}));
    EXPECT_EQ(button.events, (Events{"down 1550", "drag 1560", "up 1560", "click 1560"}));
    EXPECT_EQ(s.ui.pressedObject(1), &stick.gameObject());
    EXPECT_EQ(s.ui.pressedObject(2), nullptr);

    // The first finger lifts while a third is down: the third stays the UI's, no press for the game.
    s.input.pointerDown({1550, 850}, 3);
    s.input.pointerUp({170, 140}, 1);
    s.frame();
    EXPECT_FALSE(s.input.getMouseButton());
    EXPECT_EQ(stick.events, (Events{"down 100", "drag 150", "drag 160", "drag 170", "up 170", "click 170"}));
    EXPECT_TRUE(s.input.isPointerDown(3));
    s.input.releasePointers();   // focus lost: every finger goes up where it is
    s.frame();
    EXPECT_FALSE(s.input.isPointerDown(3));
    EXPECT_EQ(button.events.back(), "click 1550");
}
