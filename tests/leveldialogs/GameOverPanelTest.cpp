// The game-over panel: the level's figures fetched once per level and shown on every later
// opening, a failed fetch that changes nothing, and the revive offer's three buttons.

#include "LevelDialogsFixture.h"
#include "game/dialogs/PlayerDiedPageSc.h"
#include "records/Api.h"

namespace ts::testlevel {
namespace {

constexpr const char* kPanel = "UICanvas/GameOverPanel";
constexpr const char* kTemplate = "Prefer/Slot/闯关界面/失败页面/GameOverPanel";
// The stake 2.509 is there for the cut to two places: it becomes 2.50 and shows as "$2.5", where
// rounding to two places would give "$2.51".
constexpr const char* kFigures =
    R"({"HowManyPeopleCustoms":"1,024 players passed this level today","HighestRanking":3,"RequireAmount":2.509})";

class GameOverPanelTest : public LevelDialogsTest {
protected:
    // MakePanel also binds the panel to the fake board, which is how the button presses end up in
    // its call list. It returns null if the template or script is missing.
    GameOverPanelTest() { panel_ = MakePanel<PlayerDiedPageSc>(kTemplate); }
    // Activating the panel is what starts the fetch; no test asks for it directly. The level
    // number therefore has to be set before Show, as the request carries it.
    void Show() {
        panel_->gameObject()->SetActive(true);
        Frame();
    }
    void Hide() {
        panel_->gameObject()->SetActive(false);
        Frame();
    }
    std::string Figures() const { return TextAt(std::string(kPanel) + "/NoRevivePanel/FiguresRow/Label"); }
    std::string Stake() const { return TextAt(std::string(kPanel) + "/NoRevivePanel/StakeText"); }

    PlayerDiedPageSc* panel_ = nullptr;
};

TEST_F(GameOverPanelTest, FetchesTheFiguresOncePerLevelAndKeepsThem) {
    ASSERT_NE(panel_, nullptr);
    Answer(std::string(Api::GameDie), test::Envelope(200, kFigures));
    panel_->SetCurLevelNumber(6);
    Show();
    ASSERT_TRUE(StepUntil([&] { return Figures() == "1,024 players passed this level today"; }));
    EXPECT_EQ(Stake(), "$2.5");
    EXPECT_EQ(BodiesTo(Api::GameDie), std::vector<std::string>{R"({"LevelNum":6})"});

    Hide();
    // Setting the same number again, as a later loss would, must not drop the kept figures. The
    // wait after Show leaves time for an unwanted second request to reach the peer.
    panel_->SetCurLevelNumber(6);
    Show();
    Seconds(0.3);
    EXPECT_EQ(BodiesTo(Api::GameDie).size(), 1u) << "a later loss of the same level shows the kept figures";
    EXPECT_EQ(Stake(), "$2.5");

    Hide();
    panel_->SetCurLevelNumber(7);
    Show();
    // The peer still gives the same figures for level 7, so the labels could not show that a new
    // fetch was made; the counts of requests and answers do.
    ASSERT_TRUE(StepUntil([&] { return BodiesTo(Api::GameDie).size() == 2 && peer_.answered() == 2; }));
    EXPECT_EQ(BodiesTo(Api::GameDie).back(), R"({"LevelNum":7})") << "another level's figures are asked anew";
}

TEST_F(GameOverPanelTest, FiguresThatFailToArriveLeaveTheLabelsAsTheyAre) {
    Answer(std::string(Api::GameDie), test::Envelope(300, std::nullopt, "busy"));
    Show();
    ASSERT_TRUE(StepUntil([&] { return peer_.answered() == 1; }));
    // The peer's count only says that the answer was sent. The extra time lets the panel handle
    // it, or the checks for no change could pass too early.
    Seconds(0.3);
    EXPECT_EQ(Figures(), "");
    EXPECT_FALSE(panel_->gameOverInfoResp.has_value());
    EXPECT_EQ(Find("UICanvas/DialogCanvas/SingleTextDialogSlot"), nullptr) << "nothing is shown";
    EXPECT_EQ(Find("UICanvas/DialogCanvas/ToastSlot"), nullptr);
}

TEST_F(GameOverPanelTest, DecliningTheReviveReportsTheFailureAndShowsTheFinalView) {
    Show();
    EXPECT_TRUE(ActiveAt(std::string(kPanel) + "/CanRevivePanel"));
    EXPECT_FALSE(ActiveAt(std::string(kPanel) + "/NoRevivePanel"));
    // Pressing revive only reports to the board and leaves the offer up, which is why the give-up
    // button can still be tapped next.
    ASSERT_TRUE(Tap(std::string(kPanel) + "/CanRevivePanel/ReviveButton"));
    ASSERT_TRUE(Tap(std::string(kPanel) + "/CanRevivePanel/GiveUpButton"));
    EXPECT_FALSE(ActiveAt(std::string(kPanel) + "/CanRevivePanel"));
    EXPECT_TRUE(ActiveAt(std::string(kPanel) + "/NoRevivePanel"));
    Frame();
    ASSERT_TRUE(Tap(std::string(kPanel) + "/NoRevivePanel/HomeButton"));
    // Comparing the whole list checks the order and rules out further calls. Going home carries an
    // empty tag and order 0.
    EXPECT_EQ(board_->calls, (std::vector<std::string>{"ReviveBtnClick", "PostGameOver", "Back2Home(,0)"}));
}

}  // namespace
}  // namespace ts::testlevel
