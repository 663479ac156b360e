// Fades, entrances and touch dots.
#include "MenuFixture.h"

#include "engine/input/Input.h"

namespace {

using Screens = MenuFixture;

TEST_F(Screens, AFadeThatChangesNothingStillTakesItsTwoHundredSteps) {
    build();
    GameObject& shown = obj("Shown");
    GameObject& gone = obj("Gone", nullptr, false);
    // Both objects are already in their target states, so only the cover changes. The fade does
    // not cut itself short for that.
    sm->fade(&gone, &shown);
    int frames = 0;
    float top = 0;
    // The highest alpha is recorded on the way, because it shows that the cover became opaque
    // before it was hidden again. The frame limit stops the loop if the cover never hides.
    while (sm->window->gameObject().activeSelf() && frames < 1000) {
        world.runFrame(1.0f / 60);
        top = std::max(top, sm->window->color.a);
        ++frames;
    }
    EXPECT_GE(frames, 200);   // every wait lasts at least one frame
    EXPECT_NEAR(top, 1, 1e-4);
    EXPECT_TRUE(shown.activeSelf());
    EXPECT_FALSE(gone.activeSelf());
    EXPECT_FLOAT_EQ(sm->window->color.b, 0.3f);
}

TEST_F(Screens, AboutColorKeepsTheColourAndRaisesAlphaFromATenth) {
    build();
    GameObject& o = obj("Red");
    engine::Image& im = image(o);
    im.color = engine::Color::red();
    sm->startRoutine(sm->aboutColor(&im));
    // No frame has run yet: starting the routine carries out its first part at once, which puts
    // alpha at a tenth.
    EXPECT_EQ(im.color, (engine::Color{1, 0, 0, 0.1f}));
    runSeconds(0.5);
    EXPECT_NEAR(im.color.a, 1, 1e-5);
    EXPECT_EQ(im.color.r, 1);
    EXPECT_EQ(im.color.g, 0);
}

TEST_F(Screens, AppearFadesChildrenInTurnAndSkipsOnesWithNothingToFade) {
    build();
    GameObject& panel = obj("Panel", nullptr, false);
    engine::Image& first = image(obj("First", &panel, false));
    GameObject& bare = obj("Bare", &panel, false);
    engine::Text& third = text(obj("Third", &panel, false));
    sm->appear(&panel);
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_TRUE(first.gameObject().activeSelf());
    EXPECT_FALSE(bare.activeSelf());
    // The first fade is over by now. The bare child has neither image nor text, so it is just
    // switched on and costs no time, and the third has already begun to fade.
    runSeconds(0.33);
    EXPECT_TRUE(bare.activeSelf());
    EXPECT_TRUE(third.gameObject().activeSelf());   // at once after the first
    EXPECT_LT(third.color.a, 0.5f);
    runSeconds(0.4);
    EXPECT_NEAR(third.color.a, 1, 1e-5);

    GameObject& empty = obj("Empty", nullptr, false);
    sm->appear(&empty);
    EXPECT_TRUE(empty.activeSelf());
}

TEST_F(Screens, ADotPulsesAtThePointerAndVanishes) {
    engine::Input input(world.time());
    world.addSystem(input);
    build();
    GameObject& dot = *sm->dots[0];
    dot.transform().setLocalScale({2, 2, 1});
    input.pointerDown({300, 200});
    // One frame lets the input system take in the press before createDot is called.
    world.runFrame(1.0f / 60);
    sm->createDot();
    EXPECT_TRUE(dot.activeSelf());
    EXPECT_EQ(dot.transform().position(), (engine::Vector3{300, 200, 0}));
    // The pulse goes from 2 to half size and back to 2, so a dot taken again starts at its full
    // size.
    float smallest = 2;
    while (dot.activeSelf()) {
        world.runFrame(1.0f / 60);
        smallest = std::min(smallest, dot.transform().localScale().x);
    }
    EXPECT_NEAR(smallest, 1, 1e-5);
    EXPECT_NEAR(dot.transform().localScale().x, 2, 1e-5);
    // Every dot busy: the first one is taken again.
    sm->createDot();
    sm->createDot();
    sm->createDot();
    EXPECT_TRUE(sm->dots[1]->activeSelf());
}

}  // namespace
