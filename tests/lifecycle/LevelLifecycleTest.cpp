// A level played against a real tilestack-server on loopback with a fresh database: loading,
// the paid pass with its ledger, the loss with and without revive, prop uses the server refuses,
// refused starts, a lost login in the middle of a play, quitting from the settings, a resize.
// The board is driven by real taps: the solver's winning sequence on the layout the server sent.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <mutex>
#include <thread>

#include "core/LangConst.h"
#include "core/UserUtils.h"
#include "core/Utils.h"
#include "engine/graphics/Text.h"
#include "engine/platform/TestDoubles.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/HeadlessInput.h"
#include "game/BoardSimulation.h"
#include "game/GameBoardHost.h"
#include "game/GameLevelData.h"
#include "game/GameSceneInit.h"
#include "game/ItemSlotScript.h"
#include "game/NumberConerSc.h"
#include "game/PanelScript.h"
#include "game/SellPanelScript.h"
#include "game/balance/CtrlDiamondBalanceSc.h"
#include "game/dialogs/LevelChoiceDialog.h"
#include "game/dialogs/PassGamePageScript.h"
#include "game/dialogs/PlayerDiedPageSc.h"
#include "levels/Solver.h"
#include "net/HttpRestful.h"
#include "server/Database.h"
#include "tests/game/BoardFixture.h"
#include "tests/net/HttpsPeer.h"
#include "tests/net/NetTestSupport.h"
#include "tests/platform/TestCertificates.h"
#include "tests/server/TestServer.h"
#include "ui/Loading.h"
#include "ui/SingleTextDialog.h"
#include "ui/TextDialog.h"

namespace ts {
namespace {

using server::testing::LocalSecrets;
using server::testing::TestClient;
using server::testing::TestServer;
using server::testing::TestServerOptions;

// Levels 1 and 2 of the built-in economy, with level 2's prop price given.
std::string LevelsToml(int propPrice) {
    // The prop price goes in as a bare integer, while the amounts are quoted decimal strings:
    // LevelsToml(5) ends level 2 with "prop_price = 5".
    return "[[levels]]\nnumber = 1\nstake = \"0\"\nreward = \"0\"\npass_rate = \"0.95\"\nprop_price = "
           "0\ntype = 0\n"
           "[[levels]]\nnumber = 2\nstake = \"0.50\"\nreward = \"0.80\"\npass_rate = \"0.80\"\nprop_price "
           "= " +
           std::to_string(propPrice) + "\ntype = 0\n";
}

// The client side of one play: the game page in a headless engine whose board talks to `baseUrl`.
class PlayFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::filesystem::path assets = test::BuildDir() / "assets" / "StreamingAssets";
        // The last argument 0 keeps a value that is already set in the environment.
        setenv("TILESTACK_ASSETS_DIR", assets.c_str(), 0);
    }
    // Points the client at a server and builds the game page. Only whether `crypto` is null
    // matters here: null takes the local server's signing secrets, anything else the fixed test
    // pair the loopback peer works with.
    void Connect(const std::string& baseUrl, const std::string& caFile,
                 const CryptoSettings* crypto = nullptr) {
        const LocalSecrets& secrets = LocalSecrets::Get();
        const std::string secret = crypto ? std::string(test::kSecret) : secrets.secret;
        const std::string iv = crypto ? std::string(test::kIv) : secrets.iv;
        const std::string toml = "[server]\nrelease_url = \"" + baseUrl + "\"\nca_bundle = \"" + caFile +
                                 "\"\n[signing]\nsecret = \"" + secret + "\"\niv = \"" + iv +
                                 "\"\n[debug]\nmode = false\n";
        // These settings are shared by the whole process, so they are in place before the
        // simulation is created, and the destructor puts empty ones back for the next test.
        Utils::SetBuildSettings(Settings::Parse(toml, "it.toml", Environment::FromMap({})).value());
        BoardSimulationOptions options;
        options.boardWidth = 0;  // as large as the page allows, as the game has it
        options.languageWorkbook = test::BuildDir() / "assets" / "StreamingAssets" / "LanguagePack.xlsx";
        auto sim = BoardSimulation::CreateForServer(options);
        // A failure here leaves sim_ null. Connect is called from SetUp, and GoogleTest skips the
        // test body after a fatal failure there, so Board() is not reached with a null simulation.
        ASSERT_TRUE(sim) << sim.error();
        sim_ = std::move(*sim);
        // The handlers capture this fixture and only record what they are told, so a test can
        // check afterwards where the board wanted to go.
        Board().services.wentHome = [this](const std::string& tag) { wentHome_.push_back(tag); };
        Board().engine().services().Provide<LoginExpiredHandler>(std::make_unique<LoginExpiredHandler>(
            LoginExpiredHandler{[this](const std::string& msg) { expired_.push_back(msg); }}));
    }
    ~PlayFixture() override {
        // Members are destroyed in reverse order of declaration, so without this reset wentHome_
        // and expired_ would go before the simulation whose handlers write to them.
        sim_.reset();
        Utils::SetBuildSettings({});
    }

    // Valid only after Connect has succeeded, since it dereferences sim_.
    PanelScript& Board() const { return *sim_->page().board; }
    // Installs the task dialog the board opens after a low balance.
    void OfferTasksTo(std::function<void(PanelScript&, std::vector<TandleTaskDataBean>)> open) {
        Board().engine().services().Provide<TaskDialogOpener>(
            std::make_unique<TaskDialogOpener>(TaskDialogOpener{std::move(open)}));
    }

