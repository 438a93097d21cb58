// The headless driver and the command line of the app runner.

#include <SDL_image.h>

#include <filesystem>

#include "engine/driver/AppRunner.h"
#include "engine/driver/HeadlessScreen.h"
#include "engine/driver/WindowDriver.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "tests/render/RenderFixture.h"

namespace ts::testrender {
namespace {

// Only builds a path; the tests that write the file also remove it. The process id keeps test
// processes running at the same time apart, while tests within one process need different names.
std::filesystem::path TempFile(const std::string& name) {
    return std::filesystem::temp_directory_path() /
           ("tilestack-render-" + std::to_string(::getpid()) + "-" + name);
}

TEST(HeadlessScreenTest, ScreenshotIsAPngOfTheRequestedSizeWithTheFramesPixels) {
    // Locals are destroyed in reverse order, so the engine must come first to outlive the driver
    // and the screen made with it.
    Engine engine;
    HeadlessDriver driver(engine);
    auto screen = std::move(HeadlessScreen::Create(engine, 320, 240)).value();
    GameObject* root = engine.CreateScene("Main").CreateGameObject("Canvas");
    root->AddComponent<Canvas>()->uiScaleMode = CanvasScaleMode::ConstantPixelSize;
    GameObject* go = root->AddChild("Red");
    // Anchors and pivot at zero pin the 100 × 50 rect to the bottom-left corner, which gives the
    // pixel checks below fixed positions.
    go->rectTransform()->SetAnchors({0, 0}, {0, 0});
    go->rectTransform()->SetPivot({0, 0});
    go->rectTransform()->SetSizeDelta({100, 50});
    go->AddComponent<Image>()->color = Color{1, 0, 0, 1};
    driver.Step(2);
    EXPECT_EQ(engine.time().frameCount(), 2);
    // Step takes no duration here: each one advances the clock by 1/60 s, so two steps give about
    // 0.0333 s.
    EXPECT_NEAR(engine.time().time(), 2.0 / 60.0, 1e-6);

    const auto file = TempFile("shot.png");
    ASSERT_TRUE(screen->SaveScreenshot(file).ok());
    auto png = Texture::LoadFile(file);
    ASSERT_TRUE(png.ok()) << png.error();
    EXPECT_EQ((*png)->width(), 320);
    EXPECT_EQ((*png)->height(), 240);
    // Texture rows count from the top while the canvas counts from the bottom, so canvas height 10
    // in a 240-row picture is row 229.
    EXPECT_TRUE(Near((*png)->PixelAt(10, 239 - 10), Color{1, 0, 0, 1}));  // bottom-left is red
    EXPECT_TRUE(Near((*png)->PixelAt(200, 100), Color::Black()));
    std::filesystem::remove(file);

    // Going from a wide to a tall size would expose a swapped width and height. The step comes
    // before the checks so that a frame is drawn at the new size.
    ASSERT_TRUE(screen->Resize(100, 400).ok());
    driver.Step();
    EXPECT_EQ(engine.screenSize(), (Vector2{100, 400}));
    auto frame = screen->renderer().ReadPixels();
    ASSERT_TRUE(frame.ok());
    EXPECT_EQ((*frame)->width(), 100);
    EXPECT_EQ((*frame)->height(), 400);
    // A folder that does not exist must come back as a failed status from the save.
    EXPECT_FALSE(screen->SaveScreenshot("/nonexistent-folder/x.png").ok());
}

TEST(HeadlessScreenTest, DrawingOnCaptureGivesTheSamePixelsWithoutDrawingEveryFrame) {
    const auto build = [](Engine& engine) {
        GameObject* root = engine.CreateScene("Main").CreateGameObject("Canvas");
        root->AddComponent<Canvas>()->uiScaleMode = CanvasScaleMode::ConstantPixelSize;
        GameObject* go = root->AddChild("Image");
        go->rectTransform()->SetSizeDelta({50, 30});
        // The rotation gives slanted edges and the half alpha gives blended pixels, so the
        // comparison covers more than flat, axis-aligned fill.
        go->rectTransform()->SetLocalRotation(30);
        go->AddComponent<Image>()->color = Color{0, 1, 0, 0.5f};
    };
    Engine every, onCapture;
    auto everyScreen = std::move(HeadlessScreen::Create(every, 120, 90)).value();
    auto captureScreen =
        std::move(HeadlessScreen::Create(onCapture, 120, 90, HeadlessDrawing::OnCapture)).value();
    build(every);
    build(onCapture);
    // Both engines take the same number of steps before capture, so their scenes are in the same
    // state and only the drawing mode differs.
    HeadlessDriver(every).Step(3);
    HeadlessDriver(onCapture).Step(3);
    // Zero after three steps shows that stepping alone draws nothing in this mode; the picture in
    // b comes from the Capture call.
    EXPECT_EQ(RenderSystem::Of(onCapture)->framesDrawn(), 0);
    auto a = std::move(everyScreen->Capture()).value();
    auto b = std::move(captureScreen->Capture()).value();
    int differing = 0, green = 0;
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x) {
            // The comparison is exact, with no colour tolerance.
            differing += a->PixelAt(x, y) == b->PixelAt(x, y) ? 0 : 1;
            green += a->PixelAt(x, y).g > 0.4f ? 1 : 0;
        }
    EXPECT_EQ(differing, 0);
    // Guards against two equally blank pictures. Rotation keeps the area of 50 × 30 = 1500, and
    // half-alpha green over black reads about 0.5, above the 0.4 threshold; the 60 allows for edge
    // pixels.
    EXPECT_NEAR(green, 1500, 60);
}

TEST(AppRunnerTest, ParsesTheFlags) {
    struct Case {
        std::vector<std::string_view> args;
        bool ok;
        // The defaults let a refused case list only its arguments and false; its remaining fields
        // are not compared.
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
        // The last argument names the failing case. The empty list needs its own branch, since
        // back() on an empty vector is undefined.
        EXPECT_EQ(options.ok(), c.ok) << (c.args.empty() ? "" : c.args.back());
        // A refused command line holds no options to read, so the field checks must be skipped.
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
    // The counter counts calls of the build callback, not frames: the run lasts three frames, yet
    // the count must end at 1. The 0 is the runner's result on success.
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

namespace ts::testrender {
namespace {

// Runs only where a display is reachable (for example under `xvfb-run -a`): the window shows the
// pixels a headless run computes.
TEST(WindowDriverTest, WindowShowsWhatHeadlessRunsDraw) {
    const auto build = [](Engine& engine) {
        GameObject* root = engine.CreateScene("Main").CreateGameObject("Canvas");
        root->AddComponent<Canvas>()->uiScaleMode = CanvasScaleMode::ConstantPixelSize;
        const Color colors[] = {{1, 0, 0, 1}, {0, 1, 0, 0.5f}, {0, 0, 1, 1}};
        for (int i = 0; i < 3; ++i) {
            GameObject* go = root->AddChild("Image");
            go->rectTransform()->SetAnchors({0, 0}, {0, 0});
            go->rectTransform()->SetPivot({0, 0});
            // The rects start at (20, 20), (50, 60) and (80, 100), so each overlaps the next by 50
            // × 20. That puts translucent green over red and opaque blue over green into the
            // comparison.
            go->rectTransform()->SetAnchoredPosition({20.0f + 30 * i, 20.0f + 40 * i});
            go->rectTransform()->SetSizeDelta({80, 60});
            go->AddComponent<Image>()->color = colors[i];
        }
    };
    Engine windowed;
    auto window = WindowDriver::Create(windowed, {200, 200, "test", VSync::Off});
    if (!window) GTEST_SKIP() << window.error();
    // The comparison is pixel for pixel, so a window whose renderer is larger than the requested
    // 200 cannot be matched with the 200 × 200 headless frame.
    if ((*window)->renderer().width() != 200) GTEST_SKIP() << "high-DPI window";
    build(windowed);
    const auto file = TempFile("window.png");
    ASSERT_TRUE((*window)->RunFrame());
    ASSERT_TRUE((*window)->RunFrame(file));
    // The screenshot's outcome is kept apart from RunFrame's result, so it is checked before the
    // file is loaded.
    ASSERT_TRUE((*window)->screenshotStatus().ok());

    Engine headless;
    auto screen = std::move(HeadlessScreen::Create(headless, 200, 200)).value();
    build(headless);
    // Two steps match the two window frames, of which the second was saved.
    HeadlessDriver(headless).Step(2);
    auto expected = std::move(screen->renderer().ReadPixels()).value();
    auto shown = std::move(Texture::LoadFile(file)).value();
    // Counting mismatches gives one failure with a total in place of up to 40,000 messages. Each
    // pixel may be off by 0.02, about 5 of 255 levels.
    int differing = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            differing += Near(shown->PixelAt(x, y), expected->PixelAt(x, y), 0.02f) ? 0 : 1;
    EXPECT_EQ(differing, 0);
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace ts::testrender
