/*
 * Opens real SDL windows and checks what reaches the screen and what reaches Input. The fixture
 * wires one World, Input, Window and Renderer together at 800x800; its tests push SDL events into
 * the queue, let the window take them by pollEvents() or a frame, and then read Input's state or
 * the rendered pixels. The full-screen tests build a window of their own and compare its place
 * with the display's. Window changes are asynchronous on X11, so the helpers poll until the wanted
 * size or place shows up or the tries run out.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <memory>
#include <string>
#include <stdexcept>
#include <utility>
#include <vector>

#include "RenderTestScene.h"
#include "XGeometry.h"
#include "engine/core/World.h"
#include "engine/render/Atlas.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Window.h"

using namespace engine;

namespace {

/// The real window, letterboxed: the test window is deliberately not 16:9.
struct WindowTest : ::testing::Test {
    // The order of the members matters: Input is built from the world's time, and members are
    // destroyed in reverse, so the renderer goes before the window whose SDL renderer it was
    // given.
    World world;
    Input input{world.time()};
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    Texture red = rendertest::solidTexture("red", 16, 16, 255, 0, 0);
    Sprite redSprite;
    int outW = 0, outH = 0;

    void SetUp() override {
        try {
            window = std::make_unique<Window>(input, true, "Window test");
        } catch (const std::runtime_error& e) {
            // Where a display is known to exist, the environment variable turns a silent skip into
            // a failure. Both macros return from SetUp, so nothing below runs without a window,
            // and the test body is not run either.
            if (std::getenv("HORDELINE_REQUIRE_WINDOW")) FAIL() << "the window must open here: " << e.what();
            GTEST_SKIP() << "no display to open a window on (" << e.what() << ")";
        }
        world.addSystem(input);
        world.addSystem(*window);
        renderer = std::make_unique<Renderer>(world, window->sdlRenderer());
        world.addSystem(*renderer);
        // The canvas is 1920x1080, so the scale is the smaller of 800/1920 and 800/1080, about
        // 0.41667. That gives an 800x450 picture with bars of 175 rows above and below.
        resize(800, 800);
    }

    void resize(int w, int h) {
        SDL_SetWindowSize(window->sdlWindow(), w, h);
        // The X server answers asynchronously: pump until the renderer sees the new size.
        for (int i = 0; i < 200; ++i) {
            // At most 200 tries of 5 ms, about a second. Running out is not an error here; outW
            // and outH keep the last size seen for the test to check.
            SDL_PumpEvents();
            SDL_GetRendererOutputSize(window->sdlRenderer(), &outW, &outH);
            if (outW == w && outH == h) break;
            SDL_Delay(5);
        }
        // Hands the events queued by the resize to the window now, ahead of those the test pushes.
        window->pollEvents();
    }

    /// The whole output, letterbox bars included, read before presenting.
    std::vector<std::uint8_t> readOutput() {
        renderer->draw();
        SDL_Renderer* r = window->sdlRenderer();
        // The logical size is put back after the read; without that the next frames would be drawn
        // without scaling or bars.
        SDL_RenderSetLogicalSize(r, 0, 0);   // read physical pixels, bars included
        SDL_GetRendererOutputSize(r, &outW, &outH);
        // Four bytes a pixel with no padding between rows, which is what the outW * 4 pitch below
        // promises and colourAt() counts on.
        std::vector<std::uint8_t> px(static_cast<std::size_t>(outW) * outH * 4);
        const int rc = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), outW * 4);
        SDL_RenderSetLogicalSize(r, kCanvasWidth, kCanvasHeight);
        EXPECT_EQ(rc, 0) << SDL_GetError();
        return px;
    }

    /// Canvas position (bottom-left origin) to output pixel, through the letterbox.
    std::pair<int, int> toOutput(float cx, float cy) const {
        // Uses the outW and outH last stored by resize() or readOutput(). At 800x800, canvas (528,
        // 756) has no x offset and a y offset of 175: x is 528 * 0.41667 = 220 and y is 175 +
        // (1080 - 756) * 0.41667 = 310.
        const float scale = std::min(static_cast<float>(outW) / kCanvasWidth, static_cast<float>(outH) / kCanvasHeight);
        const float offX = (static_cast<float>(outW) - kCanvasWidth * scale) / 2;
        const float offY = (static_cast<float>(outH) - kCanvasHeight * scale) / 2;
        return {static_cast<int>(offX + cx * scale), static_cast<int>(offY + (kCanvasHeight - cy) * scale)};
    }
};

::testing::AssertionResult colourAt(const std::vector<std::uint8_t>& px, int w, std::pair<int, int> at, int r, int g,
                                    int b) {
    // Rows run from the top down, w pixels each. The position must lie inside the output, since
    // the index is not checked.
    const std::uint8_t* p = &px[(static_cast<std::size_t>(at.second) * w + at.first) * 4];
    if (std::abs(p[0] - r) <= 3 && std::abs(p[1] - g) <= 3 && std::abs(p[2] - b) <= 3)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "output (" << at.first << "," << at.second << ") is " << int(p[0]) << ","
                                         << int(p[1]) << "," << int(p[2]) << ", wanted " << r << "," << g << "," << b;
}

}  // namespace

TEST_F(WindowTest, DrawsSpritesAndUiLetterboxedIntoTheRealWindow) {
    EXPECT_STREQ(SDL_GetWindowTitle(window->sdlWindow()), "Window test") << "the title is the one given";
    EXPECT_FALSE(window->isFullscreen());
    EXPECT_TRUE(SDL_GetWindowFlags(window->sdlWindow()) & SDL_WINDOW_RESIZABLE);
    // The bar positions checked further down hold only for this size, so the test stops here if
    // the window did not get it.
    ASSERT_EQ(outW, 800);
    ASSERT_EQ(outH, 800);

    auto& cam = world.createObject("Main Camera").addComponent<Camera>();
    cam.backgroundColor = {0, 0.4f, 0, 1};
    // At 108 canvas pixels a unit the square is 432 wide and reaches 216 from its centre. So 200
    // to the right is still red and 230 is background.
    redSprite = wholeSprite(red, {0.5f, 0.5f}, 4);   // 4 x 4 units
    auto& sprite = world.createObject("sprite").addComponent<SpriteRenderer>();
    sprite.sprite = &redSprite;
    // From the canvas centre (960, 540): 960 - 4 * 108 = 528 and 540 + 2 * 108 = 756.
    sprite.transform().setPosition({-4, 2, 0});       // canvas (528, 756)
    auto& bar = world.createObject("bar").addComponent<rendertest::ScreenRect>();
    bar.x = 1620;
    bar.y = 980;
    bar.w = 300;
    bar.h = 100;                                      // the top-right corner of the canvas
    bar.color = {0, 0, 1, 1};

    for (int i = 0; i < 3; ++i) world.runFrame(1.0f / 60);
    auto px = readOutput();
    EXPECT_TRUE(colourAt(px, outW, toOutput(528, 756), 255, 0, 0));
    EXPECT_TRUE(colourAt(px, outW, toOutput(528 + 200, 756), 255, 0, 0));
    EXPECT_TRUE(colourAt(px, outW, toOutput(528 + 230, 756), 0, 102, 0));
    EXPECT_TRUE(colourAt(px, outW, toOutput(1900, 1060), 0, 0, 255));
    // The bar covers rows 980 to 1080, so 960 is just under it and shows the background: green 0.4
    // * 255 = 102.
    EXPECT_TRUE(colourAt(px, outW, toOutput(1900, 960), 0, 102, 0));
    EXPECT_TRUE(colourAt(px, outW, toOutput(100, 100), 0, 102, 0));
    // The letterbox bars above and below the 800x450 canvas stay black.
    EXPECT_TRUE(colourAt(px, outW, {400, 10}, 0, 0, 0));
    EXPECT_TRUE(colourAt(px, outW, {400, 790}, 0, 0, 0));

    // The next frames follow the scene: the sprite moves, the old place shows the background.
    sprite.transform().setPosition({4, -2, 0});
    world.runFrame(1.0f / 60);
    px = readOutput();
    EXPECT_TRUE(colourAt(px, outW, toOutput(528, 756), 0, 102, 0));
    // The new place is 960 + 4 * 108 = 1392 and 540 - 2 * 108 = 324.
    EXPECT_TRUE(colourAt(px, outW, toOutput(1392, 324), 255, 0, 0));
    EXPECT_GE(renderer->drawCallsLastFrame(), 2);
}

TEST_F(WindowTest, MouseAndEveryFingerArePointersInCanvasPixels) {
    // 800x800 window: the canvas is 800x450 at rows 175..625, 0.41667 output pixels a canvas pixel.
    auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); };
    const Uint32 id = SDL_GetWindowID(window->sdlWindow());

    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.windowID = id;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.state = SDL_PRESSED;
    down.button.x = 400;
    down.button.y = 175 + 45;   // 45 output pixels under the canvas top: 108 canvas pixels
    push(down);
    window->pollEvents();
    EXPECT_TRUE(input.getMouseButton());
    // One output pixel is 2.4 canvas pixels, so a tolerance of 3 allows for rounding to a whole
    // pixel and little more.
    EXPECT_NEAR(input.mousePosition().x, 960, 3);
    // Window rows count downwards and canvas rows upwards, hence the subtraction from the full
    // height.
    EXPECT_NEAR(input.mousePosition().y, 1080 - 108, 3);

    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    up.button.state = SDL_RELEASED;
    push(up);
    window->pollEvents();
    EXPECT_FALSE(input.getMouseButton());

    // A touch: SDL reports it as 0..1 of the window; the pointer gets canvas pixels.
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.touchId = 1;
    finger.tfinger.fingerId = 7;
    finger.tfinger.x = 0.25f;                 // output x 200: canvas x 480
    // This is 0.5, so output row 400: 225 rows under the canvas top, or 225 / 0.41667 = 540 canvas
    // pixels.
    finger.tfinger.y = (175.0f + 225) / 800;  // the canvas middle row
    finger.tfinger.windowID = id;
    push(finger);
    // SDL's own mouse copy of that touch must not press a second time or move the pointer.
    SDL_Event synthetic = down;
    // This id marks mouse events that SDL makes from touches. The place is far from the finger's,
    // so taking the event by mistake would show in the position as well as in the event count
    // below.
    synthetic.button.which = SDL_TOUCH_MOUSEID;
    synthetic.button.x = 10;
    synthetic.button.y = 10;
    push(synthetic);
    // A second finger is a pointer of its own: it leaves the game's pointer where the first is.
    SDL_Event second = finger;
    // Only the finger id tells the two touches apart; the touch device is the same.
    second.tfinger.fingerId = 8;
    second.tfinger.x = 0.9f;
    push(second);
    window->pollEvents();
    EXPECT_TRUE(input.getMouseButton());
    EXPECT_NEAR(input.mousePosition().x, 480, 3);
    EXPECT_NEAR(input.mousePosition().y, 540, 3);

    SDL_Event lift = second;
    lift.type = SDL_FINGERUP;
    push(lift);
    window->pollEvents();
    EXPECT_TRUE(input.getMouseButton());      // the second finger's lift is not the pointer's
    lift.tfinger.fingerId = 7;
    // The finger lifts at a new place, 0.75 * 1920 = 1440, and the pointer has to end up there,
    // not where the finger went down.
    lift.tfinger.x = 0.75f;
    push(lift);
    window->pollEvents();
    EXPECT_FALSE(input.getMouseButton());
    EXPECT_NEAR(input.mousePosition().x, 1440, 3);

    // Mouse press and release, then both fingers': six events, no more, in the next frame with a step.
    world.runFrame(0.02f);
    using T = PointerEvent::Type;
    // The second number is the pointer: 0 for the mouse, then 1 and 2 for the fingers in the order
    // they touched, whatever SDL's own ids (7 and 8) are. The second finger lifts first, so 2 goes
    // up before 1.
    const std::vector<std::pair<T, int>> want = {{T::Down, 0}, {T::Up, 0}, {T::Down, 1}, {T::Down, 2}, {T::Up, 2}, {T::Up, 1}};
    // An assertion that stops the test, because the loop indexes both lists by the length of the
    // wanted one.
    ASSERT_EQ(input.pointerEvents().size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(input.pointerEvents()[i].type, want[i].first) << i;
        EXPECT_EQ(input.pointerEvents()[i].pointer, want[i].second) << i;
    }
    // Event 3 is the second finger's press. The canvas fills the window's width, so 0.9 of the
    // window is 0.9 of the canvas with no offset.
    EXPECT_NEAR(input.pointerEvents()[3].position.x, 0.9f * 1920, 3) << "the second finger's own place";
}

TEST_F(WindowTest, KeysReachInputAndClosingTheWindowAsksToQuit) {
    // Fills in the scancode but no key symbol, so the mapping has to work from the scancode alone.
    auto key = [](Uint32 type, SDL_Scancode code, int repeat) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = code;
        e.key.repeat = static_cast<Uint8>(repeat);
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    };
    key(SDL_KEYDOWN, SDL_SCANCODE_SPACE, 0);
    key(SDL_KEYDOWN, SDL_SCANCODE_W, 0);
    key(SDL_KEYDOWN, SDL_SCANCODE_Q, 0);   // not a game key
    // There is no pollEvents() here: the window was added to the world as a system, so the frame
    // itself has to empty the queue.
    world.runFrame(0.02f);
    EXPECT_TRUE(input.getKeyDown(Key::Space));
    EXPECT_TRUE(input.getKey(Key::W));

    key(SDL_KEYDOWN, SDL_SCANCODE_SPACE, 1);   // auto-repeat is not a new press
    key(SDL_KEYUP, SDL_SCANCODE_W, 0);
    world.runFrame(0.02f);
    // getKeyDown() is true only for a fresh press, while getKey() lasts as long as the key is
    // held; Space has not been released, so only the second holds.
    EXPECT_FALSE(input.getKeyDown(Key::Space));
    EXPECT_TRUE(input.getKey(Key::Space));
    EXPECT_FALSE(input.getKey(Key::W));

    // Leaving the window (alt-tab) while a key and the mouse are held must not leave them stuck.
    key(SDL_KEYDOWN, SDL_SCANCODE_D, 0);
    // Pressed straight on Input, which stands in for a held mouse button without a mouse event.
    input.pointerDown({10, 10});
    window->pollEvents();
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    focus.window.windowID = SDL_GetWindowID(window->sdlWindow());
    // Given to the window directly, not through the queue. Space, D and the pointer are all still
    // down at this moment, so each check below shows a release made by the loss of focus.
    window->handleEvent(focus);
    EXPECT_FALSE(input.getKey(Key::D));
    EXPECT_FALSE(input.getKey(Key::Space));
    EXPECT_FALSE(input.getMouseButton());

    // Checked first, so the flag seen after the frame can only come from the quit event.
    EXPECT_FALSE(window->quitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    world.runFrame(0.02f);
    EXPECT_TRUE(window->quitRequested());
}

TEST_F(WindowTest, F11TogglesFullScreen) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_F11;
    SDL_PushEvent(&e);
    window->pollEvents();
    EXPECT_TRUE(window->isFullscreen());
    // The key toggles the window and still reaches Input like other keys.
    EXPECT_TRUE(input.getKey(Key::F11));
    // The release between the two presses makes the second one a new press. SDL copies an event
    // when it is pushed, so the same variable can be changed and pushed again.
    e.type = SDL_KEYUP;
    SDL_PushEvent(&e);
    e.type = SDL_KEYDOWN;
    SDL_PushEvent(&e);
    window->pollEvents();
    EXPECT_FALSE(window->isFullscreen());
}

TEST(WindowKeys, KeysAPlayerMayBindMapAndOthersDoNot) {
    struct Case {
        SDL_Scancode code;
        Key key;
    };
    // Key::Count is the answer for a key that has no place in the game, such as caps lock or
    // keypad 5. Both Enter keys give the same Key, so the mapping cannot be turned round without a
    // choice.
    const Case cases[] = {{SDL_SCANCODE_SPACE, Key::Space}, {SDL_SCANCODE_LEFT, Key::Left},
                          {SDL_SCANCODE_RIGHT, Key::Right}, {SDL_SCANCODE_UP, Key::Up},
                          {SDL_SCANCODE_DOWN, Key::Down},   {SDL_SCANCODE_W, Key::W},
                          {SDL_SCANCODE_A, Key::A},         {SDL_SCANCODE_S, Key::S},
                          {SDL_SCANCODE_D, Key::D},         {SDL_SCANCODE_ESCAPE, Key::Escape},
                          {SDL_SCANCODE_RETURN, Key::Enter}, {SDL_SCANCODE_KP_ENTER, Key::Enter},
                          {SDL_SCANCODE_F11, Key::F11},     {SDL_SCANCODE_Q, Key::Q},
                          {SDL_SCANCODE_Z, Key::Z},         {SDL_SCANCODE_0, Key::Num0},
                          {SDL_SCANCODE_1, Key::Num1},      {SDL_SCANCODE_9, Key::Num9},
                          {SDL_SCANCODE_F1, Key::F1},       {SDL_SCANCODE_F12, Key::F12},
                          {SDL_SCANCODE_LSHIFT, Key::LeftShift}, {SDL_SCANCODE_COMMA, Key::Comma},
                          {SDL_SCANCODE_CAPSLOCK, Key::Count}, {SDL_SCANCODE_KP_5, Key::Count},
                          {SDL_SCANCODE_F13, Key::Count}};
    for (const Case& c : cases) EXPECT_EQ(keyFromSdl(c.code), c.key) << SDL_GetScancodeName(c.code);
}

TEST(WindowFullScreen, TheGameOpensDesktopFullScreenWithTheCanvasLetterboxed) {
    World world;
    Input input(world.time());
    std::unique_ptr<Window> window;
    try {
        // The fixture passes true here and gets an ordinary window; false asks for full screen, so
        // these tests build their own.
        window = std::make_unique<Window>(input, false, "Window test");
    } catch (const std::runtime_error& e) {
        if (std::getenv("HORDELINE_REQUIRE_WINDOW")) FAIL() << "the window must open here: " << e.what();
        GTEST_SKIP() << "no display to open a window on (" << e.what() << ")";
    }
    EXPECT_TRUE(window->isFullscreen());
    EXPECT_FALSE(SDL_GetWindowFlags(window->sdlWindow()) & SDL_WINDOW_RESIZABLE);
    int lw = 0, lh = 0;
    // The logical size stays that of the canvas whatever the display measures; SDL does the
    // scaling and the bars from it.
    SDL_RenderGetLogicalSize(window->sdlRenderer(), &lw, &lh);
    EXPECT_EQ(lw, 1920);
    EXPECT_EQ(lh, 1080);
}

namespace {

/// The window's real place, once the X server has caught up with SDL's requests; SDL's own
/// figures off X11.
SDL_Rect placeOf(SDL_Window* w, const SDL_Rect& want) {
    // Returns early once the place equals the wanted one, otherwise the last place read after
    // about a second. It reports no failure itself: the caller compares, and can print where the
    // window really was.
    SDL_Rect r{};
    for (int i = 0; i < 200; ++i) {
        // Lets SDL take in the server's answers while leaving the events in the queue for the
        // window.
        SDL_PumpEvents();
        if (const auto x = rendertest::xGeometry(w)) {
            r = *x;
        } else {
            SDL_GetWindowPosition(w, &r.x, &r.y);
            SDL_GetWindowSize(w, &r.w, &r.h);
        }
        if (SDL_RectEquals(&r, &want)) break;
        SDL_Delay(5);
    }
    return r;
}

std::string describe(const SDL_Rect& r) {
    return std::to_string(r.w) + "x" + std::to_string(r.h) + " at " + std::to_string(r.x) + "," + std::to_string(r.y);
}

}  // namespace

TEST(WindowFullScreen, FillsTheDisplayItIsOnAndF11GivesTheWindowBack) {
    World world;
    Input input(world.time());
    std::unique_ptr<Window> window;
    try {
        window = std::make_unique<Window>(input, false, "Window test");
    } catch (const std::runtime_error& e) {
        if (std::getenv("HORDELINE_REQUIRE_WINDOW")) FAIL() << "the window must open here: " << e.what();
        GTEST_SKIP() << "no display to open a window on (" << e.what() << ")";
    }
    SDL_Rect display{};
    // The window is compared with the first display, position included, so it has to open there.
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0) << SDL_GetError();
    // Lets a run that sets up a display of a given size, written like 1920x1080, make sure that it
    // got that one.
    if (const char* want = std::getenv("HORDELINE_EXPECT_DISPLAY")) {
        ASSERT_EQ(std::to_string(display.w) + "x" + std::to_string(display.h), want) << "the display this test is for";
    }

    const SDL_Rect full = placeOf(window->sdlWindow(), display);
    EXPECT_TRUE(SDL_RectEquals(&full, &display)) << "the window is " << describe(full) << " on a display of "
                                                 << describe(display);
    int outW = 0, outH = 0;
    // The window may have the right size while the renderer still draws at an older one, so its
    // output is checked too.
    SDL_GetRendererOutputSize(window->sdlRenderer(), &outW, &outH);
    EXPECT_EQ(outW, display.w);
    EXPECT_EQ(outH, display.h);
    // A click in the middle of the display is a click in the middle of the canvas.
    const Vector2 middle = window->windowToCanvas(static_cast<float>(display.w) / 2, static_cast<float>(display.h) / 2);
    // The bars on opposite sides are equal, so the middle maps to the middle (960, 540) on a
    // display of any shape.
    EXPECT_NEAR(middle.x, kCanvasWidth / 2.0f, 3);
    EXPECT_NEAR(middle.y, kCanvasHeight / 2.0f, 3);

    SDL_Event f11{};
    f11.type = SDL_KEYDOWN;
    f11.key.keysym.scancode = SDL_SCANCODE_F11;
    SDL_PushEvent(&f11);
    window->pollEvents();
    ASSERT_FALSE(window->isFullscreen());
    EXPECT_TRUE(SDL_GetWindowFlags(window->sdlWindow()) & SDL_WINDOW_RESIZABLE);
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window->sdlWindow(), &ww, &wh);
    // A centred window is the guess that lets the wait end early: 1280x720 on a 1920x1080 display
    // would be at 320,180. The checks below do not need that exact place.
    const SDL_Rect windowed = placeOf(window->sdlWindow(), {(display.w - ww) / 2, (display.h - wh) / 2, ww, wh});
    EXPECT_LT(windowed.w, display.w) << "back in a window: " << describe(windowed);
    // The tolerance leaves room for sides rounded to whole pixels.
    EXPECT_NEAR(static_cast<float>(windowed.w) / static_cast<float>(windowed.h), 16.0f / 9.0f, 0.02f);
    SDL_Rect inside{};
    // The part shared with the display equals the window only if no edge sticks out.
    EXPECT_TRUE(SDL_IntersectRect(&windowed, &display, &inside) && SDL_RectEquals(&inside, &windowed))
        << "the window " << describe(windowed) << " lies on the display";

    f11.type = SDL_KEYUP;
    SDL_PushEvent(&f11);
    f11.type = SDL_KEYDOWN;
    SDL_PushEvent(&f11);
    window->pollEvents();
    EXPECT_TRUE(window->isFullscreen());
    // Asks for the real place again, since isFullscreen() alone does not show that the window
    // covers the display after the round trip.
    const SDL_Rect again = placeOf(window->sdlWindow(), display);
    EXPECT_TRUE(SDL_RectEquals(&again, &display)) << "full screen again: " << describe(again);
}
