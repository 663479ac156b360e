#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "RenderTestScene.h"
#include "engine/core/World.h"
#include "engine/render/Atlas.h"
#include "engine/render/Camera.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SdlCanvas.h"
#include "engine/core/Log.h"
#include "engine/io/StbInclude.h"
#include <unistd.h>
#include "engine/render/SpriteRenderer.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
ENGINE_STB_BEGIN
#include <stb_image.h>
ENGINE_STB_END

using namespace engine;

namespace {

struct Rgb {
    int r, g, b;
};

::testing::AssertionResult near(const Picture& img, int x, int yFromBottom, Rgb want, int tolerance = 3) {
    const std::uint8_t* p = img.at(x, kCanvasHeight - 1 - yFromBottom);
    if (std::abs(p[0] - want.r) <= tolerance && std::abs(p[1] - want.g) <= tolerance &&
        std::abs(p[2] - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << "," << yFromBottom << ") is " << int(p[0]) << ","
                                         << int(p[1]) << "," << int(p[2]) << ", wanted " << want.r << "," << want.g
                                         << "," << want.b;
}

/// A scene with known pixels: dark background, a 2x2-unit red square at the world origin
/// (216 px square at the canvas centre), a half-transparent blue one over its right half,
/// a left-right split sprite flipped, and a UI bar in the bottom-left corner.
struct ScreenshotScene : ::testing::Test {
    World world;
    Camera* camera = nullptr;
    Texture red = rendertest::solidTexture("red", 16, 16, 255, 0, 0);
    Texture blue = rendertest::solidTexture("blue", 16, 16, 0, 0, 255);
    Atlas atlas{"split"};
    Sprite redSprite, blueSprite;

    void SetUp() override {
        camera = &world.createObject("Main Camera").addComponent<Camera>();
        camera->transform().setPosition({10, 20, -10});   // the view follows the camera, not the origin
        camera->backgroundColor = {0, 0, 0.2f, 1};
        redSprite = wholeSprite(red, {0.5f, 0.5f}, 8);     // 16 px / 8 = 2 units
        blueSprite = wholeSprite(blue, {0.5f, 0.5f}, 8);
        atlas.addPixelMap("split", "ggww\nggww\n", Palette{{'g', {0, 255, 0, 255}}, {'w', {255, 255, 255, 255}}},
                          {0.5f, 0.5f}, 4);                // 1 unit by 0.5
        atlas.build();

        auto& a = world.createObject("red").addComponent<SpriteRenderer>();
        a.sprite = &redSprite;
        a.transform().setPosition({10, 20, 0});
        auto& b = world.createObject("blue").addComponent<SpriteRenderer>();
        b.sprite = &blueSprite;
        b.color = {1, 1, 1, 0.5f};
        b.sortingOrder = 1;
        b.transform().setPosition({11, 20, 0});
        // Made after the blue one but ordered below the red: order beats creation.
        auto& under = world.createObject("under").addComponent<SpriteRenderer>();
        under.sprite = &blueSprite;
        under.sortingOrder = -1;
        under.transform().setPosition({9, 20, 0});
        auto& split = world.createObject("split").addComponent<SpriteRenderer>();
        split.sprite = &atlas.sprite("split");
        split.flipX = true;
        split.transform().setPosition({6, 22, 0});
        auto& bar = world.createObject("bar").addComponent<rendertest::ScreenRect>();
        bar.w = 300;
        bar.h = 40;
        bar.color = {1, 1, 0, 1};
    }
};

}  // namespace

TEST_F(ScreenshotScene, OffscreenFrameHasTheSpritesWhereTheCameraPutsThem) {
    world.runFrame(1.0f / 60);
    const Picture img = renderOffscreen(world);
    ASSERT_EQ(img.width, 1920);
    ASSERT_EQ(img.height, 1080);

    EXPECT_TRUE(near(img, 1900, 1000, {0, 0, 51}));      // background
    EXPECT_TRUE(near(img, 900, 540, {255, 0, 0}));       // red, left half (covers the blue below it)
    EXPECT_TRUE(near(img, 1000, 540, {128, 0, 127}));    // half blue over red
    EXPECT_TRUE(near(img, 1100, 540, {0, 0, 51 + 102}, 4));   // half blue over the background only
    EXPECT_TRUE(near(img, 800, 540, {0, 0, 255}));       // the one ordered under the red
    EXPECT_TRUE(near(img, 855, 540, {255, 0, 0}));       // ...and red above it where they meet
    // Edges of the red square: 108 px a unit, so 853..1067 wide with the camera centre at 960.
    EXPECT_TRUE(near(img, 900, 540 + 106, {255, 0, 0}));
    EXPECT_TRUE(near(img, 900, 540 + 110, {0, 0, 51}));
    // Flipped split sprite at world (6, 22): canvas (528, 756); its green half is on the right now.
    EXPECT_TRUE(near(img, 528 - 30, 756, {255, 255, 255}));
    EXPECT_TRUE(near(img, 528 + 30, 756, {0, 255, 0}));
    // The UI bar sits at the bottom left of the canvas.
    EXPECT_TRUE(near(img, 5, 5, {255, 255, 0}));
    EXPECT_TRUE(near(img, 295, 35, {255, 255, 0}));
    EXPECT_TRUE(near(img, 305, 35, {0, 0, 51}));
}

TEST_F(ScreenshotScene, TextureChangesShowAfterAVersionBump) {
    world.runFrame(1.0f / 60);
    for (std::size_t i = 0; i < red.rgba.size(); i += 4) red.rgba[i + 1] = 255;   // red becomes yellow
    ++red.version;
    const Picture img = renderOffscreen(world);
    EXPECT_TRUE(near(img, 900, 540, {255, 255, 0}));
}

TEST_F(ScreenshotScene, SystemWritesAPngAtTheFirstFrameAtOrPastItsTime) {
    const auto dir = std::filesystem::temp_directory_path() / ("hordeline-shot-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "frame.png").string();
    Screenshot shot(world, path, 0.05);
    world.addSystem(shot);

    // 1/60 s frames: 0.0167, 0.0333, then 0.05 reaches it.
    world.runFrame(1.0f / 60);
    world.runFrame(1.0f / 60);
    EXPECT_FALSE(shot.taken());
    EXPECT_FALSE(std::filesystem::exists(path));
    world.runFrame(1.0f / 60);
    ASSERT_TRUE(shot.taken());

    // Move the red square away: a later frame must not overwrite the picture.
    world.find("red")->transform().setPosition({100, 100, 0});
    world.runFrame(1.0f / 60);

    int w = 0, h = 0, n = 0;
    unsigned char* png = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(png, nullptr) << stbi_failure_reason();
    Picture decoded;
    decoded.width = w;
    decoded.height = h;
    decoded.rgba.assign(png, png + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(png);
    ASSERT_EQ(w, 1920);
    ASSERT_EQ(h, 1080);
    EXPECT_TRUE(near(decoded, 900, 540, {255, 0, 0}));
    EXPECT_TRUE(near(decoded, 5, 5, {255, 255, 0}));
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    std::filesystem::remove_all(dir);
}

TEST_F(ScreenshotScene, AnUnwritablePathIsAnErrorNamingTheFile) {
    const std::string path = "/nonexistent-dir-for-hordeline/shot.png";
    Screenshot shot(world, path, 0);
    world.addSystem(shot);
    try {
        world.runFrame(1.0f / 60);
        FAIL() << "no error for " << path;
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("cannot write screenshot " + path), std::string::npos) << e.what();
    }
    EXPECT_FALSE(shot.taken());
}

TEST(Screenshot, BrokenTextureIsLeftOutNotACrash) {
    World world;
    world.createObject("cam").addComponent<Camera>().backgroundColor = {0, 0, 0, 1};
    Texture broken;
    broken.name = "broken";
    broken.width = broken.height = 64;
    broken.rgba.resize(16);   // far too few bytes for 64x64
    broken.version = 1;
    const Sprite s = wholeSprite(broken, {0.5f, 0.5f}, 16);
    world.createObject("s").addComponent<SpriteRenderer>().sprite = &s;
    Log::setEcho(false);
    Log::clear();
    {
        // Told once, not every frame; fixed pixels with a new version draw again.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kCanvasWidth, kCanvasHeight, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
        {
            SdlCanvas canvas(r);
            SpriteBatch wb, sb;
            for (int frame = 0; frame < 3; ++frame) {
                Renderable::collect(world, wb, sb);
                canvas.drawFrame(world.mainCamera(), wb, sb);
            }
            EXPECT_EQ(canvas.drawCallsLastFrame(), 0);
            broken = rendertest::solidTexture("broken", 64, 64, 255, 255, 255);
            broken.version = 2;
            Renderable::collect(world, wb, sb);
            canvas.drawFrame(world.mainCamera(), wb, sb);
            EXPECT_EQ(canvas.drawCallsLastFrame(), 1);
        }
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(surface);
    }
    Log::setEcho(true);
    EXPECT_EQ(Log::lines().size(), 1u);
    EXPECT_TRUE(Log::contains("texture 'broken'"));
    broken.rgba.resize(16);
    ++broken.version;
    const Picture img = renderOffscreen(world);
    EXPECT_TRUE(near(img, 960, 540, {0, 0, 0}));
}

TEST_F(ScreenshotScene, TexturesUploadOnceAndAgainOnlyAfterAVersionBump) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kCanvasWidth, kCanvasHeight, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(r, nullptr);
    {
        SdlCanvas canvas(r);
        SpriteBatch wb, sb;
        auto frame = [&] {
            Renderable::collect(world, wb, sb);
            canvas.drawFrame(camera, wb, sb);
        };
        for (int i = 0; i < 3; ++i) frame();
        EXPECT_EQ(canvas.textures().uploads(), 3u);   // red, blue, the split atlas; the white one aside
        ++blue.version;
        frame();
        frame();
        EXPECT_EQ(canvas.textures().uploads(), 4u);
        // Runs by order: the blue under, red, the split atlas, the blue on top; then the UI bar.
        EXPECT_EQ(canvas.drawCallsLastFrame(), 5);
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
}
