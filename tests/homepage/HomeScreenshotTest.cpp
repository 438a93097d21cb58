// Headless screenshots of the splash (mid-way through its progress) and of the home page, in
// English and Chinese at five screen shapes, written to <build>/screenshots/home/ for people to
// look at; the home panel's column stays on the screen at each of them.

#include <cctype>
#include <filesystem>

#include "engine/scene/RectTransform.h"
#include "tests/homepage/HomeFixture.h"

namespace ts::testhome {
namespace {

struct Shot {
    const char* shape;
    int width, height;
    const char* language;
};

class HomeScreenshotTest : public HomeTest, public ::testing::WithParamInterface<Shot> {
protected:
    HomeScreenshotTest() : HomeTest(GetParam().width, GetParam().height) {}

    void Save(const char* what) {
        const auto folder = std::filesystem::path(TILESTACK_BUILD_DIR) / "screenshots" / "home";
        std::filesystem::create_directories(folder);
        const Shot& s = GetParam();
        const auto file = folder / (std::string(what) + "_" + s.shape + "_" + s.language + ".png");
        ASSERT_TRUE(screen_->SaveScreenshot(file));
    }
};

TEST_P(HomeScreenshotTest, SplashAndHome) {
    UserUtils::SaveLanguageSetting(GetParam().language);
    UserUtils::FirstGetLanguageSuccess(true);
    LogIn();
    Launch();
    ASSERT_TRUE(StepUntil([&] { return Home()->OnTaskCount >= 8; }));
    Seconds(0.5);  // half-way through the bar's last step
    Save("splash");
    ASSERT_TRUE(StepUntil([&] { return HomeReady(); }));
    Seconds(0.5);
    Save("home");
    const Rect column = Find("Main/UICanvas/HomePage/LevelScreen/Column")->rectTransform()->worldRect();
    EXPECT_GE(column.x, -0.5f);
    EXPECT_GE(column.y, -0.5f);
    EXPECT_LE(column.xMax(), GetParam().width + 0.5f);
    EXPECT_LE(column.yMax(), GetParam().height + 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, HomeScreenshotTest,
                         ::testing::Values(Shot{"16x9", 960, 540, "en-GB"}, Shot{"3x4", 768, 1024, "en-GB"},
                                           Shot{"9x16", 540, 960, "en-GB"},
                                           Shot{"9x19.5", 540, 1170, "en-GB"},
                                           Shot{"9x21", 540, 1260, "en-GB"}, Shot{"16x9", 960, 540, "zh-CN"},
                                           Shot{"3x4", 768, 1024, "zh-CN"}, Shot{"9x16", 540, 960, "zh-CN"},
                                           Shot{"9x19.5", 540, 1170, "zh-CN"},
                                           Shot{"9x21", 540, 1260, "zh-CN"}),
                         [](const auto& info) {
                             std::string name = std::string(info.param.shape) + "_" + info.param.language;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
}  // namespace ts::testhome