    // Steps the engine until `done` holds. The condition is tested before the first step, so one
    // that already holds costs no frame. The limit is ten seconds of real time, not of game time,
    // because the answers come over a real connection; on timeout the result is false and the
    // caller asserts on it.
    template <typename Done>
    bool StepUntil(Done done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            sim_->driver().Step();
            // The short sleep gives the network and server threads time to work between frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Loads `level` and waits until its tiles have landed.
    void Load(int level) {
        Board().LoadLevelData(level);
        // The layout and the level's information come from separate requests and may arrive in
        // either order, so both are awaited.
        ASSERT_TRUE(StepUntil([&] { return Board().TileCount() > 0 && Board().levelInfoByLevelData; }));
        ASSERT_TRUE(sim_->Settle());
        sim_->AdoptLayout();
    }

    // The solver names tiles by index, the simulation taps them by id; this translates between the
    // two.
    std::string IdOf(levels::TileIndex index) const { return Board().TileAt(index)->slotPositionData->Id; }

    // The solver's winning taps on the layout on the board, from `from` on.
    std::vector<levels::TileIndex> WinningTaps() const {
        // Solves the layout as the server sent it, not the current state of the tray, so the
        // sequence wins only when followed from its first tap. A test that needs more than one tap
        // takes the sequence once and keeps it.
        const auto solved = levels::Solve(ToLayout(Board().CurGameLevelData));
        // EXPECT rather than ASSERT, because a fatal assertion cannot return from a function that
        // has a result.
        EXPECT_EQ(solved.status, levels::SolveStatus::Solved);
        return solved.taps;
    }
    // Settles after the tap, so the next one meets a board at rest. A failed assertion leaves only
    // this helper, not the test that called it.
    void Tap(levels::TileIndex index) {
        ASSERT_TRUE(sim_->TapTile(IdOf(index)));
        ASSERT_TRUE(sim_->Settle());
    }

    // Taps uncovered tiles that make no triple until the tray overflows.
    void LoseByOverflow() {
        // The guard bounds the loop, so a board that neither fills up nor ends the play fails the
        // assertion below instead of hanging.
        for (int guard = 0; guard < 64 && Board().state() == BoardState::Playing; ++guard) {
            // Counted anew each round, as the last tap changed the tray. With icons A, A, B in it,
            // another A would make a triple and is passed over, while a B (count 1) or a new icon
            // (count 0, inserted by the lookup) may be tapped.
            std::map<int, int> inTray;
            for (const std::string& id : sim_->TrayIds()) ++inTray[sim_->Tile(id)->iconIndex];
            ItemSlotScript* pick = nullptr;
            for (ItemSlotScript* tile : Board().items)
                if (tile->isOnTop && inTray[tile->iconIndex] < 2) {
                    pick = tile;
                    break;
                }
            // Every uncovered tile would complete a triple, so this layout cannot be lost in this
            // way.
            ASSERT_NE(pick, nullptr) << "no tile to tap without a triple";
            ASSERT_TRUE(sim_->TapTile(pick->slotPositionData->Id));
            ASSERT_TRUE(sim_->Settle());
        }
        ASSERT_EQ(Board().state(), BoardState::Lost);
    }

    // The open message dialog of the UI kit (one-button or two-button), or null.
    GameObject* MessageDialog() const {
        // Looks at the direct children of the dialog canvas and takes the first that carries one
        // of the two message components. Other dialogs there, such as the level choice, are passed
        // over.
        GameObject* host = sim_->page().dialogCanvas;
        for (size_t i = 0; i < host->childCount(); ++i) {
            GameObject* child = host->GetChild(i);
            if (child->GetComponent<SingleTextDialog>() || child->GetComponent<TextDialog>()) return child;
        }
        return nullptr;
    }
    std::string MessageText() const {
        GameObject* dialog = MessageDialog();
        // A readable marker instead of a null dereference: a missing dialog shows up as a plain
        // text mismatch in the comparison.
        if (!dialog) return "<no dialog>";
        if (auto* single = dialog->GetComponent<SingleTextDialog>()) return single->contentText->GetText();
        return dialog->GetComponent<TextDialog>()->contentText->GetText();
    }
    // Confirms the open message dialog and lets it close.
    void Dismiss() {
        GameObject* dialog = MessageDialog();
        ASSERT_NE(dialog, nullptr);
        if (auto* single = dialog->GetComponent<SingleTextDialog>())
            single->OnConfirm();
        else
            dialog->GetComponent<TextDialog>()->OnConfirm();
        // Confirming may only start the closing, so the wait is for the object to leave the
        // canvas. The tests read wentHome_ right after Dismiss, hence one more step for what
        // follows the closing.
        ASSERT_TRUE(StepUntil([&] { return MessageDialog() == nullptr; }));
        sim_->driver().Step();
    }

    TestPlatform platform_;
    std::unique_ptr<BoardSimulation> sim_;
    // One entry per call, so comparing the whole vector with a single entry also checks that the
    // board went home just once.
    std::vector<std::string> wentHome_;
    std::vector<std::string> expired_;
};

// Plays against a real server and compares two views of the same play: what the page shows, and
// what the server has written to its database. Tests using Load first Unlock the levels below the
// one they need.
class LevelLifecycleTest : public PlayFixture {
protected:
    // Levels with configured rewards unless a test brings its own economy.
    explicit LevelLifecycleTest(
        TestServerOptions options = {.economyToml = std::string(server::testing::kConfiguredLevels)})
        : server_(std::move(options)), client_(server_.Port()) {}
    // The client's connections close before the server stops, so it need not wait them out.
    ~LevelLifecycleTest() override { sim_.reset(); }

