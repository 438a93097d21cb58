// The home panel on the real main scene: the entry pop-ups in their order, the daily gift's
// claim, the level cards as drawn, and taps on cards reaching the level dialogs and the game.

#include "engine/graphics/Image.h"
#include "engine/widgets/LoopListView.h"
#include "game/dialogs/LevelEntryDialogs.h"
#include "home/HomeLevelItemScript.h"
#include "home/NoticeDialog.h"
#include "home/PassGameNoticeDialog.h"
#include "home/TodaysBonesDialog.h"
#include "tests/homepage/HomeFixture.h"
#include "ui/VerticalScrollTextView.h"

namespace ts::testhome {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

class HomePanelTest : public HomeTest {
protected:
    // Logs in and lands on the home panel; unless asked to keep them, the entry pop-ups (notices,
    // then the daily bonus) are closed with the back key as a player would.
    void Enter(bool keepPopUps = false) {
        LogIn();
        Launch();
        ASSERT_TRUE(StepUntil([&] { return HomeReady(); }));
        Seconds(0.5);
        for (int i = 0; i < 5 && !keepPopUps && Open<BaseDialog>() > 0; ++i) {
            driver_.PressKey(Key::Escape);
            Seconds(1);
        }
    }
    // The dialogs of type T open under "DialogCanvas".
    template <typename T>
    int Open() const {
        const GameObject* host = engine_.FindWithTag("DialogCanvas");
        return host ? static_cast<int>(host->GetComponentsInChildren<T>().size()) : 0;
    }
    int Lines(std::string_view text) const {
        int n = 0;
        for (const std::string& line : log_.lines()) n += line.find(text) != std::string::npos;
        return n;
    }
    HomeLevelItemScript* CardAt(int index) const {
        GameObject* cell = Panel()->gridLayout->GetShownItemByIndex(index);
        return cell ? cell->GetComponent<HomeLevelItemScript>() : nullptr;
    }
    void TapCard(int index) {
        HomeLevelItemScript* card = CardAt(index);
        ASSERT_NE(card, nullptr) << "card " << index;
        driver_.Tap(CentreOf(*card->gameObject()));
        Seconds(0.6);
    }
    // Leaves the home page and comes back to it, as a level played in between does.
    void HideAndShowHome() {
        Control()->HomePage->SetActive(false);
        driver_.Step();
        Control()->HomePage->SetActive(true);
        driver_.Step();
    }

