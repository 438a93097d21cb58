/*
 * Plays the game without a window, from the login through the requested number of levels, and
 * prints one JSON line per finished level to stdout. RunAutoplay prepares the server, account,
 * client and signal handlers, then gives an engine and a headless screen to Autoplay, whose Run
 * logs in and plays the levels in order. Waiting is done by polling: StepUntil steps the driver
 * until a condition holds, so the game advances only while something here steps it. PlayBoard
 * solves the layout once and taps the planned tiles. The first failure travels up as a Status or
 * Result and ends the run with exit code 1.
 */
#include "app/Autoplay.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/AutoplayServer.h"
#include "app/GameApp.h"
#include "app/GameControl.h"
#include "app/SceneUtils.h"
#include "app/ScriptedPlayer.h"
#include "core/NumberText.h"
#include "engine/core/Engine.h"
#include "engine/driver/HeadlessScreen.h"
#include "engine/graphics/Text.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/HeadlessInput.h"
#include "engine/ui/UISystem.h"
#include "game/GameLevelData.h"
#include "game/ItemTableType.h"
#include "game/PanelScript.h"
#include "game/dialogs/PassGamePageScript.h"
#include "home/HomePageScript.h"
#include "home/HomePanelCtrlSc.h"
#include "levels/Solver.h"
#include "net/ApiCalls.h"
#include "records/wallet.h"
#include "ui/SingleTextDialog.h"

namespace ts {

namespace {

using Clock = std::chrono::steady_clock;

// Raised by the signal handler, which does nothing else, and read by StepUntil. It is not cleared
// again, so once it is set, a wait whose condition does not already hold fails.
std::atomic<bool> g_interrupted{false};

void OnInterrupt(int) {
    g_interrupted = true;
}

// The tile count rules out a panel that exists but has not been filled yet; a board that is still
// moving or locked is not ready either.
bool Ready(const PanelScript* board) {
    return board && board->TileCount() > 0 && board->IsSettled() && !board->isLock;
}

// A missing board counts as over, so that waits for the end of a level finish when the panel goes
// away.
bool Over(const PanelScript* board) {
    return !board || board->state() != BoardState::Playing;
}

class Autoplay {
public:
    Autoplay(Engine& engine, HeadlessScreen& screen, const GameOptions& options, PlayerAccount account)
        : engine_(engine),
          screen_(screen),
          driver_(engine),
          options_(options),
          account_(std::move(account)) {}

    Status Run() {
        InstallClientSystems(engine_);
        StartGame(engine_);
        if (Status in = LogIn(); !in) return in;
        // Levels count from 1, so options_.levels = 3 plays 1, 2 and 3, and 0 tests the login
        // alone.
        for (int level = 1; level <= options_.levels; ++level)
            if (Status played = PlayLevel(level); !played)
                return Fail("level " + std::to_string(level) + ": " + played.error());
        return {};
    }

private:
    // The ts:: prefix is needed: this member hides the free function of the same name, and an
    // unqualified call would look for it here.
    Status StepUntil(const std::function<bool()>& done, double seconds, const std::string& what) {
        return ts::StepUntil(driver_, done, seconds, what);
    }

    // Makes a callback request look synchronous by stepping the driver until the answer arrives,
    // for at most 20 seconds. A timeout and a refusal both come back as a failure that names the
    // path.
    template <typename T, typename Req>
    Result<T> Call(std::string_view path, const Req& request, std::optional<std::string> token) {
        // Filled on failure as well as on success, so has_value() means "answered" and `failed`
        // tells the two apart.
        std::optional<std::pair<std::string, T>> answer;
        bool failed = false;
        PostCallback<T> callback = [&](bool isOk, std::string msg, T result) {
            failed = !isOk;
            answer.emplace(std::move(msg), std::move(result));
        };
        if (token)
            Api::Post<T>(path, request, std::move(token), std::move(callback));
        else
            Api::Post<T>(path, request, std::move(callback));
        if (Status s = StepUntil([&] { return answer.has_value(); }, 20, std::string(path) + " answering");
            !s)
            return Fail(s.error());
        if (failed) return Fail(std::string(path) + ": " + answer->first);
        return std::move(answer->second);
    }

