// Pictures of the login scene's pages in English and Chinese on a phone (9:16) and a landscape
// (16:9) screen, and in English on the other shapes a player may have (3:4, 9:19.5, 9:21), drawn headless
// with the player's pixels from the shipped scene and a real server's lists and flags:
// <build>/screenshots/account/<page>_<language>_<shape>.png.

#include <filesystem>
#include <tuple>

#include "LoginSceneFixture.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace ts::testaccount {
namespace {

// The name ends both the picture's file name and the test's name. GoogleTest takes only letters,
// digits and underscores there, so 9:19.5 is spelled 9x19_5.
struct Shape {
    const char* name;
    int width, height;
};
constexpr Shape kPhone{"9x16", 540, 960}, kLandscape{"16x9", 960, 540}, kTablet{"3x4", 720, 960},
    kTall{"9x19_5", 540, 1170}, kTallest{"9x21", 540, 1260};

class LoginSceneScreenshotTest : public LoginSceneTest,
                                 public ::testing::WithParamInterface<std::tuple<const char*, Shape>> {
protected:
    // The base fixture and the software renderer get the same width and height, so the scene is
    // laid out for the very picture that is read back.
    LoginSceneScreenshotTest()
        : LoginSceneTest({float(std::get<1>(GetParam()).width), float(std::get<1>(GetParam()).height)}) {
        const Shape shape = std::get<1>(GetParam());
        renderer_ = std::move(Renderer::CreateSoftware(shape.width, shape.height)).value();
        RenderSystem::Install(engine_).SetRenderer(renderer_.get());
    }

    // `changes`: the picture must differ clearly from the one before (the form pages' stand-ins
    // differ only in their titles).
    void Shoot(const std::string& name, bool changes = true) {
        // Thirty frames run first, so a change made just before the call is drawn by the time the
        // pixels are read.
        Frame(30);
        const auto [language, shape] = GetParam();
        TexturePtr frame = std::move(renderer_->ReadPixels()).value();
        const auto folder = std::filesystem::path(TILESTACK_BUILD_DIR) / "screenshots" / "account";
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(SavePng(*frame, folder / (name + "_" + language + "_" + shape.name + ".png")));
        // Every third pixel in both directions is compared, and more than one in a hundred must
        // differ. At 540x960 that is 180 * 320 = 57600 samples, so at least 577 changed ones. The
        // first picture has nothing to compare with, as last_ is still null.
        if (last_ && changes) {
            int changed = 0, all = 0;
            for (int y = 0; y < shape.height; y += 3)
                for (int x = 0; x < shape.width; x += 3, ++all)
                    changed += frame->PixelAt(x, y) == last_->PixelAt(x, y) ? 0 : 1;
            EXPECT_GT(changed, all / 100) << name << " looks like the page before it";
        }
        // Kept even when no comparison was asked for, so the next call measures against the
        // picture directly before it.
        last_ = frame;
    }

    TexturePtr last_;
    std::unique_ptr<Renderer> renderer_;
};

TEST_P(LoginSceneScreenshotTest, EveryPage) {
    // Stored before the scene is entered, so that the first page already comes up in this
    // language.
    UserUtils::SaveLanguageSetting(std::get<0>(GetParam()));
    ASSERT_TRUE(Enter(std::nullopt));
    ASSERT_TRUE(ListsArrived());
    Shoot("LoginPage", false);
    main_->OpenRegisterPage();
    Slide();
    Shoot("RegisterPage", false);
    main_->ShowRegionSelectPage();
    Slide();
    Shoot("RegionPage");
    Region()->selectRegionSpinner->Show();
    Shoot("RegionPage_countries");
    Region()->selectRegionSpinner->Hide();
    Region()->selectLanguageSpinner->Show();
    Shoot("RegionPage_languages");
    Region()->selectLanguageSpinner->Hide();
    main_->ToBindAccountLogin();
    Slide();
    Shoot("BindLoginPage", false);
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndShapes, LoginSceneScreenshotTest,
                         ::testing::Values(std::make_tuple("en-GB", kPhone), std::make_tuple("zh-CN", kPhone),
                                           std::make_tuple("en-GB", kLandscape),
                                           std::make_tuple("zh-CN", kLandscape),
                                           std::make_tuple("en-GB", kTablet), std::make_tuple("en-GB", kTall),
                                           std::make_tuple("en-GB", kTallest)),
                         [](const auto& info) {
                             // The language is cut to two letters because a hyphen may not stand
                             // in a test name: en-GB on kPhone gives en_9x16. A language and shape
                             // pair listed twice would give two tests one name.
                             return std::string(std::get<0>(info.param)).substr(0, 2) + "_" +
                                    std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace ts::testaccount