    // The registered user's token goes into the game's preferences, so the test client and the
    // game act as the same user. That is why levels passed through client_ count for the board.
    void SetUp() override {
        ASSERT_TRUE(client_.Register("amy@example.com"));
        platform_.prefs.SetString("Token", client_.token);
        Connect("https://localhost:" + std::to_string(server_.Port()), LocalSecrets::Get().Ca());
    }

    // Passes the levels before `level` on the server: a level starts only once they are passed.
    void Unlock(int level) {
        // Unlock(3) passes levels 1 and 2, and Unlock(1) does nothing. The passes are real plays,
        // so they also move the user's money.
        for (int n = 1; n < level; ++n) ASSERT_TRUE(client_.PassLevel(server_.Game(), n).ok()) << n;
    }

    // Opens the server's own store, so the checks see what the server recorded and not what the
    // client believes.
    std::unique_ptr<server::Database> Db() const { return server_.OpenStore(); }
    std::string PlayState(int orderId) const {
        // The connection is declared before the statement prepared on it and therefore outlives
        // it.
        auto db = Db();
        auto row = db->Prepare("SELECT state FROM plays WHERE id = ?").value();
        row.BindAll(static_cast<std::int64_t>(orderId));
        return row.Step() ? row.Text(0) : "<none>";
    }
    // The caller's money movements, oldest first: "reason amount balance_after".
    std::vector<std::string> MoneyLedger() const {
        // The user is taken from any row in plays, which works because a test registers a single
        // user. Without a play the subquery is null and the ledger comes back empty. Other
        // currencies, such as the one props are paid in, are filtered out.
        auto db = Db();
        auto rows =
            db->Prepare(
                  "SELECT reason, amount, balance_after FROM ledger WHERE currency = 'money' AND user_id = "
                  "(SELECT user_id FROM plays LIMIT 1) ORDER BY id")
                .value();
        std::vector<std::string> out;
        while (rows.Step()) out.push_back(rows.Text(0) + " " + rows.Text(1) + " " + rows.Text(2));
        return out;
    }