    GameControl* Controller() const { return SceneUtils::GetGameController(); }

    // A missing controller or loading control counts as still busy, so the wait goes on until both
    // exist and no loading runs.
    Status WaitForIdleLoading(const std::string& what) {
        return StepUntil(
            [this] {
                GameControl* control = Controller();
                LoadingControl* loading = control ? control->GetLoadingControl() : nullptr;
                return loading && !loading->OnRunning;
            },
            30, what);
    }

    // The player's way in: the splash's Log In button, the login form typed into, the home page.
    Status LogIn() {
        ScriptedPlayer::Start(engine_, account_);
        // A player that has disappeared ends this wait as well; the check after it then tells a
        // finished login from a failed or vanished one.
        if (Status in = StepUntil(
                [this] {
                    const ScriptedPlayer* player = ScriptedPlayer::Of(engine_);
                    return !player || player->finished();
                },
                4.0 * ScriptedPlayer::kStepSeconds, "the login through the form");
            !in)
            return in;
        const ScriptedPlayer* player = ScriptedPlayer::Of(engine_);
        if (!player || player->failed())
            return Fail(player ? player->error() : "the scripted login went away");
        return WaitForHome("the home page after the login");
    }

    // Null until the home page reports initOk, so callers never get the panel of a half-built
    // page.
    HomePanelCtrlSc* HomePanel() const {
        GameControl* control = Controller();
        HomePageScript* home = control ? control->GetHomePageScript() : nullptr;
        return home && home->initOk ? home->homePanelCtrlSc.Get() : nullptr;
    }

    // The home panel shown with the day's level list, no loading run holding the screen, and the
    // entry pop-ups (notices, daily bonus) closed with the back key as a player would.
    Status WaitForHome(const std::string& what) {
        if (Status home = StepUntil(
                [this] {
                    HomePanelCtrlSc* panel = HomePanel();
                    LoadingControl* loading = Controller() ? Controller()->GetLoadingControl() : nullptr;
                    return panel && panel->gameObject()->activeInHierarchy() && panel->_gameLevelInfo &&
                           loading && !loading->OnRunning;
                },
                30, what);
            !home)
            return home;
        // The pop-ups may open a moment after the panel shows, hence a second of stepping before
        // looking. Up to five are closed, one back key each; a dialog still open after that is not
        // treated as a failure.
        driver_.StepSeconds(1);
        for (int i = 0; i < 5 && DialogOpen(); ++i) {
            driver_.PressKey(Key::Escape);
            driver_.StepSeconds(1);
        }
        return {};
    }

    // Asks the server anew on each call, so the figures printed for a level do not depend on what
    // the client displays.
    Result<Decimal> Balance(int level) {
        DiamondBalanceReq request;
        request.LevelNum = level;
        auto balance = Call<DiamondBalanceResultBean>(Api::GetDiamondBalance, request, std::nullopt);
        if (!balance) return Fail(balance.error());
        return balance->Balance;
    }

    // Looked up by tag on each call instead of being kept, because the panel can come and go
    // between steps.
    PanelScript* Board() const {
        GameObject* panel = engine_.FindWithTag("IconPanel");
        return panel ? panel->GetComponent<PanelScript>() : nullptr;
    }

    bool BoardReady() const { return Ready(Board()); }

    // Looks only at the canvas's direct children and their own active flag; without the canvas no
    // dialog is open.
    bool DialogOpen() const {
        const GameObject* dialogs = engine_.FindWithTag("DialogCanvas");
        if (!dialogs) return false;
        for (size_t i = 0; i < dialogs->childCount(); ++i)
            if (dialogs->GetChild(i)->activeSelf()) return true;
        return false;
    }

