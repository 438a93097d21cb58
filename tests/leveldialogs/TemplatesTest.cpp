// Every template of the level dialogs builds with every field bound and nothing complained about.

#include "LevelDialogsFixture.h"

namespace ts::testlevel {
namespace {

// What the log complained about (the sink is a plain function).
std::vector<std::string>& Complaints() {
    static std::vector<std::string> lines;
    return lines;
}

class TemplatesTest : public LevelDialogsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(TemplatesTest, BuildsWithoutAComplaint) {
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
}

INSTANTIATE_TEST_SUITE_P(
    Files, TemplatesTest,
    ::testing::Values("Prefer/Slot/首页弹窗/开启关卡前/StartGameDialog",
                      "Prefer/Slot/首页弹窗/开启关卡前/StartLevelDialog",
                      "Prefer/Slot/首页弹窗/开启关卡前/StartNextGameDialog",
                      "Prefer/Slot/首页弹窗/开启关卡前/TodayCompleteDialog",
                      "Prefer/Slot/首页弹窗/开启关卡前/PassGameTipsDialog/PassGameTipsDialogSlot",
                      "Prefer/Slot/闯关界面/暂停菜单/PauseMenuDialog",
                      "Prefer/Slot/闯关界面/难度飙升弹窗/LevelHarderDialogSlot",
                      "Prefer/Slot/闯关界面/通关页面/PassGamePage",
                      "Prefer/Slot/闯关界面/失败页面/GameOverPanel",
                      "Prefer/Slot/闯关界面/设置面板/GamingSettingPanel",
                      "Prefer/Slot/闯关界面/余额/DiamondBalance", "Prefer/Slot/闯关界面/进度小人/TandleRun"));

}  // namespace
}  // namespace ts::testlevel
