// The language manager made by the main controller, the language table it loads, and the scene
// lookups by tag.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "AppTestScene.h"
#include "app/LanguageManagerLink.h"
#include "app/SceneUtils.h"
#include "core/LangConst.h"

namespace ts::test {
namespace {

using ::testing::ElementsAre;

// Stands in for the UI kit's manager under its registered name.
class RecordingLanguageManager : public Component {
public:
    std::vector<std::string> changes;
};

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
        ComponentRegistry::Global().Register<RecordingLanguageManager>(
            std::string(LanguageManagerLink::kTypeName));
        LanguageManagerLink::SetChanger([](Component& manager, const std::string& language) {
            static_cast<RecordingLanguageManager&>(manager).changes.push_back(language);
            LangConst::ChangeLanguage(language);
        });
        platform.prefs.SetString("Language-setting", "zh-CN");
        Build();
    }
    void TearDown() override {
        LanguageManagerLink::SetChanger({});
        LangConst::Reset();
    }
};

TEST_F(LanguageManagerTest, TheControllerLoadsTheTableAndSwitchesToTheStoredLanguage) {
    auto* manager = dynamic_cast<RecordingLanguageManager*>(SceneUtils::GetGameManagerle());
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->gameObject()->name(), "MultiLanguageManager");
    EXPECT_EQ(scene.control->gameManagerle.Get(), manager);
    EXPECT_THAT(manager->changes, ElementsAre("zh-CN"));
    EXPECT_EQ(LangConst::GetValue("10001"), "开始游戏");

    scene.control->ChangeLanguage("es-ES");
    EXPECT_THAT(manager->changes, ElementsAre("zh-CN", "es-ES"));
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