    // The message of the open one-button dialog, or a description.
    std::string DialogText() const {
        if (const GameObject* dialogs = engine_.FindWithTag("DialogCanvas"))
            if (auto* dialog = dialogs->GetComponentInChildren<SingleTextDialog>())
                if (const Text* content = dialog->contentText.Get()) return "\"" + content->text + "\"";
        return "a dialog opened instead of the board";
    }

    // The reward the server granted for the pass, as the pass page shows it; the first level,
    // which has no pass page, pays what its level information said.
    std::string RewardOfPass() const {
        // The result goes into the JSON line without quotes, so an unknown reward must be the word
        // null: a missing board gives it, and so does a negative GameLevelBonus such as -1 when no
        // pass page is shown.
        const PanelScript* board = Board();
        if (!board) return "null";
        if (const GameObject* page = board->gamePassPage.Get(); page && page->activeInHierarchy())
            if (const auto* pass = page->GetComponent<PassGamePageScript>())
                return pass->data.RewardAmount.ToString();
        return board->GameLevelBonus < 0 ? "null" : ShortestText(board->GameLevelBonus);
    }

    // No board counts as an outcome, so the wait ends if the game page has already been left.
    bool OutcomeShown() const {
        const PanelScript* board = Board();
        if (!board) return true;
        const auto shown = [](const Ref<GameObject>& page) { return page && page->activeInHierarchy(); };
        return shown(board->gamePassPage) || shown(board->gameOverPanel) || DialogOpen();
    }

    // With a directory set, level 3 and "home" give level-3-home.png in it. A picture that cannot
    // be saved is reported on stderr and does not stop the run.
    void Screenshot(int level, std::string_view what) {
        if (options_.screenshots.empty()) return;
        const auto file =
            options_.screenshots / ("level-" + std::to_string(level) + "-" + std::string(what) + ".png");
        if (Status saved = screen_.SaveScreenshot(file); !saved)
            std::fprintf(stderr, "autoplay: %s\n", saved.error().c_str());
    }

    // Plays one level between two balance readings, from the home page to the outcome's page and,
    // unless it is the last level, home again. It expects the home page to be showing, which
    // WaitForHome ensures after the login and after each earlier level.
    Status PlayLevel(int level) {
        auto before = Balance(0);
        if (!before) return Fail(before.error());
        if (Status idle = WaitForIdleLoading("the loading screen's end"); !idle) return idle;
        Screenshot(level, "home");
        // The level starts from the home page, as its card or start button starts it.
        HomePanelCtrlSc* panel = HomePanel();
        if (!panel) return Fail("the home page is not shown");
        panel->StartGameNow(level);
        // A level the server refuses (already passed, too little credit) says why in a dialog.
        if (Status built = StepUntil([this] { return BoardReady() || DialogOpen(); }, 30,
                                     "the board's building from the server's layout");
            !built)
            return built;
        // The wait ends on either condition, but the board decides: a ready board with a dialog
        // over it still counts as started.
        if (!BoardReady()) return Fail("the level did not start: " + DialogText());
        if (Status idle = WaitForIdleLoading("the game page's opening"); !idle) return idle;
        Screenshot(level, "board");

        auto outcome = PlayBoard(driver_, [this] { return Board(); });
        if (!outcome) return Fail(outcome.error());
        // Everything but Cleared is reported as lost, including a board that vanished, for which
        // PlayBoard returns Lost.
        const bool passed = *outcome == BoardState::Cleared;
        // The board reports the outcome to the server; its answer opens the pass page, the
        // first level's tips dialog or the game-over panel.
        if (Status shown = StepUntil([this] { return OutcomeShown(); }, 30, "the outcome's page"); !shown)
            return shown;
        driver_.StepSeconds(1);  // its opening animation
        Screenshot(level, passed ? "passed" : "lost");

        auto after = Balance(0);
        if (!after) return Fail(after.error());
        // A lost level is reported as 0 without consulting the page, since RewardOfPass could
        // otherwise return the level's announced bonus.
        const std::string reward = passed ? RewardOfPass() : "0";
        std::printf(
            "{\"level\": %d, \"outcome\": \"%s\", \"reward\": %s, \"balanceBefore\": %s, \"balanceAfter\": "
            "%s}\n",
            level, passed ? "passed" : "lost", reward.c_str(), before->ToString().c_str(),
            after->ToString().c_str());
        // Stdout is block-buffered when it goes to a pipe or file; flushing lets a reader see each
        // level as it ends.
        std::fflush(stdout);

        // After the last level the game stays on the outcome's page, as no further level needs the
        // home page.
        if (level < options_.levels) {
            // Back home as the player goes: the back key closes the dialogs (the pass tips
            // dialog takes the player home itself).
            for (int i = 0; i < 3 && DialogOpen(); ++i) {
                driver_.PressKey(Key::Escape);
                driver_.StepSeconds(1);
            }
            if (Status idle = WaitForIdleLoading("the loading screen's end"); !idle) return idle;
            // The wait just above succeeds only with a controller present and nothing steps in
            // between, so `control` is not null. The route home is taken only while the game page
            // is active, because closing a dialog may already have led there.
            if (GameControl* control = Controller();
                control->GamePage && control->GamePage->activeInHierarchy())
                control->RouterHomePageFromGame("");
            if (Status home = WaitForHome("the way home"); !home) return home;
        }
        return {};
    }

