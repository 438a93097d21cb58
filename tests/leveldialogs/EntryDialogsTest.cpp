// The dialogs before and around a level: what each shows, how each way of closing answers (after
// the close animation, once), the sounds, and the back key.

#include <optional>

#include "LevelDialogsFixture.h"
#include "game/dialogs/InLevelDialogs.h"
#include "game/dialogs/LevelEntryDialogs.h"

namespace ts::testlevel {
namespace {

// These paths do double duty: the tests find the panels by them, and ShowDialog compares against
// them to pick the dialog. The object above DialogPanel is the dialog itself, which carries the
// tag and goes away on closing.
constexpr const char* kStart = "UICanvas/DialogCanvas/StartGameDialog/DialogPanel";
constexpr const char* kHard = "UICanvas/DialogCanvas/StartLevelDialog/DialogPanel";
constexpr const char* kNext = "UICanvas/DialogCanvas/StartNextGameDialog/DialogPanel";
constexpr const char* kToday = "UICanvas/DialogCanvas/TodayCompleteDialog/DialogPanel";
constexpr const char* kTips = "UICanvas/DialogCanvas/PassGameTipsDialogSlot/DialogPanel";
constexpr const char* kPause = "UICanvas/DialogCanvas/PauseMenuDialog/DialogPanel";
constexpr const char* kHarder = "UICanvas/DialogCanvas/LevelHarderDialogSlot/DialogPanel";

// Amounts are built from text so that digits such as 0.25678 are exact and the checks on cutting
// do not depend on float rounding.
Decimal Dec(const char* text) {
    return Decimal::Parse(text).value();
}

// Only the four fields the entry dialogs show are set; the rest keep their defaults.
GameLevelBean Level(int num, float stake, float reward, const char* winRate) {
    GameLevelBean level;
    level.LevelNum = num;
    level.RequireAmount = stake;
    level.RewardAmount = reward;
    level.ShowWinRate = Dec(winRate);
    return level;
}

std::string P(const char* panel, const char* child) {
    return std::string(panel) + "/" + child;
}

using EntryDialogsTest = LevelDialogsTest;

TEST_F(EntryDialogsTest, StartDialogShowsStakeRewardAndPassRateCutNotRounded) {
    // The flag says whether the balance covers the stake, and here it selects the "Start" caption
    // and hides the low-balance panel. The null answer is allowed, as this test never closes the
    // dialog.
    StartGameSc::Show(Level(5, 1.5f, 3.0f, "0.25678"), true, nullptr, "DialogCanvas");
    Open();
    EXPECT_EQ(TextAt(P(kStart, "TitleBar/TitleText")), "Level 5");
    EXPECT_EQ(TextAt(P(kStart, "StakeRow/Label")), "This level needs a stake of $1.5");
    EXPECT_EQ(TextAt(P(kStart, "RewardRow/Label")), "Reward: $3");
    // 0.25678 is 25.678 percent; cutting after two places gives 25.67, where rounding would give
    // 25.68.
    EXPECT_EQ(TextAt(P(kStart, "PassRatio")), "Pass rate: 25.67%");
    EXPECT_EQ(TextAt(P(kStart, "Confirm/Label")), "Start");
    EXPECT_FALSE(ActiveAt(P(kStart, "AmountLowPanel")));
    EXPECT_EQ(SoundsNamed("Sound/ui/dialog_open"), 1);
}

TEST_F(EntryDialogsTest, StartDialogWithTooLowABalanceOffersTheTopUp) {
    // The passed flag alone makes this the top-up case, since the level record built here holds no
    // balance to compare with the stake of 20.
    StartGameSc::Show(Level(6, 20.0f, 45.5f, "0.5"), false, nullptr, "DialogCanvas");
    Open();
    EXPECT_TRUE(ActiveAt(P(kStart, "AmountLowPanel")));
    EXPECT_EQ(TextAt(P(kStart, "Confirm/Label")), "Top Up");
    // Trailing zeros are dropped, so 0.5 reads "50%" and not "50.00%".
    EXPECT_EQ(TextAt(P(kStart, "PassRatio")), "Pass rate: 50%");
}

TEST_F(EntryDialogsTest, HardAndNextLevelDialogsFillTheirTexts) {
    // Both dialogs sit under the same host in slots of their own and start opening together, so a
    // single Open covers both animations.
    StartLevelGameSc::Show(Level(9, 2.0f, 10.0f, "0.25678"), nullptr, "DialogCanvas");
    StartNextGameSc::Show(Level(10, 2.0f, 4.25f, "0"), nullptr, "DialogCanvas");
    Open();
    EXPECT_EQ(TextAt(P(kHard, "ContentText")), "This is a hard level! Stake $2 for a chance to win $10.");
    EXPECT_EQ(TextAt(P(kHard, "PassRatio")), "Only 25.67% of players pass");
    EXPECT_EQ(TextAt(P(kNext, "BonusText")), "Next level reward: $4.25");
    EXPECT_EQ(TextAt(P(kNext, "LevelTitle")), "Level 10");
}

TEST_F(EntryDialogsTest, PassTipsShowTheNextLevelsFiguresAndCloseWithoutASound) {
    PassGameResultBean pass;
    pass.NextLevelNum = 3;
    pass.NextRequireAmount = 0.5f;
    pass.NextPassNum = 1204;
    pass.NextPassBonus = Dec("3010.50");
    // An empty optional keeps "not answered yet" apart from an answer of false.
    std::optional<bool> answer;
    PassGameTipsDialog::Show(
        pass, [&](bool ok) { answer = ok; }, "DialogCanvas");
    Open();
    EXPECT_EQ(TextAt(P(kTips, "StakeRow/Label")), "Next level: $0.5 stake");
    EXPECT_EQ(TextAt(P(kTips, "PassRow/Label")), "1204 players have passed it");
    // The bonus keeps both decimals, "3010.50", unlike the stake above it, where 0.5 stays "$0.5".
    EXPECT_EQ(TextAt(P(kTips, "BonusRow/Label")), "Rewards paid: $3010.50");
    ASSERT_TRUE(Tap(P(kTips, "Confirm")));
    Close();
    EXPECT_EQ(answer, true);
    EXPECT_EQ(SoundsNamed("Sound/ui/dialog_open"), 1);
    // The opening sound has played, so the zero is particular to closing this dialog; the
    // today-complete dialog does play the close sound.
    EXPECT_EQ(SoundsNamed("Sound/ui/dialog_close"), 0);
}

TEST_F(EntryDialogsTest, TodayCompleteShowsTodaysBonusAndJustCloses) {
    GameLevel2Bean day;
    day.TodayBonus = Dec("12.349");
    Ref<TodayCompleteSc> dialog = TodayCompleteSc::Show(day, "DialogCanvas");
    Open();
    // 12.349 is cut to 12.34; rounding would show 12.35.
    EXPECT_EQ(TextAt(P(kToday, "BonusText")), "Today's bonus: $12.34");
    ASSERT_TRUE(Tap(P(kToday, "Confirm")));
    Close();
    // The reference tests false once its object is destroyed, so this shows that the dialog is
    // gone and not merely hidden.
    EXPECT_FALSE(dialog);
    EXPECT_EQ(SoundsNamed("Sound/ui/dialog_close"), 1);
}

TEST_F(EntryDialogsTest, PauseMenuShowsTheGivenTextAndHarderDialogClosesOnItsButton) {
    PauseMenu::Show("Really?", nullptr, "DialogCanvas");
    // The second dialog is shown last, over the pause menu, so its button can be tapped. Closing
    // it must leave the pause menu beneath it open.
    LevelHarderDialog::Show("DialogCanvas");
    Open();
    EXPECT_EQ(TextAt(P(kPause, "TextView")), "Really?");
    // Finding the text at position 0 means the message starts with it; the rest of the wording is
    // left open.
    EXPECT_EQ(TextAt(P(kHarder, "Message")).rfind("The next levels are tougher", 0), 0u);
    ASSERT_TRUE(Tap(P(kHarder, "Confirm")));
    Close();
    EXPECT_EQ(Find("UICanvas/DialogCanvas/LevelHarderDialogSlot"), nullptr);
    EXPECT_NE(Find("UICanvas/DialogCanvas/PauseMenuDialog"), nullptr);
}

// Every way of closing each answering dialog: the answer arrives after the close animation, once.
enum class Way { Confirm, Cancel, CloseButton, BackKey };

// The name becomes the end of the test's name, so GoogleTest needs it to be unique and made of
// letters, digits or underscores. The panel is one of the path constants above.
struct CloseCase {
    const char* name;
    const char* panel;
    Way way;
    bool expected;
};

void ShowDialog(const char* panel, LevelChoice answer) {
    // Wrapping the pointer in a view makes the comparisons go by text and not by address. A panel
    // that matches none of the four named paths falls through to the pause menu, so a new dialog
    // needs its own branch here.
    const std::string_view p(panel);
    if (p == kStart)
        StartGameSc::Show(Level(2, 1, 2, "0.5"), true, std::move(answer), "DialogCanvas");
    else if (p == kHard)
        StartLevelGameSc::Show(Level(2, 1, 2, "0.5"), std::move(answer), "DialogCanvas");
    else if (p == kNext)
        StartNextGameSc::Show(Level(2, 1, 2, "0.5"), std::move(answer), "DialogCanvas");
    else if (p == kTips)
        PassGameTipsDialog::Show(PassGameResultBean{}, std::move(answer), "DialogCanvas");
    else
        PauseMenu::Show("", std::move(answer), "DialogCanvas");
}

class CloseWaysTest : public LevelDialogsTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseWaysTest, AnswersAfterTheCloseAnimationOnce) {
    const CloseCase& c = GetParam();
    int calls = 0;
    std::optional<bool> got;
    // Counting the calls as well as keeping the last value catches a second answer, which the
    // value alone would hide when both agree.
    ShowDialog(c.panel, [&](bool ok) { ++calls, got = ok; });
    Open();
    // The next check goes through this panel to its parent, so a missing panel has to stop the
    // test here.
    ASSERT_NE(Find(c.panel), nullptr);
    // Tagged like the text dialogs, so the game page leaves the back key to the dialog.
    EXPECT_EQ(Find(c.panel)->parent()->tag(), "TextDialog");
    switch (c.way) {
        case Way::Confirm:
            ASSERT_TRUE(Tap(P(c.panel, "Confirm")));
            break;
        case Way::Cancel:
            ASSERT_TRUE(Tap(P(c.panel, "Cancel")));
            break;
        case Way::CloseButton:
            ASSERT_TRUE(Tap(P(c.panel, "CloseButton")));
            break;
        case Way::BackKey:
            Back();
            break;
    }
    // Two frames are enough for the press to be handled but end well before the close animation
    // does, so a dialog that answered straight from the press would already have counted one.
    Frame(2);
    EXPECT_EQ(calls, 0) << "the answer waits for the close animation";
    Back();  // closing again while closing changes nothing
    Close();
    // The extra back key came while the dialog was closing, so a count of two would mean that it
    // had started a second close. The value must still be that of the first press.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(Find(std::string(c.panel)), nullptr) << "destroyed";
}

// Confirm expects true, while Cancel, the close button and the back key all expect false. The
// cases do not pair every dialog with every way; a new pairing needs a button of that name in the
// dialog's panel.
INSTANTIATE_TEST_SUITE_P(Dialogs, CloseWaysTest,
                         ::testing::Values(CloseCase{"StartConfirm", kStart, Way::Confirm, true},
                                           CloseCase{"StartCancel", kStart, Way::Cancel, false},
                                           CloseCase{"StartClose", kStart, Way::CloseButton, false},
                                           CloseCase{"StartBack", kStart, Way::BackKey, false},
                                           CloseCase{"HardConfirm", kHard, Way::Confirm, true},
                                           CloseCase{"HardBack", kHard, Way::BackKey, false},
                                           CloseCase{"NextConfirm", kNext, Way::Confirm, true},
                                           CloseCase{"NextClose", kNext, Way::CloseButton, false},
                                           CloseCase{"NextBack", kNext, Way::BackKey, false},
                                           CloseCase{"TipsCancel", kTips, Way::Cancel, false},
                                           CloseCase{"TipsBack", kTips, Way::BackKey, false},
                                           CloseCase{"PauseConfirm", kPause, Way::Confirm, true},
                                           CloseCase{"PauseCancel", kPause, Way::Cancel, false},
                                           CloseCase{"PauseBack", kPause, Way::BackKey, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ts::testlevel
