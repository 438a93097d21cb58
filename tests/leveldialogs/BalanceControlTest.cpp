// The game page's balance control against the server's balance answer, its labels while hidden,
// the refresh icon's turn, the shop button; and the run figures' drawing orders.

#include "LevelDialogsFixture.h"
#include "core/UserUtils.h"
#include "game/balance/CtrlDiamondBalanceSc.h"
#include "game/dialogs/TandleRunCtrlSc.h"
#include "records/Api.h"
#include "ui/PageOpeners.h"

namespace ts::testlevel {
namespace {

// Find takes the part before the first slash as a root object and looks up the rest below it,
// inactive objects included, so these paths also work while the control is hidden.
constexpr const char* kControl = "UICanvas/DiamondBalance";
// The fields the tests read back are DiamondBalance for the pill, TandleConsumeNum for the revive
// price and Balance for the record kept in UserUtils.
constexpr const char* kBalance =
    R"({"DiamondBalance":1234,"IsAlert":false,"TandleConsumeNum":30,"ContactIM":"","Balance":12.50})";

class BalanceControlTest : public LevelDialogsTest {
protected:
    // The kept result is static and outlives a test, so it is cleared both before and after; a
    // value left by another test would break the check that a refused refresh stores nothing.
    // Sibling index 1 puts the control above the board, which the fixture placed at 0.
    BalanceControlTest() {
        UserUtils::diamondBalanceResultData.reset();
        GameObject* root = Resources::Instantiate("Prefer/Slot/闯关界面/余额/DiamondBalance", canvasObject_);
        root->SetSiblingIndex(1);
        control_ = root->GetComponent<CtrlDiamondBalanceSc>();
        Frame();
    }
    ~BalanceControlTest() override { UserUtils::diamondBalanceResultData.reset(); }
    std::string Diamonds() const { return TextAt(std::string(kControl) + "/Pill/DiamondText"); }