    Engine& engine_;
    HeadlessScreen& screen_;
    HeadlessDriver driver_;
    // A reference to the options in RunAutoplay, which must outlive this object, as must the
    // engine and the screen.
    const GameOptions& options_;
    PlayerAccount account_;
};

}  // namespace

// The condition is tested before the interrupt flag and the deadline, so one that already holds
// succeeds even then. It runs once per step and should be cheap and free of side effects. The
// limit is wall-clock time, not game time, and is cut to whole seconds in the message: 1.5 is
// reported as 1 s.
Status StepUntil(HeadlessDriver& driver, const std::function<bool()>& done, double seconds,
                 const std::string& what) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (g_interrupted) return Fail("interrupted");
        if (Clock::now() > deadline)
            return Fail(what + " did not happen within " + std::to_string(int(seconds)) + " s");
        driver.Step();
        // A short pause between steps keeps the loop from taking a whole processor core while it
        // waits.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return {};
}

// Takes a function instead of a pointer because the panel may disappear between steps; each check
// fetches it afresh. Returns how the level ended, or a failure when the plan cannot be made or
// carried out.
Result<BoardState> PlayBoard(HeadlessDriver& driver, const std::function<PanelScript*()>& board) {
    if (Status ready = StepUntil(
            driver, [&] { return Ready(board()); }, 30, "the board's building");
        !ready)
        return Fail(ready.error());
    // The plan is made once, from the layout the level was built from, and its tile indices are
    // used directly with TileAt. It holds only while the tiles are taken in the planned order, so
    // a tile that will not go ends the run instead of being skipped.
    const levels::SolveResult plan = levels::Solve(ToLayout(board()->CurGameLevelData));
    if (plan.status != levels::SolveStatus::Solved) return Fail("the solver found no winning sequence");
    for (levels::TileIndex index : plan.taps) {
        const auto onBoard = [&] {
            const ItemSlotScript* tile = board() ? board()->TileAt(index) : nullptr;
            return tile && tile->iconTableType == ItemTableType::ON_PANEL;
        };
        // Over comes first because it is true for a missing board; the second half may therefore
        // use board() without a null check. A level that ends early also stops the wait.
        const auto tappable = [&] {
            return Over(board()) || (Ready(board()) && board()->TileAt(index)->isOnTop);
        };
        if (!onBoard()) return Fail("tile " + std::to_string(index) + " of the plan is not on the board");
        // A tap can fall between the board's settling and the next covering pass, or within the
        // tiles' click interval: then it is taken again.
        for (int attempt = 1; onBoard() && !Over(board()); ++attempt) {
            // Attempts 1 to 3 each tap once; a tile still on the board when attempt 4 begins is a
            // failure.
            if (attempt > 3)
                return Fail("three taps at tile " + std::to_string(index) + " did not take it off the board");
            if (Status settled =
                    StepUntil(driver, tappable, 20, "tile " + std::to_string(index) + " coming to the top");
                !settled)
                return Fail(settled.error());
            // The wait may have ended because the level did, in which case there may be no board
            // left to tap.
            if (Over(board())) break;
            // Twice the click interval separates this tap from the previous one, so that the
            // tile's click limit does not swallow it.
            driver.StepSeconds(ItemSlotScript::kClickInterval * 2);
            // The tap goes to a part of the tile that shows, because a tile can be on the board
            // with no visible point to hit.
            const std::optional<Vector2> point = board()->TileAt(index)->VisiblePoint();
            if (!point) return Fail("no part of tile " + std::to_string(index) + " shows on the screen");
            // The wait after the tap lasts at most a second and its result is ignored: the loop
            // condition checks the same state and decides whether to tap again.
            driver.Tap(*point);
            (void)StepUntil(
                driver, [&] { return !onBoard() || Over(board()); }, 1, "");
        }
    }
    // Once the last tile has been tapped, the board may need some steps to settle its state, so
    // the end is waited for and not assumed.
    if (Status over = StepUntil(
            driver, [&] { return Over(board()); }, 20, "the level's end");
        !over)
        return Fail(over.error());
    return board() ? board()->state() : BoardState::Lost;
}

