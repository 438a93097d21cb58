// The game as main() composes it: SetUpClient with the settings of a real tilestack-server on
// loopback (scripts/local-server.sh, a fresh database per test), the client's systems, the main
// scene file with its templates from the build's assets, and a headless screen. Only the devices
// are doubles: the platform's (memory preferences, vibration, safe area) and the recording audio
// backend. Everything is driven through engine input — taps at the screen points of what the
// player sees, the back key — on the simulated clock; server answers are awaited in real time.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/AutoplayServer.h"
#include "app/GameApp.h"
#include "app/GameControl.h"
#include "app/PageManager.h"
#include "app/SceneUtils.h"
#include "app/ScriptedPlayer.h"
#include "core/LangConst.h"
#include "core/NumberText.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/driver/HeadlessScreen.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Text.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/platform/Folders.h"
#include "engine/platform/Platform.h"
#include "engine/platform/TestDoubles.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/HeadlessInput.h"
#include "engine/widgets/Button.h"
#include "game/GameBoardHost.h"
#include "game/GetPropDialogScript.h"
#include "game/ItemSlotScript.h"
#include "game/PanelScript.h"
#include "game/SellPanelScript.h"
#include "game/dialogs/GamingSettingPanelScript.h"
#include "game/dialogs/InLevelDialogs.h"
#include "game/dialogs/LevelChoiceDialog.h"
#include "game/dialogs/LevelEntryDialogs.h"
#include "game/dialogs/PassGamePageScript.h"
#include "ui/AnimeHelper.h"
#include "ui/Loading.h"
#include "ui/Toast.h"

namespace ts::test {
namespace {

namespace fs = std::filesystem;

// One start of the game, as main() runs it once SetUpClient has read the settings.
struct Game {
    explicit Game(int width, int height) {
        auto made = HeadlessScreen::Create(engine, width, height, HeadlessDrawing::OnCapture);
        EXPECT_TRUE(made) << made.error();
        if (made) screen = std::move(*made);
        InstallClientSystems(engine);
        StartGame(engine);
    }

    Engine engine;
    std::unique_ptr<HeadlessScreen> screen;
    HeadlessDriver driver{engine};
};

class ShippedGameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const fs::path build = TILESTACK_BUILD_DIR;
        dataDir() = fs::temp_directory_path() / ("tilestack-shipped-" + std::to_string(::getpid()));
        fs::remove_all(dataDir());
        ::setenv("TILESTACK_DATA_DIR", dataDir().c_str(), 1);
        ::setenv("TILESTACK_BUILD_DIR", build.c_str(), 1);
        ::setenv("TILESTACK_SCRIPTS_DIR", (fs::path(TILESTACK_SOURCE_DIR) / "scripts").c_str(), 1);
        ::setenv("TILESTACK_ASSETS_DIR", (build / "assets/StreamingAssets").c_str(), 1);
        ::setenv("TILESTACK_SOURCE_DIR", TILESTACK_SOURCE_DIR, 1);
        RegisterClientComponents();
    }
    static void TearDownTestSuite() { fs::remove_all(dataDir()); }
    static fs::path& dataDir() {
        static fs::path dir;
        return dir;
    }

    void SetUp() override {
        auto started = AutoplayServer::Start();
        ASSERT_TRUE(started) << started.error();
        server_.emplace(std::move(*started));
        GameOptions options;
        options.settings = server_->settingsFile();
        ASSERT_TRUE(SetUpClient(options));
        TestPlatformOptions devices;
        devices.folders = Platform::Current().folders();
        platform_.emplace(devices);
        auto backend = std::make_unique<RecordingAudioBackend>();
        audio_ = backend.get();
        AudioPlayer::InstallShared(
            std::make_unique<AudioPlayer>(std::move(backend), DefaultResourceFolders(Environment::System())));
    }
    void TearDown() override {
        game_.reset();
        AudioPlayer::InstallShared(nullptr);
        platform_.reset();
        server_.reset();
    }