    CtrlDiamondBalanceSc* control_ = nullptr;
};

TEST_F(BalanceControlTest, RefreshesFromTheServersBalanceAndKeepsItForTheApp) {
    ASSERT_NE(control_, nullptr);
    Answer(std::string(Api::GetDiamondBalance), test::Envelope(200, kBalance));
    control_->RefreshDiamondBalance(5);
    // The request is only under way here. The answer arrives while StepUntil runs frames, so the
    // flag must be read before that wait and again after it.
    EXPECT_TRUE(control_->IsRefreshing());
    ASSERT_TRUE(StepUntil([&] { return Diamonds() == "1234"; }));
    EXPECT_FALSE(control_->IsRefreshing());
    EXPECT_EQ(BodiesTo(Api::GetDiamondBalance), std::vector<std::string>{R"({"LevelNum":5})"});
    // The price is the answer's TandleConsumeNum with a minus sign: 30 becomes "-30".
    EXPECT_EQ(TextAt(std::string(kControl) + "/ReviveRow/Price"), "-30");
    EXPECT_EQ(TextAt(std::string(kControl) + "/ReviveRow/Caption"), "Revive");
    ASSERT_TRUE(UserUtils::diamondBalanceResultData.has_value());
    EXPECT_EQ(UserUtils::diamondBalanceResultData->DiamondBalance, 1234);
    EXPECT_EQ(UserUtils::diamondBalanceResultData->Balance, Decimal::Parse("12.50").value());
}

TEST_F(BalanceControlTest, ARefusedRefreshToastsTheMessageAndKeepsTheOldFigures) {
    // A figure of 77 is put up first, so that an unchanged label can be told from an empty one.
    // The last check also shows that SetData alone does not fill the result kept for the app.
    DiamondBalanceResultBean old;
    old.DiamondBalance = 77;
    control_->SetData(old);
    // The peer still replies with HTTP 200; the refusal is the code 300 inside the envelope, and
    // its message is what the toast must show.
    Answer(std::string(Api::GetDiamondBalance), test::Envelope(300, std::nullopt, "Server busy"));
    control_->RefreshDiamondBalance(5);
    // The toast is the sign that the answer has been handled. Checking the old figures before it
    // appears would prove nothing.
    ASSERT_TRUE(StepUntil([&] { return Find("UICanvas/DialogCanvas/ToastSlot") != nullptr; }));
    EXPECT_EQ(TextAt("UICanvas/DialogCanvas/ToastSlot/Text"), "Server busy");
    EXPECT_EQ(Diamonds(), "77");
    EXPECT_FALSE(UserUtils::diamondBalanceResultData.has_value());
}

TEST_F(BalanceControlTest, ARecordGivenWhileHiddenShowsWhenTheControlComesBack) {
    DiamondBalanceResultBean record;
    record.DiamondBalance = 5;
    control_->SetData(record);
    EXPECT_EQ(Diamonds(), "5");
    control_->gameObject()->SetActive(false);
    // The hidden control takes the record but leaves its label at 5. Activation alone must bring
    // up 99, since no frame is run and SetData is not called again.
    record.DiamondBalance = 99;
    control_->SetData(record);
    EXPECT_EQ(Diamonds(), "5");
    control_->gameObject()->SetActive(true);
    EXPECT_EQ(Diamonds(), "99");
}

TEST_F(BalanceControlTest, TheRefreshIconTurnsOnceAndIgnoresPressesMeanwhile) {
    RectTransform* icon = Find(std::string(kControl) + "/Pill/Refresh/Icon")->transform();
    ASSERT_TRUE(Tap(std::string(kControl) + "/Pill/Refresh"));
    EXPECT_TRUE(control_->AnimationIsRunning);
    Seconds(1.0);
    // A full turn of 360 degrees takes two seconds, so one second gives half of it. At 180 degrees
    // a second the tolerance of 12 degrees allows for about 0.07 seconds of frame timing.
    EXPECT_NEAR(icon->rotation(), -180.0f, 12.0f);
    control_->DoRotation();  // ignored: the turn goes on as it was
    // This makes 2.1 seconds since the tap, just past the end of the turn. Had the second call
    // restarted it, the icon would now be near -198 degrees and still running.
    Seconds(1.1);
    EXPECT_FALSE(control_->AnimationIsRunning);
    EXPECT_NEAR(icon->rotation(), -360.0f, 0.01f);
    control_->DoRotation();
    Seconds(0.5);
    // Half a second is a quarter turn. An angle carried on from the last turn would read about
    // -450 here instead of -90.
    EXPECT_NEAR(icon->rotation(), -90.0f, 12.0f) << "the next turn starts upright and runs the same way";
}

TEST_F(BalanceControlTest, ThePlusButtonOpensTheShop) {
    int opened = 0;
    // The control reaches the shop through the opener held in the engine's services, so the
    // counter stands in for the shop page and must be in place before the tap.
    engine_.services().Provide<ShopOpener>(std::make_unique<ShopOpener>(ShopOpener{[&] { ++opened; }}));
    ASSERT_TRUE(Tap(std::string(kControl) + "/Pill/Plus"));
    EXPECT_EQ(opened, 1);
}

struct RunCase {
    float progress;
    const char* order;  // back to front
};

class RunFiguresTest : public LevelDialogsTest, public ::testing::WithParamInterface<RunCase> {
protected:
    // Siblings are drawn in child order, so the names from index 0 to 3 read from back to front.
    // The root must exist and have at least four children.
    std::string Order() const {
        std::string order;
        GameObject* root = Find("UICanvas/TandleRun");
        for (int i = 0; i < 4; ++i)
            order += std::string(i ? " " : "") + root->GetChild(static_cast<size_t>(i))->name();
        return order;
    }
};

TEST_P(RunFiguresTest, PutsTheFiguresInTheStepsDrawingOrder) {
    GameObject* root = Resources::Instantiate("Prefer/Slot/闯关界面/进度小人/TandleRun", canvasObject_);
    auto* run = root->GetComponent<TandleRunCtrlSc>();
    run->RunProgress(5.0f);  // a known order first, so that "no change" shows
    // This is an assertion that stops the test, because the second order means little if the
    // figures did not start from the known one.
    ASSERT_EQ(Order(), "One Four Three Two");
    run->RunProgress(GetParam().progress);
    EXPECT_EQ(Order(), GetParam().order);
}

// Whole and half steps are separate cases: 3 gives "Four One Three Two" while 3.5 gives "Four
// Three Two One". Steps 0 and 8 share one order.
INSTANTIATE_TEST_SUITE_P(
    Steps, RunFiguresTest,
    ::testing::Values(RunCase{0, "One Two Three Four"}, RunCase{1.5f, "One Two Four Three"},
                      RunCase{3, "Four One Three Two"}, RunCase{3.5f, "Four Three Two One"},
                      RunCase{4.5f, "One Four Three Two"}, RunCase{5.5f, "Three Four Two One"},
                      RunCase{6, "Three Two One Four"}, RunCase{6.5f, "Two Three Four One"},
                      RunCase{7, "Two One Three Four"}, RunCase{8, "One Two Three Four"},
                      RunCase{9, "One Four Three Two"}));

}  // namespace
}  // namespace ts::testlevel
