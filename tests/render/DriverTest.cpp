// The headless driver and the command line of the app runner.

#include <SDL_image.h>

#include <filesystem>

#include "engine/driver/AppRunner.h"
#include "engine/driver/HeadlessDriver.h"
#include "engine/graphics/Image.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "tests/render/RenderFixture.h"

namespace ts::testrender {
namespace {

std::filesystem::path TempFile(const std::string& name) {
    return std::filesystem::temp_directory_path() /
           ("tilestack-render-" + std::to_string(::getpid()) + "-" + name);
}

TEST(HeadlessDriverTest, ScreenshotIsAPngOfTheRequestedSizeWithTheFramesPixels) {
    Engine engine;
    auto driver = std::move(HeadlessDriver::Create(engine, {320, 240})).value();
    GameObject* root = engine.CreateScene("Main").CreateGameObject("Canvas");
    root->AddComponent<Canvas>()->scaler.mode = CanvasScaleMode::ConstantPixelSize;
    GameObject* go = root->AddChild("Red");
    go->rectTransform()->SetAnchors({0, 0}, {0, 0});
    go->rectTransform()->SetPivot({0, 0});
    go->rectTransform()->SetSizeDelta({100, 50});
    go->AddComponent<Image>()->color = Color{1, 0, 0, 1};
    driver->RunFrames(2);
    EXPECT_EQ(engine.time().frameCount(), 2);
    EXPECT_NEAR(engine.time().time(), 2.0 / 60.0, 1e-6);

    const auto file = TempFile("shot.png");
    ASSERT_TRUE(driver->SaveScreenshot(file).ok());
    auto png = Texture::LoadFile(file);
    ASSERT_TRUE(png.ok()) << png.error();
    EXPECT_EQ((*png)->width(), 320);
    EXPECT_EQ((*png)->height(), 240);
    EXPECT_TRUE(Near((*png)->PixelAt(10, 239 - 10), Color{1, 0, 0, 1}));  // bottom-left is red
    EXPECT_TRUE(Near((*png)->PixelAt(200, 100), Color::Black()));
    std::filesystem::remove(file);

    ASSERT_TRUE(driver->Resize(100, 400).ok());
    driver->RunFrames(1);
    auto frame = driver->renderer().ReadPixels();
    ASSERT_TRUE(frame.ok());
    EXPECT_EQ((*frame)->width(), 100);
    EXPECT_EQ((*frame)->height(), 400);
    EXPECT_FALSE(driver->SaveScreenshot("/nonexistent-folder/x.png").ok());
}

TEST(AppRunnerTest, ParsesTheFlags) {
    struct Case {
        std::vector<std::string_view> args;
        bool ok;
        bool headless = false;
        int frames = 0, width = 0, height = 0;
    };
    const Case cases[] = {
        {{}, true, false, 0, 540, 960},
        {{"--headless", "--frames", "5", "--size", "300x200"}, true, true, 5, 300, 200},
        {{"--frames", "0"}, false},
        {{"--frames", "x"}, false},
        {{"--size", "300"}, false},
        {{"--size", "0x10"}, false},
        {{"--screenshot"}, false},
        {{"--fullscreen"}, false},
    };
    for (const Case& c : cases) {
        auto options = ParseAppOptions(c.args);
        EXPECT_EQ(options.ok(), c.ok) << (c.args.empty() ? "" : c.args.back());
        if (!options || !c.ok) continue;
        EXPECT_EQ(options->headless, c.headless);
        EXPECT_EQ(options->frames, c.frames);
        EXPECT_EQ(options->width, c.width);
        EXPECT_EQ(options->height, c.height);
    }
}

TEST(AppRunnerTest, HeadlessRunWritesTheLastFrame) {
    const auto file = TempFile("app.png");
    AppOptions options;
    options.headless = true;
    options.frames = 3;
    options.width = 90;
    options.height = 160;
    options.screenshot = file;
    int frames = 0;
    EXPECT_EQ(RunApp(options, [&](Engine& engine) { engine.CreateScene("Empty"), ++frames; }), 0);
    EXPECT_EQ(frames, 1);  // built once
    auto png = Texture::LoadFile(file);
    ASSERT_TRUE(png.ok()) << png.error();
    EXPECT_EQ((*png)->width(), 90);
    EXPECT_EQ((*png)->height(), 160);
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace ts::testrender
