// The in-level settings panel: its switches start from the stored switches and write them back,
// music follows its switch on the board's player, and quitting asks first (warning while a
// revive is left), reports the failure and goes home. Also the two-image switch on its own.

#include "LevelDialogsFixture.h"
#include "engine/anim/Animator.h"
#include "engine/graphics/Image.h"
#include "game/dialogs/CheckButtonScript.h"
#include "game/dialogs/GamingSettingPanelScript.h"
#include "ui/ControlUtils.h"

namespace ts::testlevel {
namespace {

// The first two are paths in the running scene, used for finding and tapping; kTemplate is the
// resource the panel is built from.
constexpr const char* kPanel = "UICanvas/GamingSettingPanel/Panel";
constexpr const char* kPause = "UICanvas/DialogCanvas/PauseMenuDialog/DialogPanel";
constexpr const char* kTemplate = "Prefer/Slot/闯关界面/设置面板/GamingSettingPanel";

// The panel is built in the constructor but left for the test to open, so stored switches and
// board state can be set before the panel reads them.
class SettingsPanelTest : public LevelDialogsTest {
protected:
    SettingsPanelTest() { panel_ = MakePanel<GamingSettingPanelScript>(kTemplate); }
    // As the game page opens it.
    void OpenPanel() {
        panel_->gameObject()->SetActive(true);
        panel_->GetComponent<Animator>()->SetTrigger("OpenPanel");
        Open();
    }
    // The row is the name of an object below the panel, such as "BgMusic". There is no null check,
    // so the name must exist in the template.
    CheckButtonScript* Switch(const char* row) const {
        return Find(std::string(kPanel) + "/" + row + "/Switch")->GetComponent<CheckButtonScript>();
    }

    GamingSettingPanelScript* panel_ = nullptr;
};

TEST_F(SettingsPanelTest, SwitchesStartFromTheStoredSwitchesAndWriteThemBack) {
    ASSERT_NE(panel_, nullptr);
    // One switch is stored off and one on, while UiMusic is not stored here at all, so the check
    // on it below covers the state it has by default.
    ControlUtils::SaveBgMusicEnable(false);
    ControlUtils::SaveVibrateEnable(true);
    OpenPanel();
    EXPECT_TRUE(Switch("UiMusic")->checkedState);
    EXPECT_FALSE(Switch("BgMusic")->checkedState);
    EXPECT_TRUE(Switch("Vibrate")->checkedState);
    EXPECT_TRUE(board_->calls.empty()) << "taking the stored state calls nothing back";

    // Starting from off, on and on, one tap on each must leave BgMusic on and the other two off.
    ASSERT_TRUE(Tap(std::string(kPanel) + "/BgMusic/Switch"));
    ASSERT_TRUE(Tap(std::string(kPanel) + "/UiMusic/Switch"));
    ASSERT_TRUE(Tap(std::string(kPanel) + "/Vibrate/Switch"));
    EXPECT_TRUE(ControlUtils::IsBgMusicEnable());
    EXPECT_FALSE(ControlUtils::IsUiMusicEnable());
    EXPECT_FALSE(ControlUtils::IsVibrateEnable());
    ASSERT_TRUE(Tap(std::string(kPanel) + "/BgMusic/Switch"));
    EXPECT_FALSE(ControlUtils::IsBgMusicEnable());
    // Comparing the whole list also proves that the UI sound and vibration taps send nothing to
    // the board, and that each music tap sends one call.
    EXPECT_EQ(board_->calls, (std::vector<std::string>{"SetBackgroundMusic(on)", "SetBackgroundMusic(off)"}));
}

TEST_F(SettingsPanelTest, TheSwitchLooksItsStateAfterItsTurn) {
    OpenPanel();
    CheckButtonScript* music = Switch("BgMusic");
    int heard = 0;
    // Replaces the switch's handler with a counter, so the test sees exactly when the switch
    // reports a change.
    music->action = [&](bool) { ++heard; };
    // Setting the state from code must stay silent, whereas the click further down must report
    // once.
    music->SetChecked(false);
    // The two images cross over during kLookSeconds. The extra 0.05 s puts the check after the
    // end, where the alphas are exactly 0 and 1.
    Seconds(CheckButtonScript::kLookSeconds + 0.05);
    EXPECT_EQ(heard, 0);
    EXPECT_FLOAT_EQ(music->onCheckImg->color.a, 0.0f);
    EXPECT_FLOAT_EQ(music->unCheckImg->color.a, 1.0f);
    music->OnClick();
    Seconds(CheckButtonScript::kLookSeconds + 0.05);
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(music->checkedState);
    EXPECT_FLOAT_EQ(music->onCheckImg->color.a, 1.0f);
    EXPECT_FLOAT_EQ(music->unCheckImg->color.a, 0.0f);
}

// One way through quitting: whether a revive is left, whether the question is confirmed, the text
// it must show and the board calls that must follow, in order.
struct QuitCase {
    const char* name;
    bool reviveLeft;
    bool confirm;
    std::string text;
    std::vector<std::string> calls;
};

class SettingsQuitTest : public SettingsPanelTest, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(SettingsQuitTest, AsksThenReportsAndGoesHome) {
    const QuitCase& c = GetParam();
    // Set before the quit button is tapped, because the question's text depends on it.
    board_->revive = c.reviveLeft;
    OpenPanel();
    ASSERT_TRUE(Tap(std::string(kPanel) + "/QuitButton"));
    Open();
    EXPECT_EQ(TextAt(std::string(kPause) + "/TextView"), c.text);
    // The question closes first and the panel's own animation follows, hence the two waits after
    // this tap.
    ASSERT_TRUE(Tap(std::string(kPause) + (c.confirm ? "/Confirm" : "/Cancel")));
    Close();
    Seconds(kDialogCloseSeconds + 0.1);  // the panel's own close animation
    EXPECT_EQ(board_->calls, c.calls);
    EXPECT_EQ(panel_->gameObject()->activeSelf(), !c.confirm) << "quitting hides the panel";
}

// Both confirmed rows expect the game over to be posted before going home. Without a revive left
// the expected text is empty, and cancelling must leave the board without a call and the panel
// open.
INSTANTIATE_TEST_SUITE_P(
    Ways, SettingsQuitTest,
    ::testing::Values(
        QuitCase{"WhileAReviveIsLeft",
                 true,
                 true,
                 "You can still revive! If you quit now, this level counts as failed. Quit anyway?",
                 {"PostGameOver", "Back2Home(,0)"}},
        QuitCase{"AfterTheReviveWasUsed", false, true, "", {"PostGameOver", "Back2Home(,0)"}},
        QuitCase{"Cancelled",
                 true,
                 false,
                 "You can still revive! If you quit now, this level counts as failed. Quit anyway?",
                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsPanelTest, ContinueClosesThePanelAtTheEndOfItsAnimation) {
    OpenPanel();
    ASSERT_TRUE(Tap(std::string(kPanel) + "/ContinueButton"));
    // No time has passed since the tap, so the panel must still be active; hiding it at once would
    // cut off the closing animation.
    EXPECT_TRUE(panel_->gameObject()->activeSelf()) << "still closing";
    Seconds(kDialogCloseSeconds + 0.1);
    EXPECT_FALSE(panel_->gameObject()->activeSelf());
    // Continuing must neither report a game over nor leave the level.
    EXPECT_TRUE(board_->calls.empty());
}

}  // namespace
}  // namespace ts::testlevel
