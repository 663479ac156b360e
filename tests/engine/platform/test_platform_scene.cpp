// One frame of everything the platform draws: sprites from pixel maps, a particle burst, an
// image bar and text in the three languages, rendered offscreen and checked pixel by pixel.
// The picture is kept as platform-scene.png in the test folder for a human look.
#include <gtest/gtest.h>

#include "engine/anim/ParticleSystem.h"
#include "engine/input/Input.h"
#include "engine/render/Atlas.h"
#include "engine/render/Camera.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"

using namespace engine;

namespace {

constexpr const char* kHero =
    "..kkkk..\n"
    ".kbbbbk.\n"
    "kbbwwbbk\n"
    "kbbbbbbk\n"
    ".kbbbbk.\n"
    "..k..k..\n";
constexpr const char* kSlime =
    "..kkkk..\n"
    ".kggggk.\n"
    "kggggggk\n"
    "kggggggk\n"
    ".kkkkkk.\n";

struct Rgb {
    int r, g, b;
};

bool near(const std::uint8_t* px, Rgb want, int tolerance = 24) {
    return std::abs(px[0] - want.r) <= tolerance && std::abs(px[1] - want.g) <= tolerance &&
           std::abs(px[2] - want.b) <= tolerance;
}

/// Pixels of one colour inside a canvas rectangle (x from the left, y from the bottom).
int countIn(const Picture& p, int x0, int y0, int x1, int y1, Rgb want) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += near(p.at(x, p.height - 1 - y), want);
    return n;
}

struct PlatformScene : ::testing::Test {
    World world;
    Input input{world.time()};
    UISystem ui{world, input};
    FontLibrary fonts;
    Atlas atlas{"scene"};

    void SetUp() override {
        world.addSystem(input);
        world.addSystem(ui);
        Palette palette{{'k', parseHexColor("#101018")}, {'b', parseHexColor("#3060e0")},
                        {'w', parseHexColor("#ffffff")}, {'g', parseHexColor("#40c040")}};
        atlas.addPixelMap("hero", kHero, palette, {0.5f, 0.5f}, 8);
        atlas.addPixelMap("slime", kSlime, palette, {0.5f, 0.5f}, 8);
        atlas.build();
        auto& cam = world.createObject("Main Camera");
        cam.transform().setPosition({0, 0, -10});
        cam.addComponent<Camera>().backgroundColor = {0.1f, 0.1f, 0.12f, 1};
    }

    SpriteRenderer& sprite(const char* name, Vector3 at, int order, bool flip = false) {
        auto& o = world.createObject(name);
        o.transform().setPosition(at);
        auto& r = o.addComponent<SpriteRenderer>();
        r.sprite = &atlas.sprite(name);
        r.sortingOrder = order;
        r.flipX = flip;
        return r;
    }

    template <class T>
    T& uiElement(GameObject& canvas, const char* name, Vector2 pos, Vector2 size) {
        auto& o = world.createObject(name, &canvas);
        auto& r = o.addComponent<UIRect>();
        r.anchorMin = r.anchorMax = {0, 0};
        r.pivot = {0, 0};
        r.sizeDelta = size;
        r.setAnchoredPosition(pos);
        return o.addComponent<T>();
    }
};

}  // namespace

TEST_F(PlatformScene, SpritesParticlesBarsAndThreeScriptsAllDraw) {
    sprite("hero", {0, 0, 0}, 10);
    for (int i = 0; i < 12; ++i) {
        float a = static_cast<float>(i) * 30.0f * Mathf::Deg2Rad;
        sprite("slime", {std::cos(a) * 3.5f, std::sin(a) * 3.5f, 0}, 1, std::cos(a) > 0);
    }

    ParticleSettings burst;
    burst.capacity = 256;
    burst.looping = false;
    burst.emissionRate = 0;
    burst.bursts = {{0, 200}};
    burst.lifetimeMin = burst.lifetimeMax = 2;
    burst.speedMin = 1.0f;
    burst.speedMax = 4.0f;
    burst.sizeMin = burst.sizeMax = 0.25f;
    burst.colorStart = burst.colorEnd = {1, 0.55f, 0.1f, 1};
    auto& fx = world.createObject("Burst");
    fx.transform().setPosition({-6, 3, 0});
    fx.addComponent<ParticleSystem>(burst);

    auto& canvas = world.createObject("Canvas");
    canvas.addComponent<Canvas>().fitToScreen();
    auto& bar = uiElement<Image>(canvas, "Bar", {40, 40}, {600, 40});
    bar.color = {0.9f, 0.1f, 0.1f, 1};
    bar.type = ImageType::Filled;
    bar.setFillAmount(0.5f);

    const Font& rounded = fonts.load("BMJUA_ttf", {"/usr/share/fonts/truetype/nanum/NanumSquareRoundB.ttf",
                                                   "/usr/share/fonts/truetype/nanum/NanumSquareRoundR.ttf"});
    const Font& gothic = fonts.load("Arial", {"/usr/share/fonts/truetype/vlgothic/VL-PGothic-Regular.ttf"});
    struct Line {
        const char* text;
        const Font* font;
        float y;
    };
    const Line lines[] = {{"Level Up", &rounded, 900}, {"レベルアップ", &gothic, 780}, {"레벨 업", &rounded, 660}};
    for (const Line& l : lines) {
        auto& t = uiElement<Text>(canvas, l.text, {1200, l.y}, {640, 100});
        t.text = l.text;
        t.font = l.font;
        t.fontSize = 72;
        t.color = {1, 0.85f, 0.2f, 1};
        t.alignment = TextAlign::MiddleLeft;
    }

    for (int i = 0; i < 30; ++i) world.runFrame(1.0f / 60);   // the burst spreads for half a second
    const Picture shot = renderOffscreen(world);
    savePng(shot, "platform-scene.png");

    const Rgb blue{0x30, 0x60, 0xe0}, green{0x40, 0xc0, 0x40}, orange{255, 140, 25}, red{230, 25, 25},
        yellow{255, 217, 51};
    // The hero's body at the centre; slimes on the ring, 3.5 units = 378 pixels out.
    EXPECT_GT(countIn(shot, 940, 520, 980, 560, blue), 100);
    EXPECT_GT(countIn(shot, 960 + 378 - 20, 520, 960 + 378 + 20, 560, green), 100);
    EXPECT_GT(countIn(shot, 960 - 378 - 20, 520, 960 - 378 + 20, 560, green), 100);
    // The burst around (-6, 3): 324 pixels per 3 units up, 648 left of the centre.
    EXPECT_GT(countIn(shot, 960 - 648 - 260, 540 + 324 - 260, 960 - 648 + 260, 540 + 324 + 216, orange), 300);
    // The bar is filled halfway: red on its left half only.
    EXPECT_GT(countIn(shot, 40, 40, 340, 80, red), 300 * 40 * 9 / 10);
    EXPECT_EQ(countIn(shot, 345, 40, 640, 80, red), 0);
    // Every line of text left glyph pixels in its own box.
    for (const Line& l : lines) {
        const int y = static_cast<int>(l.y);
        EXPECT_GT(countIn(shot, 1200, y, 1840, y + 100, yellow), 400) << l.text;
    }
}