    Game& Launch(int width = 540, int height = 960) {
        game_.reset();
        game_ = std::make_unique<Game>(width, height);
        return *game_;
    }

    Status StepUntil(const std::function<bool()>& done, const std::string& what, double seconds = 20) {
        return ts::StepUntil(game_->driver, done, seconds, what);
    }
    void StepSeconds(double seconds) { game_->driver.StepSeconds(seconds); }

    PanelScript* Board() const {
        GameObject* panel = game_->engine.FindWithTag("IconPanel");
        return panel ? panel->GetComponent<PanelScript>() : nullptr;
    }
    const GamePage& Page() const {
        GameObject* ui = game_->engine.FindWithTag("UICanvas");
        return ui->GetComponentInChildren<GameBoardHost>(Inactive::Include)->page();
    }
    GameObject* PagePart(std::string_view path) const { return Page().page->Find(path); }
    GameControl* Control() const { return SceneUtils::GetGameController(); }
    bool LoadingIdle() const {
        LoadingControl* loading = Control() ? Control()->GetLoadingControl() : nullptr;
        return loading && !loading->OnRunning;
    }
    bool BoardReady(int level) const {
        const PanelScript* board = Board();
        if (!board || board->GameLevel != level || board->state() != BoardState::Playing ||
            !board->levelInfoByLevelData || board->TileCount() == 0 || !board->IsSettled() || board->isLock)
            return false;
        for (size_t i = 0; i < board->TileCount(); ++i)
            if (!board->TileAt(levels::TileIndex(i))) return false;  // the last level's, gone
        return Control()->GamePage->activeInHierarchy() && LoadingIdle();
    }

    // The way to a level's board that the shipped start offers: a player logs in to the server's
    // ready account through the login form (or is logged in from an earlier start), closes the
    // home page's entry pop-ups and starts the level there; then the board built from the
    // server's layout.
    Status OpenLevel(int level) {
        auto account = server_->readyAccount();
        if (!account) return Fail(account.error());
        ScriptedPlayer::Start(game_->engine, std::move(*account), level);
        const Status built = StepUntil(
            [&] {
                const ScriptedPlayer* player = ScriptedPlayer::Of(game_->engine);
                return BoardReady(level) || !player || player->failed();
            },
            "level " + std::to_string(level) + "'s board", 60);
        if (const ScriptedPlayer* player = ScriptedPlayer::Of(game_->engine); player && player->failed())
            return Fail(player->error());
        return built;
    }

    // A tap at the centre of what the player sees.
    void Tap(const GameObject* object) {
        ASSERT_NE(object, nullptr);
        game_->driver.Tap(CentreOf(*object));
    }

    // The dialog of type T open under "DialogCanvas", once its opening animation has played.
    template <typename T>
    T* AwaitDialog() {
        T* found = nullptr;
        const Status open = StepUntil(
            [&] {
                GameObject* host = game_->engine.FindWithTag("DialogCanvas");
                found = host ? host->GetComponentInChildren<T>() : nullptr;
                return found != nullptr;
            },
            "a dialog");
        EXPECT_TRUE(open) << open.error();
        StepSeconds(0.6);
        return found;
    }

    std::vector<std::string> ToastTexts() const {
        std::vector<std::string> texts;
        for (Toast* toast : game_->engine.FindWithTag("DialogCanvas")->GetComponentsInChildren<Toast>())
            texts.push_back(toast->text->GetText());
        return texts;
    }
    bool Heard(std::string_view clip) const {
        for (const std::string& played : audio_->OneShots())
            if (played == clip) return true;
        return false;
    }