    test::LogCapture log_;
};

TEST_F(HomePanelTest, TodaysNoticesComeFirstAndStopTheChainUntilTheyAreDismissed) {
    Log::SetDebugEnabled(true);
    Enter(true);
    ASSERT_TRUE(StepUntil([&] { return Open<NoticeDialog>() == 1; }));
    EXPECT_THAT(BodiesTo(Api::GetNoticePageList), ::testing::ElementsAre(HasSubstr("\"PageSize\":3")));
    Seconds(1);
    EXPECT_EQ(Open<TodaysBonesDialog>(), 0) << "the bonus waits for the notices";
    EXPECT_EQ(Lines("Start -> userId: 7"), 1);
}

TEST_F(HomePanelTest, NoticesSeenTodayLeadStraightToTheDailyBonusOncePerAnswer) {
    Log::SetDebugEnabled(true);
    UserUtils::SaveNoticeDialogShow();
    Enter(true);
    EXPECT_EQ(RequestsTo(Api::GetNoticePageList), 0);
    ASSERT_TRUE(StepUntil([&] { return Open<TodaysBonesDialog>() == 1; }));
    EXPECT_EQ(Panel()->todayGiveRecordResp->IsShow, 1) << "marked shown in the local copy";

    // Back on the home page: the data comes again, the same answer offers no second bonus.
    TodayGiveRecordResp shown;
    shown.IsShow = 1;
    Answer(Api::GetUserToDayGiveRecord, Ok(shown));
    const int balances = RequestsTo(Api::GetDiamondBalance);
    HideAndShowHome();
    ASSERT_TRUE(StepUntil([&] { return RequestsTo(Api::GetDiamondBalance) > balances; }));
    Seconds(0.5);
    EXPECT_EQ(Open<TodaysBonesDialog>(), 1) << "no second bonus dialog from the same answer";
    EXPECT_EQ(RequestsTo(Api::AppInstall), 1) << "the start-only tasks run once";
}

TEST_F(HomePanelTest, ClaimingTheDailyGiftRefreshesTheBalanceAndClosesTheDialog) {
    Enter();
    DiamondBalanceResultBean richer;
    richer.DiamondBalance = 170;
    Answer(Api::GetDiamondBalance, Ok(richer));
    int closed = 0;
    Panel()->GiveRecordResp([&closed] { ++closed; }, true);
    ASSERT_TRUE(StepUntil([&] { return Panel()->NumberOfDiamondsText->GetText() == "170"; }));
    EXPECT_EQ(RequestsTo(Api::GetDiamondsDaily), 1);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(TextAt("Main/DialogCanvas/ToastSlot/Text"), "claimed");
}

TEST_F(HomePanelTest, CardsShowTheirLevelsLookAndPictures) {
    Enter();
    HomeLevelItemScript* novice = CardAt(0);
    HomeLevelItemScript* paid = CardAt(2);
    HomeLevelItemScript* hard = CardAt(3);
    HomeLevelItemScript* twelve = CardAt(4);
    ASSERT_TRUE(novice && paid && hard && twelve);
    EXPECT_TRUE(paid->viewDefault->activeSelf());
    EXPECT_FALSE(paid->viewHard->activeSelf());
    EXPECT_EQ(paid->levelText->GetText(), "Entry $5");
    EXPECT_EQ(paid->bounsText->GetText(), "$12");
    EXPECT_EQ(paid->passRatioText->GetText(), "Pass rate 25%");
    EXPECT_EQ(paid->background->sprite, paid->cardSrc[3]);
    EXPECT_EQ(paid->btnBackground->sprite, paid->src[0]);
    EXPECT_EQ(novice->btnBackground->sprite, novice->src[0]) << "a passed novice level keeps the play look";
    EXPECT_TRUE(hard->viewHard->activeSelf());
    EXPECT_EQ(hard->hardLevelText->GetText(), "Hard · Entry $20");
    EXPECT_EQ(hard->hardBtnBackground->sprite, hard->src[2]);
    EXPECT_EQ(twelve->background->sprite, twelve->cardSrc[0]) << "levels past 9 use the first picture";

    // The labels follow a language change.
    Control()->ChangeLanguage("zh-CN");
    EXPECT_EQ(paid->levelText->GetText(), "门槛$5");
}

TEST_F(HomePanelTest, TapsReachTheStartDialogsTheTopUpAndTheGame) {
    Enter();
    TapCard(2);  // $5 stake, $3.45 balance
    // The dialog opens on the level's answer, which comes on the network's time.
    StartGameSc* start = nullptr;
    ASSERT_TRUE(StepUntil([&] {
        start = engine_.FindWithTag("DialogCanvas")->GetComponentInChildren<StartGameSc>();
        return start != nullptr;
    }));
    EXPECT_TRUE(start->amountLowPanel->activeSelf());
    ASSERT_TRUE(TapObject(driver_, "Main/DialogCanvas/StartGameDialog/DialogPanel/Confirm"));
    Seconds(1);
    GameObject* recharge = Find("Main/UICanvas/WalletMainPage/RechargePage");
    ASSERT_NE(recharge, nullptr);
    EXPECT_TRUE(recharge->activeInHierarchy())
        << "a stake the balance does not cover leads to the recharge page";
    recharge->SetActive(false);
    Find("Main/UICanvas/WalletMainPage")->SetActive(false);
    Seconds(0.5);

    TapCard(3);  // hard
    EXPECT_TRUE(StepUntil([&] {
        return engine_.FindWithTag("DialogCanvas")->GetComponentInChildren<StartLevelGameSc>() != nullptr;
    }));
    driver_.PressKey(Key::Escape);
    Seconds(1);

    TapCard(0);  // passed novice level: starts at once
    EXPECT_EQ(DialogsOf("Dialog"), 0);
    ASSERT_TRUE(StepUntil([&] { return Control()->GamePage->activeSelf(); }));
}

TEST_F(HomePanelTest, TheTickerRollsThroughTheRecentPassesOnTheGameClock) {
    Enter();
    VerticalScrollTextView* ticker = Panel()->scrollTextView.Get();
    const float cycle = ticker->interval + ticker->duration;
    ASSERT_EQ(ticker->count(), 2);
    Panel()->StartScrollText();  // from the first pass again, the clock at the cycle's start
    EXPECT_EQ(ticker->index(), 0);
    EXPECT_EQ(ticker->textView->GetText(), "138****0001 passed level 3 and won $12") << "shown at once";
    Seconds(ticker->interval - 0.2);
    EXPECT_FALSE(ticker->isRolling());
    Seconds(ticker->duration + 0.3);
    EXPECT_EQ(ticker->index(), 1);
    EXPECT_EQ(ticker->textView->GetText(), "a***@mail.test passed level 5 and won $40");
    Seconds(cycle);
    EXPECT_EQ(ticker->index(), 0) << "it wraps round";
    // A tap on the ticker opens the pass notices with the records.
    Log::SetDebugEnabled(true);
    ASSERT_TRUE(TapObject(driver_, "Main/UICanvas/HomePage/LevelScreen/Column/Ticker"));
    Seconds(0.6);
    EXPECT_EQ(Open<PassGameNoticeDialog>(), 1);
}

TEST_F(HomePanelTest, TheLastDayCompleteFlagOpensItsDialogWhenTheCardsAreDrawnAgain) {
    Enter();
    Panel()->needShowPassGameCompleteDialog = true;
    HideAndShowHome();
    ASSERT_TRUE(StepUntil([&] { return DialogsOf("TodayCompleteDialog") == 1; }));
    EXPECT_FALSE(Panel()->needShowPassGameCompleteDialog);
}

}  // namespace
}  // namespace ts::testhome
