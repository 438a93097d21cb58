// The language manager made by the main controller, the language table it loads, and the scene
// lookups by tag.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "AppTestScene.h"
#include "app/SceneUtils.h"
#include "core/GameManagerle.h"
#include "core/LangConst.h"

namespace ts::test {
namespace {

// Checks that the main controller's start-up yields a language manager with its text table loaded
// and the stored language chosen, and that SceneUtils finds the scene's objects by tag. The
// options made here point the platform at the streaming assets of the build tree. The fixture
// hands them to AppFixture and stores "zh-CN" before it calls Build, so both are in place when the
// controller starts. LangConst keeps its table in static state, which is why it is reset before
// and after each test.
TestPlatformOptions WithStreamingAssets() {
    TestPlatformOptions options;
    options.folders.streamingAssets = std::filesystem::path(TILESTACK_BUILD_DIR) / "assets/StreamingAssets";
    return options;
}

class LanguageManagerTest : public ::testing::Test, public AppFixture {
protected:
    LanguageManagerTest() : AppFixture(WithStreamingAssets()) {}
    void SetUp() override {
        LangConst::Reset();
        platform.prefs.SetString("Language-setting", "zh-CN");
        Build();
    }
    void TearDown() override { LangConst::Reset(); }
};

TEST_F(LanguageManagerTest, TheControllerLoadsTheTableAndSwitchesToTheStoredLanguage) {
    GameManagerle* manager = SceneUtils::GetGameManagerle();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->gameObject()->name(), "MultiLanguageManager");
    EXPECT_EQ(scene.control->gameManagerle.Get(), manager);
    EXPECT_EQ(manager->lastLanguageType, "zh-CN");
    EXPECT_EQ(LangConst::GetValue("10001"), "开始游戏");

    // The same key is looked up again, so the new text shows that the change reaches the table
    // lookup.
    scene.control->ChangeLanguage("es-ES");
    EXPECT_EQ(manager->lastLanguageType, "es-ES");
    EXPECT_EQ(LangConst::GetValue("10001"), "Empezar");
}

TEST_F(LanguageManagerTest, SceneObjectsAreFoundByTag) {
    EXPECT_EQ(SceneUtils::GetGameController(), scene.control);
    EXPECT_EQ(SceneUtils::GetPageManager(), scene.pages);
    ASSERT_NE(SceneUtils::GetGameMainUICanvas(), nullptr);
    EXPECT_EQ(SceneUtils::GetGameMainUICanvas()->name(), "UICanvas");
    EXPECT_EQ(SceneUtils::FindWithTag(Tags::DialogCanvas)->name(), "DialogCanvas");

    Destroy(scene.control->gameObject());
    driver.Step();
    EXPECT_EQ(SceneUtils::GetGameController(), nullptr);
}

}  // namespace
}  // namespace ts::test