    // The pictures dealt to the board's tiles in the layout's order, each as its place in the
    // game's list of pictures.
    std::vector<size_t> Pictures() const {
        const PanelScript* board = Board();
        std::vector<size_t> pictures;
        for (size_t i = 0; i < board->TileCount(); ++i) {
            const ItemSlotScript* tile = board->TileAt(levels::TileIndex(i));
            const SpritePtr& dealt = tile->iconLevel->at(size_t(tile->iconIndex - 1));
            const auto at = std::find(board->iconLevel2.begin(), board->iconLevel2.end(), dealt);
            pictures.push_back(size_t(at - board->iconLevel2.begin()));
        }
        return pictures;
    }

    // Plays the board's level to its pass with the solver's taps on the screen.
    void Pass() {
        auto outcome = PlayBoard(game_->driver, [this] { return Board(); });
        ASSERT_TRUE(outcome) << outcome.error();
        ASSERT_EQ(*outcome, BoardState::Cleared);
    }

    // Through the offer of the next level after a pass (the tips, then the level's stake) to the
    // next board.
    void GoOnTo(int level) {
        auto* offer = AwaitDialog<PassGameTipsDialog>();
        ASSERT_NE(offer, nullptr);
        Tap(offer->confirmButton->gameObject());
        auto* start = AwaitDialog<StartGameSc>();
        ASSERT_NE(start, nullptr);
        Tap(start->confirmButton->gameObject());
        const Status built = StepUntil([&] { return BoardReady(level); }, "the next board", 30);
        ASSERT_TRUE(built) << built.error();
    }

    // Level 1 passed, then on to level 2's board.
    void PassTheFirstLevelAndGoOn() {
        ASSERT_TRUE(OpenLevel(1));
        ASSERT_NO_FATAL_FAILURE(Pass());
        ASSERT_NO_FATAL_FAILURE(GoOnTo(2));
    }

    std::optional<AutoplayServer> server_;
    std::optional<TestPlatform> platform_;
    RecordingAudioBackend* audio_ = nullptr;
    std::unique_ptr<Game> game_;
};

TEST_F(ShippedGameTest, TheSettingsPanelOpensByItsButtonAndTheBackKeyAndQuittingAsksFirst) {
    Launch();
    ASSERT_TRUE(OpenLevel(1));
    GameObject* panel = Page().settingPanel;
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->activeInHierarchy());

    Tap(PagePart("SettingButton"));
    StepSeconds(0.6);
    EXPECT_TRUE(panel->activeInHierarchy()) << "the settings button opens the panel";
    game_->driver.PressKey(Key::Escape);
    StepSeconds(0.6);
    EXPECT_FALSE(panel->activeInHierarchy()) << "the back key closes it";
    game_->driver.PressKey(Key::Escape);
    StepSeconds(0.6);
    ASSERT_TRUE(panel->activeInHierarchy()) << "and opens it again";

    Tap(panel->GetComponent<GamingSettingPanelScript>()->quitButton->gameObject());
    auto* confirm = AwaitDialog<PauseMenu>();
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(Control()->GamePage->activeInHierarchy()) << "nothing is quit before the answer";
    Tap(confirm->confirmButton->gameObject());
    const Status home =
        StepUntil([&] { return LoadingIdle() && Control()->HomePage->activeInHierarchy(); }, "the way home");
    ASSERT_TRUE(home) << home.error();
    EXPECT_FALSE(Control()->GamePage->activeInHierarchy());
    EXPECT_FALSE(panel->activeInHierarchy());
}

