// The UI gallery scene, headless: it loads without a problem, every binding of its script is
// wired, and its screenshot has the portrait size with the drawn regions where they belong.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GalleryComponents.h"
#include "app/GalleryScene.h"
#include "engine/Log.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineComponents.h"
#include "engine/driver/HeadlessScreen.h"
#include "engine/graphics/GraphicsRegistration.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/UIRegistration.h"
#include "engine/widgets/Dropdown.h"
#include "engine/widgets/LoopListView.h"

namespace fs = std::filesystem;

namespace ts {
namespace {

std::vector<std::string>& Problems() {
    static std::vector<std::string> lines;
    return lines;
}

// Luminance statistics of a region of an RGBA surface: how much it varies and how much of it is dark.
struct RegionStats {
    double deviation = 0;
    double darkShare = 0;
    double meanR = 0, meanG = 0, meanB = 0;
};

RegionStats Measure(SDL_Surface* s, SDL_Rect r) {
    RegionStats out;
    double sum = 0, sumSq = 0;
    int dark = 0, n = 0;
    for (int y = r.y; y < r.y + r.h; ++y) {
        for (int x = r.x; x < r.x + r.w; ++x) {
            Uint8 cr, cg, cb, ca;
            const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
            SDL_GetRGBA(*reinterpret_cast<const Uint32*>(row + x * 4), s->format, &cr, &cg, &cb, &ca);
            const double l = 0.2126 * cr + 0.7152 * cg + 0.0722 * cb;
            sum += l, sumSq += l * l, ++n;
            dark += l < 90;
            out.meanR += cr, out.meanG += cg, out.meanB += cb;
        }
    }
    const double mean = sum / n;
    out.deviation = std::sqrt(std::max(0.0, sumSq / n - mean * mean));
    out.darkShare = static_cast<double>(dark) / n;
    out.meanR /= n, out.meanG /= n, out.meanB /= n;
    return out;
}

TEST(GalleryTest, LoadsWiresAndDraws) {
    const fs::path resources = fs::path(TILESTACK_BUILD_DIR) / "assets" / "Resources";
    ASSERT_TRUE(fs::exists(resources / "Scenes/UIGallery.scene.json"))
        << "resources not copied into the build";
    TextureCache::Shared().SetFolders({resources});
    ResourceLibrary::Shared().SetFolders({resources});
    RegisterEngineComponents();
    RegisterUIComponents();
    RegisterGraphicsComponents();
    Problems().clear();
    Log::SetSink([](Log::Level level, std::string_view line) {
        if (level >= Log::Level::Warning) Problems().emplace_back(line);
    });

    Engine engine;
    HeadlessDriver driver(engine);
    auto screen = HeadlessScreen::Create(engine, 1080, 1920);
    ASSERT_TRUE(screen.ok()) << screen.error();
    BuildGalleryScene(engine);
    driver.Step(3);
    EXPECT_TRUE(Problems().empty()) << Problems().front();

    // The script found everything it fills by path.
    GameObject* canvas = engine.Find("UICanvas");
    ASSERT_NE(canvas, nullptr);
    auto* script = canvas->GetComponent<GalleryScript>();
    ASSERT_NE(script, nullptr);
    ASSERT_TRUE(script->listView && script->gridContent && script->dropdown && script->progress);
    EXPECT_GT(script->listView->createdCellCount(), 3);  // the rows that fit, not all ten
    EXPECT_LT(script->listView->createdCellCount(), 10);
    EXPECT_EQ(script->gridContent->childCount(), script->pictures.size());
    EXPECT_EQ(script->dropdown->options().size(), 5u);
    EXPECT_TRUE(script->dropdown->IsExpanded());
    EXPECT_EQ(script->progressLabel->text, "68%");

    const fs::path file = fs::path(::testing::TempDir()) / "gallery.png";
    ASSERT_TRUE((*screen)->SaveScreenshot(file).ok());
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 1080);
    EXPECT_EQ(shot->h, 1920);

    // Something with detail is drawn in every part of the screen (not one flat colour).
    const std::pair<const char*, SDL_Rect> regions[] = {
        {"header", {0, 0, 1080, 168}},
        {"buttons", {40, 290, 1000, 110}},
        {"inputs", {60, 550, 460, 280}},
        {"toggles", {560, 540, 460, 160}},
        {"list", {60, 990, 460, 360}},
        {"grid", {580, 1100, 440, 250}},
        {"progress and badges", {40, 1470, 1000, 140}},
        {"texts", {60, 1630, 700, 120}},
        {"tab bar", {0, 1780, 1080, 140}},
    };
    for (const auto& [name, rect] : regions) EXPECT_GT(Measure(shot, rect).deviation, 12.0) << name;
    // The header is the deep orange bar (dark enough for white titles), the texts card holds dark
    // text on white.
    const RegionStats header = Measure(shot, {300, 40, 300, 80});
    EXPECT_GT(header.meanR, 140);
    EXPECT_GT(header.meanR, header.meanB + 80);
    EXPECT_GT(Measure(shot, {60, 1630, 700, 120}).darkShare, 0.03);
    SDL_FreeSurface(shot);

    // A tap outside the open drop-down closes it (and reaches nothing else); then a tap on a button
    // plays the click and a tap on a switch the toggle sound.
    auto recording = std::make_unique<RecordingAudioBackend>();
    RecordingAudioBackend* recorder = recording.get();
    AudioPlayer::InstallShared(
        std::make_unique<AudioPlayer>(std::move(recording), std::vector<fs::path>{resources}));
    const Vector2 play = engine.Find("UICanvas/Buttons/Row/Play")->rectTransform()->position();
    driver.Tap(play);
    EXPECT_FALSE(script->dropdown->IsExpanded());
    EXPECT_TRUE(recorder->OneShots().empty());
    driver.Tap(play);
    driver.Tap(engine.Find("UICanvas/Controls/Right/Switches/Sound")->rectTransform()->position());
    driver.Step();
    EXPECT_EQ(recorder->OneShots(), (std::vector<std::string>{"Sound/ui/button_click", "Sound/ui/toggle"}));
    AudioPlayer::InstallShared(nullptr);
    Log::SetSink(nullptr);
}

}  // namespace
}  // namespace ts