    // Declared before client_, whose constructor needs the port of the running server.
    TestServer server_;
    TestClient client_;
};

// Follows one play from start to payment: the order is open after loading, the winning taps clear
// the board, and the pass page, the order state and the ledger must then agree.
TEST_F(LevelLifecycleTest, APaidPassIsReportedWithItsTriplesAndPaysOnTheServer) {
    Unlock(2);
    Load(2);
    EXPECT_EQ(Board().GameLevel, 2);
    EXPECT_FLOAT_EQ(Board().GameLevelBonus, 0.8f);
    EXPECT_EQ(Board().LevelNameText->GetText(), FormatText(LangConst::GetValue("10096"), "2"));
    // The balance arrived beside the layout and is shown on the page.
    ASSERT_TRUE(UserUtils::diamondBalanceResultData);
    ASSERT_TRUE(Board().ctrlDiamondBalanceSc->GetData());
    // Kept from the layout data, as the id that the pass page, the board and the database row are
    // compared with later.
    const int orderId = Board().CurGameLevelData.OrderId;
    EXPECT_GT(orderId, 0);
    EXPECT_EQ(PlayState(orderId), "open");

    for (levels::TileIndex index : WinningTaps()) Tap(index);
    ASSERT_TRUE(StepUntil([&] { return sim_->page().passPage->activeSelf(); }));
    const auto& history = sim_->page().tray->GetPassHistory();
    // The history holds one entry per triple, and TileCount still gives the level's full number
    // after the pass: 12 entries would stand for 36 tiles.
    EXPECT_EQ(history.size() * 3, Board().TileCount());

    auto* pass = sim_->page().passPage->GetComponent<PassGamePageScript>();
    EXPECT_EQ(pass->OrderId, orderId);
    EXPECT_EQ(pass->data.RewardAmount.ToString(), "0.80");
    EXPECT_EQ(pass->data.RequireAmount.ToString(), "0.50");
    EXPECT_EQ(pass->data.Balance.ToString(), "1.80");  // the stake came back with the reward
    EXPECT_EQ(Board().OrderId, orderId);
    EXPECT_EQ(PlayState(orderId), "passed");
    // The stake, its return and the reward, each one ledger row beside the gift (the free level 1
    // passed first books nothing).
    const std::vector<std::string> ledger = MoneyLedger();
    // Row 0 is the gift. The balance runs 1.00 - 0.50 = 0.50 for the stake, + 0.50 = 1.00 for its
    // return, + 0.80 = 1.80 for the reward.
    ASSERT_EQ(ledger.size(), 4u);
    EXPECT_EQ(ledger[1], "stake -0.50 0.50");
    EXPECT_EQ(ledger[2], "stake_return 0.50 1.00");
    EXPECT_EQ(ledger[3], "reward 0.80 1.80");
    EXPECT_TRUE(wentHome_.empty());
}

// Both overflows happen within the same order. The first must leave it open on the server while
// the revive is on offer, and the second closes it without offering another.
TEST_F(LevelLifecycleTest, ALossOffersOneReviveThenReportsTheFailure) {
    Unlock(2);
    Load(2);
    const int orderId = Board().CurGameLevelData.OrderId;
    LoseByOverflow();
    GameObject* panel = sim_->page().gameOverPanel;
    auto* died = panel->GetComponent<PlayerDiedPageSc>();
    ASSERT_TRUE(panel->activeSelf());
    EXPECT_TRUE(died->canRevivePanel->activeSelf());
    EXPECT_FALSE(died->noRevivePanel->activeSelf());

    // Revive: charged on the server (the built-in economy allows one per play), play goes on.
    ASSERT_TRUE(TapObject(
        sim_->driver(),
        "UICanvas/GamePage/GameContent/GamingLevelPanel/GamePage/GameOverPanel/CanRevivePanel/ReviveButton"));
    // The revive needs the server's answer, so the return to Playing is awaited rather than
    // expected right after the tap.
    ASSERT_TRUE(StepUntil([&] { return Board().state() == BoardState::Playing; }));
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(Board().HasReviveTimes);  // the server said none are left
    EXPECT_EQ(PlayState(orderId), "open");
    ASSERT_TRUE(sim_->Settle());

    // The second overflow ends the play at once: the final view, the failure reported.
    LoseByOverflow();
    // The final view is checked without waiting, while the order state below is polled, as the
    // report travels to the server on its own.
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(died->canRevivePanel->activeSelf());
    EXPECT_TRUE(died->noRevivePanel->activeSelf());
    ASSERT_TRUE(StepUntil([&] { return PlayState(orderId) == "failed"; }));
    ASSERT_TRUE(TapObject(
        sim_->driver(),
        "UICanvas/GamePage/GameContent/GamingLevelPanel/GamePage/GameOverPanel/NoRevivePanel/HomeButton"));
    ASSERT_TRUE(StepUntil([&] { return !wentHome_.empty(); }));
    EXPECT_EQ(wentHome_, std::vector<std::string>{""});
    // Going home also clears the board.
    EXPECT_EQ(Board().TileCount(), 0u);
}

// The player has a revive left and gives it up. The order then has to fail just as it does when
// none is left, and the panel moves on to its final view.
TEST_F(LevelLifecycleTest, ADeclinedReviveReportsTheFailure) {
    Unlock(2);
    Load(2);
    const int orderId = Board().CurGameLevelData.OrderId;
    LoseByOverflow();
    ASSERT_TRUE(TapObject(
        sim_->driver(),
        "UICanvas/GamePage/GameContent/GamingLevelPanel/GamePage/GameOverPanel/CanRevivePanel/GiveUpButton"));
    ASSERT_TRUE(StepUntil([&] { return PlayState(orderId) == "failed"; }));
    auto* died = sim_->page().gameOverPanel->GetComponent<PlayerDiedPageSc>();
    EXPECT_TRUE(died->noRevivePanel->activeSelf());
}

TEST_F(LevelLifecycleTest, QuittingFromTheSettingsReportsTheFailureAndGoesHome) {
    Unlock(2);
    Load(2);
    const int orderId = Board().CurGameLevelData.OrderId;
    // One tap, so that the play is under way when it is abandoned.
    Tap(WinningTaps().front());
    GameObject* settings = sim_->page().settingPanel;
    // The panel is opened directly rather than by its button. The step after it lets the panel
    // take its place before the tap is aimed at a button inside.
    settings->SetActive(true);
    sim_->driver().Step();
    ASSERT_TRUE(TapObject(
        sim_->driver(),
        "UICanvas/GamePage/GameContent/GamingLevelPanel/GamePage/GamingSettingPanel/Panel/QuitButton"));
    ASSERT_TRUE(StepUntil([&] { return sim_->page().dialogCanvas->childCount() > 0; }));
    // Lets the dialog finish opening, since the centre of the button is read once and tapped at
    // that point.
    sim_->driver().StepUntilIdle();
    GameObject* confirm = sim_->page().dialogCanvas->GetChild(0)->Find("DialogPanel/Confirm");
    ASSERT_NE(confirm, nullptr);
    sim_->driver().Tap(CentreOf(*confirm));
    ASSERT_TRUE(StepUntil([&] { return !wentHome_.empty(); }));
    EXPECT_EQ(wentHome_, std::vector<std::string>{""});
    // Going home and the report to the server are awaited separately, so the test does not depend
    // on which finishes first.
    ASSERT_TRUE(StepUntil([&] { return PlayState(orderId) == "failed"; }));
}

// Any refused login has to end in the expired-login handler alone. The prop that triggered the
// request must neither act nor show a message, and the play stays open on the server.
TEST_F(LevelLifecycleTest, ALostLoginInTheMiddleOfAPlayRunsTheLoginExpiredHandlerOnly) {
    Unlock(2);
    Load(2);
    const int orderId = Board().CurGameLevelData.OrderId;
    Tap(WinningTaps().front());
    const std::vector<std::string> tray = sim_->TrayIds();
    // Replaces the stored token in the middle of the play; the undo below is the request that
    // meets the refusal.
    platform_.prefs.SetString("Token", "no-longer-valid");
    ASSERT_TRUE(sim_->PressProp("undo"));
    ASSERT_TRUE(StepUntil([&] { return !expired_.empty(); }));
    // That something does not happen can only be seen by waiting, so thirty more frames give a
    // stray callback or dialog the chance to appear.
    for (int i = 0; i < 30; ++i) sim_->driver().Step();
    EXPECT_EQ(MessageDialog(), nullptr);  // the prop's callback never ran
    EXPECT_EQ(sim_->TrayIds(), tray);
    EXPECT_TRUE(Board().HasRevokeTimes);
    EXPECT_EQ(PlayState(orderId), "open");
}

TEST_F(LevelLifecycleTest, AResizeInTheMiddleOfAPlayKeepsTheBoardPlayableToThePass) {
    Unlock(2);
    Load(2);
    // Solved once before the first tap and used on both sides of the resize. The indexes stay
    // usable because Tap turns them into ids at the time of each tap.
    const std::vector<levels::TileIndex> taps = WinningTaps();
    const size_t half = taps.size() / 2;
    for (size_t i = 0; i < half; ++i) Tap(taps[i]);
    const float unitBefore = Board().jsonNum2PxRatio;
    sim_->Resize(1440, 1920);
    ASSERT_TRUE(sim_->Settle());
    // Checks the test itself: if the scale from layout units to pixels were unchanged, the resize
    // would have proved nothing.
    EXPECT_NE(Board().jsonNum2PxRatio, unitBefore);
    for (size_t i = half; i < taps.size(); ++i) Tap(taps[i]);
    ASSERT_TRUE(StepUntil([&] { return sim_->page().passPage->activeSelf(); }));
    EXPECT_EQ(PlayState(Board().OrderId), "passed");
}

TEST_F(LevelLifecycleTest, AGamePageHostingTheBoardHandsItsLevelsToIt) {
    // A game page as the main scene has it: GameSceneInit above the object that hosts the board.
    GameObject* gamePage = sim_->page().canvas->AddChild("HostedGamePage");
    auto* game = gamePage->AddComponent<GameSceneInit>();
    GameObject* holder = gamePage->AddChild("GamingLevelPanel");
    auto* host = holder->AddComponent<GameBoardHost>();
    game->GamingLevelPanel = holder;
    // No step lies between adding the host and this check, so the host must build its page as soon
    // as it is added.
    ASSERT_NE(host->page().board, nullptr);
    // The game page has to pick up the hosted page's settings panel without being given it.
    EXPECT_EQ(game->SettingPanel.Get(), host->page().settingPanel);
    sim_->page().page->SetActive(false);  // the simulation's own page steps aside
    Unlock(2);
    game->LoadLevel(2);
    PanelScript& board = *host->page().board;
    ASSERT_TRUE(StepUntil([&] { return board.TileCount() > 0 && board.levelInfoByLevelData; }));
    EXPECT_EQ(board.GameLevel, 2);
    EXPECT_EQ(PlayState(board.CurGameLevelData.OrderId), "open");
    // The simulation's own board stays empty, which shows that the level went to the hosted board
    // and not to this one.
    EXPECT_EQ(Board().TileCount(), 0u);
}

TEST_F(LevelLifecycleTest, RestartingALostLevelStartsANewPlay) {
    Unlock(2);
    Load(2);
    // The order of the lost play, by which the new layout is told from the old one.
    const int first = Board().CurGameLevelData.OrderId;
    LoseByOverflow();
    ASSERT_TRUE(TapObject(
        sim_->driver(),
        "UICanvas/GamePage/GameContent/GamingLevelPanel/GamePage/GameOverPanel/CanRevivePanel/GiveUpButton"));
    // Called without waiting for the failure report, so a restart must not swallow it; the state
    // of the first order is checked at the end.
    Board().RestartCurLevel();
    // The lost level's tiles are still counted at first, so TileCount alone would be true at once.
    // The changed order id marks the new play.
    ASSERT_TRUE(StepUntil([&] {
        return Board().CurGameLevelData.OrderId != first && Board().TileCount() > 0 &&
               Board().levelInfoByLevelData;
    }));
    ASSERT_TRUE(sim_->Settle());
    EXPECT_EQ(Board().state(), BoardState::Playing);
    // The revive belongs to the play, not to the level, so the new one starts with it again.
    EXPECT_TRUE(Board().HasReviveTimes);
    EXPECT_FALSE(sim_->page().gameOverPanel->activeSelf());
    EXPECT_TRUE(sim_->TrayIds().empty());
    EXPECT_EQ(PlayState(first), "failed");
    EXPECT_EQ(PlayState(Board().CurGameLevelData.OrderId), "open");
}

// Counts the pending work before and after the page is closed. _PostTask holds two requests, and
// ownedWorkCount adds the level's information, making three.
TEST_F(LevelLifecycleTest, ClosingThePageWhileALevelLoadsStopsItsExchanges) {
    Unlock(2);
    Board().LoadLevelData(2);
    EXPECT_EQ(Board()._PostTask.size(), 2u);  // balance and start, one per path
    EXPECT_EQ(Board().ownedWorkCount(), 3u);  // and the level's information
    Board().RefreshMoneyCLick();              // a balance request is pending: nothing new
    EXPECT_EQ(Board()._PostTask.size(), 2u);
    // No step follows before the counts are checked, so closing the page must drop its work at
    // once and not on the next frame.
    sim_->page().page->SetActive(false);
    EXPECT_EQ(Board()._PostTask.size(), 0u);
    EXPECT_EQ(Board().ownedWorkCount(), 0u) << "the level's information goes with the page";
    // At least 200 ms in all, time for an answer already on its way to arrive and wrongly fill the
    // board or open a message.
    for (int i = 0; i < 100; ++i) {
        sim_->driver().Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(Board().TileCount(), 0u);
    EXPECT_EQ(MessageDialog(), nullptr);
}

// The refresh button asks for the balance; its icon turns while the answer is on its way and
// comes to rest upright once it is in.
TEST_F(LevelLifecycleTest, TheRefreshButtonAsksForTheBalanceWhileItsIconTurns) {
    Unlock(2);
    Load(2);
    auto* display = sim_->page().balance->GetComponent<CtrlDiamondBalanceSc>();
    GameObject* refresh = sim_->page().balance->Find("Pill/Refresh");
    ASSERT_NE(refresh, nullptr);
    RectTransform* icon = display->DoRefreshAnimationView->transform();
    ASSERT_TRUE(StepUntil([&] { return !display->AnimationIsRunning; }));  // the level's own request
    // Emptied so that the text found later can only come from the new answer.
    display->DiamondText->SetText("");

    sim_->driver().Tap(CentreOf(*refresh));
    EXPECT_TRUE(Board()._PostTask.IsRunning(Api::GetDiamondBalance));
    EXPECT_TRUE(display->AnimationIsRunning);
    sim_->driver().Step(3);
    EXPECT_NE(icon->localRotation(), 0.0f);
    ASSERT_TRUE(StepUntil([&] { return !Board()._PostTask.IsRunning(Api::GetDiamondBalance); }));
    EXPECT_FALSE(display->DiamondText->GetText().empty());
    // A second wait, because the icon may still be finishing its turn after the request has ended.
    ASSERT_TRUE(StepUntil([&] { return !display->AnimationIsRunning; }));
    // Whole turns are taken off first, so a rotation of 720 degrees counts as upright.
    EXPECT_NEAR(std::fmod(icon->localRotation(), 360.0f), 0.0f, 0.01f);
}

// Refused starts: the message, then home when it is dismissed.
TEST_F(LevelLifecycleTest, AStakeNotCoveredShowsTheLowBalanceTextAndGoesHome) {
    Unlock(3);
    Board().LoadLevelData(3);  // a stake of 2.00 against a balance of 1.80
    ASSERT_TRUE(StepUntil([&] { return MessageDialog() != nullptr; }));
    // The text is Chinese for "insufficient balance".
    EXPECT_EQ(MessageText(), "余额不足");
    // The board must wait for the player to dismiss the message before it leaves.
    EXPECT_TRUE(wentHome_.empty());
    Dismiss();
    EXPECT_EQ(wentHome_, std::vector<std::string>{""});
    EXPECT_EQ(Board().TileCount(), 0u);
}

TEST_F(LevelLifecycleTest, TheFreeLevelCannotBePlayedTwiceADay) {
    Load(1);
    for (levels::TileIndex index : WinningTaps()) Tap(index);
    ASSERT_TRUE(StepUntil([&] { return sim_->page().dialogCanvas->FindChild("PassGameTipsDialogSlot"); }));
    EXPECT_FALSE(sim_->page().passPage->activeSelf());  // the free level has no pass page
    // The answer is given to the dialog component directly. Declining is enough here, as the test
    // only needs the way home before it starts the level again.
    sim_->page()
        .dialogCanvas->FindChild("PassGameTipsDialogSlot")
        ->GetComponent<LevelChoiceDialog>()
        ->OnCancel();
    ASSERT_TRUE(StepUntil([&] { return !wentHome_.empty(); }));
    EXPECT_EQ(wentHome_, std::vector<std::string>{""});

    // Cleared so that the second way home is checked as a single entry of its own.
    wentHome_.clear();
    Board().LoadLevelData(1);
    ASSERT_TRUE(StepUntil([&] { return MessageDialog() != nullptr; }));
    // Chinese for "This event has already been cleared today, please come back tomorrow!"
    EXPECT_EQ(MessageText(), "该专场今日已通关，请明日再来！");
    Dismiss();
    EXPECT_EQ(wentHome_, std::vector<std::string>{""});
}

// After the free first level: the pass tips, then the start dialog of the next level.
struct FirstLevelCase {
    const char* name;
    std::string economy;
    // acceptStart counts only when acceptTips is true, as declining the tips means the start
    // dialog is not awaited.
    bool acceptTips, acceptStart;
    const char* home;  // the tag of the way home; null: the next level is played on this board
};
// GoogleTest finds this overload by the argument's type and prints the case by name instead of by
// its bytes.
void PrintTo(const FirstLevelCase& c, std::ostream* os) {
    *os << c.name;
}

class FirstLevelTest : public LevelLifecycleTest, public ::testing::WithParamInterface<FirstLevelCase> {
protected:
    // GoogleTest sets the parameter before it creates the fixture, so GetParam already works here
    // and the server starts with the case's own economy.
    FirstLevelTest() : LevelLifecycleTest(TestServerOptions{.economyToml = GetParam().economy}) {}
    // Waits for the named dialog, lets its opening motion end and then answers through the
    // component. The names are those of the objects on the dialog canvas.
    void Choose(const char* dialogName, bool accept) {
        ASSERT_TRUE(StepUntil([&] { return sim_->page().dialogCanvas->FindChild(dialogName); }))
            << dialogName;
        sim_->driver().StepUntilIdle();
        auto* dialog = sim_->page().dialogCanvas->FindChild(dialogName)->GetComponent<LevelChoiceDialog>();
        if (accept)
            dialog->OnConfirm();
        else
            dialog->OnCancel();
    }
};

TEST_P(FirstLevelTest, TheAnswersLeadHomeOrOnToTheNextLevel) {
    const FirstLevelCase& c = GetParam();
    Load(1);
    const int firstOrder = Board().CurGameLevelData.OrderId;
    for (levels::TileIndex index : WinningTaps()) Tap(index);
    // The null check comes first because a string_view must not be built from a null pointer. Only
    // the tag "home_page_show_dialog" makes this false: that case goes home with no dialog to
    // answer on this board.
    const bool nextLevelToday = std::string_view(c.home ? c.home : "") != "home_page_show_dialog";
    if (nextLevelToday) {
        Choose("PassGameTipsDialogSlot", c.acceptTips);
        if (c.acceptTips) Choose("StartGameDialog", c.acceptStart);
    }
    if (c.home) {
        ASSERT_TRUE(StepUntil([&] { return !wentHome_.empty(); }));
        EXPECT_EQ(wentHome_, std::vector<std::string>{c.home});
        EXPECT_EQ(Board().TileCount(), 0u);
    } else {
        // Level 1's tiles may still be counted, so the changed order id tells that the next level
        // has arrived.
        ASSERT_TRUE(StepUntil([&] {
            return Board().CurGameLevelData.OrderId != firstOrder && Board().TileCount() > 0 &&
                   Board().levelInfoByLevelData;
        }));
        EXPECT_EQ(Board().GameLevel, 2);
        EXPECT_EQ(PlayState(Board().CurGameLevelData.OrderId), "open");
        EXPECT_TRUE(wentHome_.empty());
    }
}

// With level 1 alone nothing is left to play once it is passed. The recharge case appends a second
// level whose stake of 5.00 the new user cannot cover.
const std::string kOnlyLevelOne =
    "[[levels]]\nnumber = 1\nstake = \"0\"\nreward = \"0\"\npass_rate = \"0.95\"\nprop_price = 0\ntype = 0\n";
// The lambda turns the case name into the last part of the test's name, so the names must be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Choices, FirstLevelTest,
    ::testing::Values(FirstLevelCase{"TipsDeclined", "", false, false, ""},
                      FirstLevelCase{"StartDeclined", "", true, false, ""},
                      FirstLevelCase{"NextLevelOnThisBoard", "", true, true, nullptr},
                      FirstLevelCase{"StakeNotCoveredOpensRecharge",
                                     kOnlyLevelOne +
                                         "[[levels]]\nnumber = 2\nstake = \"5.00\"\nreward = \"8\"\n"
                                         "pass_rate = \"0.5\"\nprop_price = 5\ntype = 0\n",
                                     true, true, "back_home_to_recharge"},
                      FirstLevelCase{"NothingLeftTodayShowsTheAllDoneDialog", kOnlyLevelOne, false, false,
                                     "home_page_show_dialog"}),
    [](const auto& info) { return std::string(info.param.name); });

// Prop uses the server refuses, one per status; the board does not change.
struct RefusalCase {
    const char* name;
    // Joined with `props` into one TOML text, so both must be complete tables that end with a line
    // break.
    std::string levels;  // economy levels
    std::string props;   // economy props
    // The StatusCode the server is expected to answer with; the test chooses its steps and its
    // checks by it.
    int code;
};
void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class PropRefusalTest : public LevelLifecycleTest, public ::testing::WithParamInterface<RefusalCase> {
protected:
    PropRefusalTest()
        : LevelLifecycleTest(TestServerOptions{.economyToml = GetParam().levels + GetParam().props}) {}
};

// All four refusals share one course: one tile is tapped, a prop is asked for, and the tray must
// be the same afterwards. What differs is how the refusal is brought about and what the player is
// shown.
TEST_P(PropRefusalTest, TheRefusalIsToldAndThePropFollowsTheCode) {
    const RefusalCase& c = GetParam();
    std::vector<std::vector<TandleTaskDataBean>> offered;
    OfferTasksTo(
        [&](PanelScript&, std::vector<TandleTaskDataBean> tasks) { offered.push_back(std::move(tasks)); });
    Unlock(2);
    Load(2);
    Tap(WinningTaps().front());
    const std::vector<std::string> tray = sim_->TrayIds();
    // Empty until the callback runs, so a callback that was not called is told apart from one that
    // reported false.
    std::optional<std::pair<bool, bool>> answer;
    // No button sends this type, so the request goes straight to the board and brings its own
    // callback.
    if (c.code == 3) {
        // Not a prop type: the server cannot use it.
        Board().UserProps(static_cast<PropsType>(9),
                          [&](bool isOk, bool hasTimes) { answer.emplace(isOk, hasTimes); });
    } else {
        // Moves the id far beyond the few orders a fresh database holds, so the server finds no
        // play under it.
        if (c.code == 2) Board().CurGameLevelData.OrderId += 1000;  // no such play
        ASSERT_TRUE(sim_->PressProp("shuffle"));
    }
    if (c.code == 4) {
        // Too few diamonds: the earning tasks instead of a message.
        ASSERT_TRUE(StepUntil([&] { return !offered.empty(); }));
        EXPECT_FALSE(offered[0].empty());
        EXPECT_EQ(MessageDialog(), nullptr);
        EXPECT_TRUE(Board().HasUpsetTimes);
    } else {
        ASSERT_TRUE(StepUntil([&] { return MessageDialog() != nullptr; }));
        // The expected text comes from the client's own table for the status code, so rewording a
        // message does not break this test.
        ConsumbalePropsRsultBean expected;
        expected.StatusCode = c.code;
        EXPECT_EQ(MessageText(), expected.GetMessage());
        Dismiss();
        if (c.code == 3) {
            ASSERT_TRUE(answer);
            // The use failed, yet uses are still left: a refusal of this kind must not count the
            // prop as spent.
            EXPECT_EQ(*answer, std::make_pair(false, true));
        } else {
            EXPECT_EQ(Board().HasUpsetTimes, c.code != 1);  // exhausted uses grey the prop
        }
    }
    ASSERT_TRUE(sim_->Settle());
    EXPECT_EQ(sim_->TrayIds(), tray);
    // Tasks are offered for the low balance (code 4) and for no other refusal.
    EXPECT_TRUE(offered.empty() == (c.code != 4));
}

// Each case departs from a working setup in one point: shuffle = 0 leaves no use for the first
// press, a price of 1000 exceeds the diamonds, and codes 2 and 3 are brought about in the test
// body with these values unchanged.
const std::string kProps = "[props]\nmove_out = 3\nundo = 5\nshuffle = 2\nrevive = 1\n";
INSTANTIATE_TEST_SUITE_P(
    Codes, PropRefusalTest,
    ::testing::Values(RefusalCase{"UsesExhausted", LevelsToml(5),
                                  "[props]\nmove_out = 3\nundo = 5\nshuffle = 0\nrevive = 1\n", 1},
                      RefusalCase{"NoSuchPlay", LevelsToml(5), kProps, 2},
                      RefusalCase{"NotAProp", LevelsToml(5), kProps, 3},
                      RefusalCase{"BalanceLow", LevelsToml(1000), kProps, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// Answers no real server gives — information for another level, a task list that fails — from
// a loopback peer in the server's place.
class PeerPlayTest : public PlayFixture {
protected:
    // The initialisers build on each other: the folder holds the certificate files and the peer
    // serves with them. peer_ is declared last, so it starts after mutex_ and answers_ exist and
    // is gone before they are, which its handler relies on.
    PeerPlayTest()
        : certs_(test::TestCertificates::Create(folder_.path(), "DNS:localhost")),
          peer_(certs_.certFile, certs_.keyFile, [this](const test::PeerRequest& r) {
              std::lock_guard lock(mutex_);
              auto it = answers_.find(r.target);
              // A path with no prepared answer still gets HTTP status 200; the failure is in the
              // envelope, as code 500 with the message "no".
              if (it == answers_.end()) return test::PeerAnswer{200, test::Envelope(500, std::nullopt, "no")};
              return test::PeerAnswer{200, it->second};
          }) {
        // Defaults for the requests that loading a level makes. The level's information is left to
        // each test, and the layout has no layers, so these tests cannot use Load, which waits for
        // tiles.
        Answer(Api::GetDiamondBalance, test::Envelope(200, R"({"DiamondBalance":10})"));
        Answer(Api::StartGame, test::Envelope(200, R"({"OrderId":7,"LayerDatas":[]})"));
    }
    void SetUp() override {
        platform_.prefs.SetString("Token", "token");
        // Passing the crypto settings makes Connect sign with the test pair instead of the local
        // server's secrets.
        Connect(peer_.Url(), certs_.caFile.string(), &test::PeerCrypto());
    }
    void Answer(std::string_view path, std::string envelope) {
        // The peer may be answering a request while a test changes an answer, so both sides take
        // the lock. A later answer for the same path replaces the earlier one.
        std::lock_guard lock(mutex_);
        answers_[std::string(path)] = std::move(envelope);
    }

    std::mutex mutex_;
    std::map<std::string, std::string> answers_;
    test::TempFolder folder_;
    test::TestCertificates certs_;
    test::HttpsPeer peer_;
};

TEST_F(PeerPlayTest, InformationForAnotherLevelIsAFailureThatGoesHome) {
    // The envelope reports success, but the data is for level 5 while level 6 is asked for. The
    // client has to notice the mismatch itself and show the envelope's message.
    Answer(Api::GetDataByLevelNum,
           test::Envelope(200, R"({"LevelNum":5,"RewardAmount":3.5})", "wrong level"));
    Board().LoadLevelData(6);
    ASSERT_TRUE(StepUntil([&] { return MessageDialog() != nullptr; }));
    EXPECT_EQ(MessageText(), "wrong level");
    EXPECT_FALSE(Board().levelInfoByLevelData);
    // The 3.5 of the wrong level must not be taken over; the bonus stands at -1.
    EXPECT_FLOAT_EQ(Board().GameLevelBonus, -1.0f);
    Dismiss();
    EXPECT_EQ(wentHome_, std::vector<std::string>{""});
}

TEST_F(PeerPlayTest, AFailedTaskListAfterALowBalanceIsToldAndTheOverlayGoes) {
    Answer(Api::GetDataByLevelNum, test::Envelope(200, R"({"LevelNum":6,"RewardAmount":3.5})"));
    // Status 4 is the low balance, which makes the client ask for the task list, and that request
    // fails in turn.
    Answer(Api::TandleConsumableProps, test::Envelope(200, R"({"StatusCode":4,"RemainNum":2})"));
    Answer(Api::GetTandleTaskList, test::Envelope(500, std::nullopt, "tasks are resting"));
    bool opened = false;
    OfferTasksTo([&](PanelScript&, std::vector<TandleTaskDataBean>) { opened = true; });
    Board().LoadLevelData(6);
    // Waits for the end of the start request instead of for tiles, as the prepared layout has
    // none.
    ASSERT_TRUE(StepUntil(
        [&] { return Board().levelInfoByLevelData && !Board()._PostTask.IsRunning(Api::StartGame); }));
    std::optional<std::pair<bool, bool>> answer;
    Board().UserProps(PropsType::Upset, [&](bool isOk, bool hasTimes) { answer.emplace(isOk, hasTimes); });
    // The overlay must be up as soon as the prop is used, before any answer has come in.
    EXPECT_NE(Loading::Current(), nullptr);
    ASSERT_TRUE(StepUntil([&] { return MessageDialog() != nullptr; }));
    EXPECT_EQ(answer, std::make_optional(std::make_pair(false, true)));  // told before the tasks
    EXPECT_EQ(MessageText(), "tasks are resting");
    EXPECT_FALSE(opened);
    // The overlay may outlast the appearance of the message, so its end is awaited; left standing,
    // it would show that the failed task list was not cleaned up after.
    ASSERT_TRUE(StepUntil([&] { return Loading::Current() == nullptr; }));
}

}  // namespace
}  // namespace ts
