// The pass page: what it shows, where its next-level button leads for every answer of the tips
// and start dialogs, and the pass-record update against the server.

#include "LevelDialogsFixture.h"
#include "game/dialogs/PassGamePageScript.h"
#include "records/Api.h"

namespace ts::testlevel {
namespace {

constexpr const char* kPage = "UICanvas/PassGamePage/Panel";
constexpr const char* kTips = "UICanvas/DialogCanvas/PassGameTipsDialogSlot/DialogPanel";
constexpr const char* kStart = "UICanvas/DialogCanvas/StartGameDialog/DialogPanel";
constexpr const char* kTemplate = "Prefer/Slot/闯关界面/通关页面/PassGamePage";

// The next level, the balance and the next stake are parameters because they decide where the
// next-level button leads; the other figures are fixed for the texts.
PassGameResultBean Pass(int next, const char* balance, float nextStake) {
    PassGameResultBean pass;
    pass.NextLevelNum = next;
    pass.NextRewardAmount = 4.0f;
    pass.NextRequireAmount = nextStake;
    pass.RewardAmount = Decimal::Parse("5.50").value();
    pass.RequireAmount = Decimal::Parse("1.209").value();
    pass.Balance = Decimal::Parse(balance).value();
    pass.NextShowWinRate = Decimal::Parse("0.4").value();
    return pass;
}

class PassPageTest : public LevelDialogsTest {
protected:
    PassPageTest() { page_ = MakePanel<PassGamePageScript>(kTemplate); }
    PassGamePageScript* page_ = nullptr;
};

TEST_F(PassPageTest, ShowsTheRewardAndTheStakeReturned) {
    ASSERT_NE(page_, nullptr);
    EXPECT_FALSE(page_->gameObject()->activeSelf()) << "hidden until the board shows it";
    // The second argument is the play record's id: the page keeps it as OrderId and later sends it
    // as UserGameRecordId.
    page_->SetDataWithShow(Pass(3, "10", 1.0f), 77);
    Frame();
    EXPECT_TRUE(page_->gameObject()->activeInHierarchy());
    EXPECT_EQ(page_->OrderId, 77);
    EXPECT_EQ(TextAt(std::string(kPage) + "/MoneyText"), "$5.5");
    // 1.209 is cut to 1.20 and loses its trailing zero; rounding to two places would have shown
    // "$1.21".
    EXPECT_EQ(TextAt(std::string(kPage) + "/ReturnRow/ReturnCapital"), "$1.2");
}

enum class Press { None, Confirm, Cancel };

// None in either press column means that this dialog is not answered in the case. The button
// caption is compared only when the start dialog is answered.
struct NextCase {
    const char* name;
    int nextLevel;
    const char* balance;
    float nextStake;
    Press tips;
    Press start;
    const char* startButton;  // the start dialog's caption, when it shows
    std::vector<std::string> calls;
};

class PassPageNextTest : public PassPageTest, public ::testing::WithParamInterface<NextCase> {};

TEST_P(PassPageNextTest, LeadsWhereTheAnswersSay) {
    const NextCase& c = GetParam();
    page_->SetDataWithShow(Pass(c.nextLevel, c.balance, c.nextStake), 77);
    Frame();
    ASSERT_TRUE(Tap(std::string(kPage) + "/NextButton"));
    Open();
    if (c.tips != Press::None) {
        ASSERT_TRUE(Tap(std::string(kTips) + (c.tips == Press::Confirm ? "/Confirm" : "/Cancel")));
        // The tips dialog answers only when its close animation ends, and a confirmation then
        // opens the start dialog. So the first wait ends one dialog and the second lets the other
        // finish opening.
        Close();
        Open();
    }
    if (c.start != Press::None) {
        EXPECT_EQ(TextAt(std::string(kStart) + "/Confirm/Label"), c.startButton);
        EXPECT_EQ(TextAt(std::string(kStart) + "/TitleBar/TitleText"),
                  "Level " + std::to_string(c.nextLevel));
        ASSERT_TRUE(Tap(std::string(kStart) + (c.start == Press::Confirm ? "/Confirm" : "/Cancel")));
        Close();
    }
    // The list must match in full, so each case leads to exactly one place. Home is reached with
    // order 0 although the page holds 77.
    EXPECT_EQ(board_->calls, c.calls);
    // After a declined tips dialog, or with nothing more today, this shows that the start dialog
    // is not up; in the other cases, that it has closed.
    EXPECT_EQ(Find("UICanvas/DialogCanvas/StartGameDialog"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, PassPageNextTest,
    ::testing::Values(
        NextCase{"NothingMoreToday",
                 -1,
                 "10",
                 1,
                 Press::None,
                 Press::None,
                 "",
                 {"Back2Home(home_page_show_dialog,0)"}},
        NextCase{"TipsDeclined", 4, "10", 1, Press::Cancel, Press::None, "", {"Back2Home(,0)"}},
        NextCase{
            "StartedWithEnough", 4, "10", 1, Press::Confirm, Press::Confirm, "Start", {"ToNextGameLevel(4)"}},
        NextCase{
            "ExactlyEnough", 4, "2.5", 2.5f, Press::Confirm, Press::Confirm, "Start", {"ToNextGameLevel(4)"}},
        NextCase{"TopUpWhenTooLow",
                 4,
                 "0.99",
                 1,
                 Press::Confirm,
                 Press::Confirm,
                 "Top Up",
                 {"Back2Home(back_home_to_recharge,0)"}},
        NextCase{"StartDeclined", 4, "10", 1, Press::Confirm, Press::Cancel, "Start", {"Back2Home(,0)"}},
        NextCase{"TopUpDeclined", 4, "0.5", 1, Press::Confirm, Press::Cancel, "Top Up", {"Back2Home(,0)"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PassPageTest, UpdateByIdSendsThePassRecordAndSaysNothingOnSuccess) {
    Answer(std::string(Api::UpdateById), test::Envelope(200, "true"));
    page_->SetDataWithShow(Pass(3, "10", 1.0f), 77);
    Frame();
    ASSERT_TRUE(Tap(std::string(kPage) + "/ShowButton"));
    ASSERT_TRUE(StepUntil([&] { return peer_.answered() == 1; }));
    // The answer has been sent by now; the half second gives the page time to handle it, so that a
    // message dialog, if one came, would be found below.
    Seconds(0.5);
    ASSERT_EQ(BodiesTo(Api::UpdateById),
              std::vector<std::string>{R"({"UserGameRecordId":77,"IsShow":true})"});
    EXPECT_EQ(Find("UICanvas/DialogCanvas/SingleTextDialogSlot"), nullptr);
}

TEST_F(PassPageTest, AFailedUpdateShowsTheServersMessageWithoutATitle) {
    // The failure is in the envelope's code, 500, while the HTTP status stays 200, so the page has
    // to read the envelope to find the message.
    Answer(std::string(Api::UpdateById), test::Envelope(500, std::nullopt, "record not found"));
    page_->SetDataWithShow(Pass(3, "10", 1.0f), 77);
    Frame();
    ASSERT_TRUE(Tap(std::string(kPage) + "/ShowButton"));
    constexpr const char* kMessage = "UICanvas/DialogCanvas/SingleTextDialogSlot/DialogPanel";
    ASSERT_TRUE(StepUntil([&] { return Find(kMessage) != nullptr; }));
    EXPECT_EQ(TextAt(std::string(kMessage) + "/ContentText"), "record not found");
    // The title bar has to be inactive and not just empty; the content check above has already
    // shown that the dialog itself is there.
    EXPECT_FALSE(ActiveAt(std::string(kMessage) + "/TitleBar"));
}

}  // namespace
}  // namespace ts::testlevel