int RunAutoplay(const GameOptions& given) {
    // A copy, because the settings path of a server started here is filled in below.
    GameOptions options = given;
    ::setenv("TILESTACK_AUDIO", "silent", 0);  // nobody listens to a headless run
    // Declared outside the engine's block so that the local server outlives the game talking to
    // it; it is destroyed when this function returns.
    std::optional<AutoplayServer> server;
    // A local server is started only when the caller named neither a server nor a settings file.
    if (options.server.empty() && !options.settings) {
        auto started = AutoplayServer::Start();
        if (!started) {
            std::fprintf(stderr, "autoplay: the local server did not start: %s\n", started.error().c_str());
            return 1;
        }
        server.emplace(std::move(*started));
        options.settings = server->settingsFile();
        std::fprintf(stderr, "local server: %s\n", server->url().c_str());
    }
    // The account it logs in to: the one named, else the ready account of the server it started.
    auto account =
        !options.account.empty() ? ReadPlayerAccount(options.account, options.passwordFile)
        : server
            ? server->readyAccount()
            : Result<PlayerAccount>(Fail("a server it did not start needs --account and --password-file"));
    if (!account) {
        std::fprintf(stderr, "autoplay: %s\n", account.error().c_str());
        return 1;
    }
    // Comes after the server's start, since the options must already hold its settings file.
    if (Status ready = SetUpClient(options); !ready) {
        std::fprintf(stderr, "autoplay: %s\n", ready.error().c_str());
        return 1;
    }
    // Made before the game starts, so an unusable path ends the run at once and not in the middle
    // of a level. A directory that already exists is no error.
    if (!options.screenshots.empty()) {
        std::error_code error;
        std::filesystem::create_directories(options.screenshots, error);
        if (error) {
            std::fprintf(stderr, "autoplay: cannot make %s: %s\n", options.screenshots.string().c_str(),
                         error.message().c_str());
            return 1;
        }
    }
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);

    int exitCode = 0;
    {
        // The block destroys the player, the screen and the engine, in that order, while the
        // signal handlers are still in place and the local server still exists.
        Engine engine;
        auto screen =
            HeadlessScreen::Create(engine, options.app.width, options.app.height, HeadlessDrawing::OnCapture);
        if (!screen) {
            std::fprintf(stderr, "autoplay: %s\n", screen.error().c_str());
            return 1;
        }
        Autoplay play(engine, **screen, options, std::move(*account));
        if (Status played = play.Run(); !played) {
            std::fprintf(stderr, "autoplay: %s\n", played.error().c_str());
            exitCode = 1;
        }
    }
    // With the game torn down nothing polls the flag any more, so the signals get their default
    // effect back.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    return exitCode;
}

}  // namespace ts