TEST_F(ShippedGameTest, PropsAndTilesGrowWhilePressedAndEachRefusedPropSaysWhy) {
    Launch();
    ASSERT_TRUE(OpenLevel(1));
    const std::string noUndo = LangConst::GetValue("10099");
    const std::string noMoveOut = LangConst::GetValue("10098");
    const std::string noUsesLeft = LangConst::GetValue("10097");

    // Undo with nothing to undo, pressed and held first: the button grows, the release says why.
    GameObject* undo = PagePart("Props/RevokeBtn");
    game_->driver.PointerDown(CentreOf(*undo));
    StepSeconds(0.3);
    EXPECT_GT(undo->transform()->localScale().x, 1.0f) << "a pressed prop button grows";
    game_->driver.PointerUp(CentreOf(*undo));
    StepSeconds(0.3);
    EXPECT_FLOAT_EQ(undo->transform()->localScale().x, 1.0f);
    EXPECT_EQ(ToastTexts(), std::vector<std::string>{noUndo});

    StepSeconds(3);  // the toast goes
    Tap(PagePart("Props/MoveOutBtn"));
    StepSeconds(0.2);
    EXPECT_EQ(ToastTexts(), std::vector<std::string>{noMoveOut}) << "move-out with an empty tray";

    // Shuffles until the level has none left, then once more.
    for (int use = 0; use < 5 && Board()->HasUpsetTimes; ++use) {
        StepSeconds(3);
        Tap(PagePart("Props/UpsetBtn"));
        auto* buy = AwaitDialog<GetPropDialogScript>();
        ASSERT_NE(buy, nullptr);
        Tap(buy->buyButton->gameObject());
        StepSeconds(1);  // the dialog closes, then asks the server
        const Status used = StepUntil([&] { return !Loading::Current() && BoardReady(1); }, "the shuffle");
        ASSERT_TRUE(used) << used.error();
    }
    ASSERT_FALSE(Board()->HasUpsetTimes);
    StepSeconds(3);
    Tap(PagePart("Props/UpsetBtn"));
    StepSeconds(0.2);
    EXPECT_EQ(ToastTexts(), std::vector<std::string>{noUsesLeft}) << "a prop with no uses left";

    // An uncovered tile grows while pressed and flies to the tray when released.
    ItemSlotScript* tile = nullptr;
    for (ItemSlotScript* candidate : Board()->items)
        if (candidate->isOnTop && candidate->VisiblePoint()) tile = candidate;
    ASSERT_NE(tile, nullptr);
    const Vector2 at = *tile->VisiblePoint();
    StepSeconds(ItemSlotScript::kClickInterval * 2);
    game_->driver.PointerDown(at);
    StepSeconds(0.3);
    EXPECT_GT(tile->transform()->localScale().x, 1.2f) << "a pressed tile grows";
    game_->driver.PointerUp(at);
    StepSeconds(0.5);
    EXPECT_EQ(tile->iconTableType, ItemTableType::ON_TABLE);
    EXPECT_FLOAT_EQ(tile->transform()->localScale().x, 1.0f);
    EXPECT_TRUE(Heard(tile->clickClip));
}

TEST_F(ShippedGameTest, AFailedTapAndATripleAreHeard) {
    Launch();
    ASSERT_TRUE(OpenLevel(1));
    ItemSlotScript* covered = nullptr;
    for (ItemSlotScript* tile : Board()->items)
        if (!tile->isOnTop && tile->VisiblePoint()) covered = tile;
    ASSERT_NE(covered, nullptr) << "the first level has a covered tile that shows";
    StepSeconds(ItemSlotScript::kClickInterval * 2);
    game_->driver.Tap(*covered->VisiblePoint());
    StepSeconds(0.1);
    EXPECT_TRUE(Heard(covered->clickFailClip));
    EXPECT_EQ(covered->iconTableType, ItemTableType::ON_PANEL);

    EXPECT_FALSE(Heard(Page().tray->clearIconClip));
    Pass();
    EXPECT_TRUE(Heard(Page().tray->clearIconClip));
}

