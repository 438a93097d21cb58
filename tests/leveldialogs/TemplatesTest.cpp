// Every template file of the game builds with every field bound, every required binding of its
// components filled (ComponentRegistry::MissingBindings) and nothing complained about.

#include <algorithm>
#include <filesystem>

#include "LevelDialogsFixture.h"
#include "app/GalleryComponents.h"
#include "app/GameApp.h"

namespace ts::testlevel {
namespace {

// What the log complained about (the sink is a plain function).
std::vector<std::string>& Complaints() {
    static std::vector<std::string> lines;
    return lines;
}

// The resource path of every template file under assets/Resources, sorted.
std::vector<std::string> EveryTemplate() {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(TILESTACK_SOURCE_DIR) / "assets" / "Resources";
    const std::string suffix = ".prefab.json";
    std::vector<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string file = entry.path().lexically_relative(root).generic_string();
        if (entry.is_regular_file() && file.ends_with(suffix))
            paths.push_back(file.substr(0, file.size() - suffix.size()));
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

class TemplatesTest : public LevelDialogsTest, public ::testing::WithParamInterface<std::string> {
protected:
    TemplatesTest() {
        static const bool once = [] {
            RegisterClientComponents();  // every component a template may name, as the game has them
            RegisterGalleryComponents();
            return true;
        }();
        (void)once;
    }
};

TEST_P(TemplatesTest, BuildsBoundAndWithoutAComplaint) {
    Complaints().clear();
    Log::SetSink([](Log::Level level, std::string_view line) {
        if (level >= Log::Level::Warning) Complaints().emplace_back(line);
    });
    GameObject* root = Resources::Instantiate(GetParam(), canvasObject_);
    ASSERT_NE(root, nullptr);
    root->SetActive(true);
    Frame(3);
    Log::SetSink(nullptr);
    EXPECT_THAT(Complaints(), ::testing::IsEmpty());
    EXPECT_THAT(ComponentRegistry::Global().MissingBindingsIn(*root), ::testing::IsEmpty());
}

TEST(TemplateFilesTest, TheCheckSeesEveryLevelDialog) {
    const std::vector<std::string> all = EveryTemplate();
    for (const char* path :
         {"Prefer/Slot/首页弹窗/开启关卡前/StartGameDialog", "Prefer/Slot/闯关界面/GamePage",
          "Prefer/Base/TextDialogSlot", "Prefer/Slot/闯关界面/设置面板/GamingSettingPanel"})
        EXPECT_THAT(all, ::testing::Contains(path));
}

INSTANTIATE_TEST_SUITE_P(Files, TemplatesTest, ::testing::ValuesIn(EveryTemplate()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return "t" + std::to_string(info.index);
                         });

}  // namespace
}  // namespace ts::testlevel