TEST_F(ShippedGameTest, NextLevelOnThePassPageReachesTheNextBoardAfterTheLastClearHasPlayed) {
    Launch(540, 1170);  // 9:19.5
    ASSERT_NO_FATAL_FAILURE(PassTheFirstLevelAndGoOn());

    // The reward label tells the level's reward.
    const auto* reward = PagePart("LevelBonus")->GetComponent<Text>();
    ASSERT_GT(Board()->GameLevelBonus, 0.0f);
    EXPECT_NE(reward->GetText().find(ShortestText(Board()->GameLevelBonus)), std::string::npos)
        << reward->GetText();
    EXPECT_TRUE(reward->gameObject()->activeInHierarchy());

    GameObject* passPage = Page().passPage;
    auto outcome = PlayBoard(game_->driver, [this] { return Board(); });
    ASSERT_TRUE(outcome) << outcome.error();
    ASSERT_EQ(*outcome, BoardState::Cleared);
    bool clearingWhenShown = false;
    const Status shown = StepUntil(
        [&] {
            if (!passPage->activeInHierarchy()) return false;
            clearingWhenShown = Page().tray->IsClearing();
            return true;
        },
        "the pass page");
    ASSERT_TRUE(shown) << shown.error();
    EXPECT_FALSE(clearingWhenShown) << "the pass page covered the last triple's burst";
    StepSeconds(1);

    Tap(passPage->GetComponent<PassGamePageScript>()->_ToNextLevelBtn->gameObject());
    ASSERT_NO_FATAL_FAILURE(GoOnTo(3));
    EXPECT_FALSE(passPage->activeInHierarchy());
}

TEST_F(ShippedGameTest, TwoLaunchesDealDifferentPictures) {
    Launch();
    ASSERT_NO_FATAL_FAILURE(PassTheFirstLevelAndGoOn());
    const std::vector<size_t> first = Pictures();

    Launch();  // the same device, the game started again
    ASSERT_TRUE(OpenLevel(2));
    const std::vector<size_t> second = Pictures();
    ASSERT_EQ(first.size(), second.size()) << "the same layout from the server";
    EXPECT_NE(first, second);
}

TEST_F(ShippedGameTest, ASubPageSlidesInOverItsDimmingLayer) {
    Launch();
    const Status home = StepUntil([&] { return LoadingIdle(); }, "the main scene's start");
    ASSERT_TRUE(home) << home.error();
    PageManager* pages = Control()->GetPageManager();
    ASSERT_NE(pages, nullptr);
    ASSERT_NE(game_->engine.services().Find<PageSlides>(), nullptr) << "the start installs the slides";

    // FIXME: the home's own sub-pages (settings, ranking, shop) are not in the main scene yet; a
    // page of the same shape stands in until they are.
    GameObject* page = Control()->HomePage->AddChild("SubPage");
    page->transform()->SetAnchors({0, 0}, {1, 1});
    page->transform()->SetOffsetMin({0, 0});
    page->transform()->SetOffsetMax({0, 0});
    page->AddComponent<Image>();
    page->SetActive(false);

    bool opened = false;
    pages->OpenPage(page, [&] { opened = true; });
    StepSeconds(0.1);
    GameObject* dim = Control()->HomePage->Find(PageDimLayer::kName);
    ASSERT_NE(dim, nullptr) << "a dimming layer beneath the sliding page";
    EXPECT_EQ(dim->GetSiblingIndex() + 1, page->GetSiblingIndex());
    const float alpha = dim->GetComponent<Image>()->color.a;
    EXPECT_GT(alpha, 0.0f);
    EXPECT_LT(alpha, 0.5f);
    EXPECT_GT(page->transform()->worldRect().x, 0.0f) << "still sliding in";
    StepSeconds(0.5);
    EXPECT_TRUE(opened);
    EXPECT_EQ(Control()->HomePage->Find(PageDimLayer::kName), nullptr);
    EXPECT_NEAR(page->transform()->worldRect().x, 0.0f, 0.5f);

    pages->ClosePage(page);
    StepSeconds(0.5);
    EXPECT_FALSE(page->activeSelf());
    EXPECT_EQ(Control()->HomePage->Find(PageDimLayer::kName), nullptr);
}

}  // namespace
}  // namespace ts::test
