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

#include "app/AutoplayServer.h"
#include "app/GameApp.h"
#include "app/GameControl.h"
#include "app/SceneUtils.h"
#include "core/UserUtils.h"
#include "engine/core/Engine.h"
#include "engine/driver/HeadlessScreen.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/ui/HeadlessInput.h"
#include "game/GameLevelData.h"
#include "game/PanelScript.h"
#include "levels/Solver.h"
#include "net/ApiCalls.h"
#include "records/account.h"
#include "records/wallet.h"

namespace ts {

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<bool> g_interrupted{false};

void OnInterrupt(int) {
    g_interrupted = true;
}

class Autoplay {
public:
    Autoplay(Engine& engine, HeadlessScreen& screen, const GameOptions& options)
        : engine_(engine), screen_(screen), driver_(engine), options_(options) {}

    Status Run() {
        InstallClientSystems(engine_);
        StartGame(engine_);
        if (Status in = LogIn(); !in) return in;
        for (int level = 1; level <= options_.levels; ++level)
            if (Status played = PlayLevel(level); !played)
                return Fail("level " + std::to_string(level) + ": " + played.error());
        return {};
    }

private:
    // Runs frames until `done` holds, for at most `seconds` of real time (network answers arrive
    // in real time; the game's clock is the driver's).
    Status StepUntil(const std::function<bool()>& done, double seconds, const std::string& what) {
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (g_interrupted) return Fail("interrupted");
            if (Clock::now() > deadline)
                return Fail(what + " did not happen within " + std::to_string(int(seconds)) + " s");
            driver_.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return {};
    }

    template <typename T, typename Req>
    Result<T> Call(std::string_view path, const Req& request, std::optional<std::string> token) {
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

    Status WaitForIdleLoading(const std::string& what) {
        return StepUntil(
            [this] {
                GameControl* control = Controller();
                LoadingControl* loading = control ? control->GetLoadingControl() : nullptr;
                return loading && !loading->OnRunning;
            },
            30, what);
    }

    Status LogIn() {
        if (Status ready = WaitForIdleLoading("the main scene's start"); !ready) return ready;
        LoginReq request;
        request.Account = std::string(kDemoAccount);
        request.Password = std::string(kDemoPassword);
        request.AccountType = "Email";
        auto user = Call<LoginResultBean>(Api::Login, request, std::string());
        if (!user) return Fail("the demo account's login failed: " + user.error());
        UserUtils::SaveLoginInfo(*user);
        return {};
    }

    Result<Decimal> Balance(int level) {
        DiamondBalanceReq request;
        request.LevelNum = level;
        auto balance = Call<DiamondBalanceResultBean>(Api::GetDiamondBalance, request, std::nullopt);
        if (!balance) return Fail(balance.error());
        return balance->Balance;
    }

    PanelScript* Board() const {
        GameObject* panel = engine_.FindWithTag("IconPanel");
        return panel ? panel->GetComponent<PanelScript>() : nullptr;
    }

    bool BoardReady() const {
        const PanelScript* board = Board();
        return board && board->TileCount() > 0 && board->IsSettled() && !board->isLock;
    }

    void Screenshot(int level, std::string_view what) {
        if (options_.screenshots.empty()) return;
        const auto file =
            options_.screenshots / ("level-" + std::to_string(level) + "-" + std::string(what) + ".png");
        if (Status saved = screen_.SaveScreenshot(file); !saved)
            std::fprintf(stderr, "autoplay: %s\n", saved.error().c_str());
    }

    Status PlayLevel(int level) {
        auto before = Balance(0);
        if (!before) return Fail(before.error());
        if (Status idle = WaitForIdleLoading("the loading screen's end"); !idle) return idle;
        Controller()->RouterGamePage(level);
        if (Status built = StepUntil([this] { return BoardReady(); }, 30,
                                     "the board's building from the server's layout");
            !built)
            return built;
        if (Status idle = WaitForIdleLoading("the game page's opening"); !idle) return idle;
        Screenshot(level, "board");

        PanelScript* board = Board();
        const levels::SolveResult plan = levels::Solve(ToLayout(board->CurGameLevelData));
        if (plan.status != levels::SolveStatus::Solved) return Fail("the solver found no winning sequence");
        for (levels::TileIndex index : plan.taps) {
            if (Status settled =
                    StepUntil([this] { return BoardReady() || Board()->state() != BoardState::Playing; }, 20,
                              "the board's settling");
                !settled)
                return settled;
            board = Board();
            if (board->state() != BoardState::Playing) break;
            ItemSlotScript* tile = board->TileAt(index);
            if (!tile) return Fail("tile " + std::to_string(index) + " of the plan is not on the board");
            // Taps closer together than the tiles' click interval are ignored: let it pass.
            driver_.StepSeconds(0.25);
            driver_.Tap(CentreOf(*tile->gameObject()));
            if (Status left = StepUntil([&] { return Board()->TileAt(index) == nullptr; }, 10,
                                        "tile " + std::to_string(index) + " leaving the board");
                !left)
                return left;
        }
        if (Status over =
                StepUntil([this] { return Board()->state() != BoardState::Playing; }, 20, "the level's end");
            !over)
            return over;
        const bool passed = Board()->state() == BoardState::Cleared;
        driver_.StepSeconds(3);  // the pass page or the game-over panel opens
        Screenshot(level, passed ? "passed" : "lost");

        auto after = Balance(0);
        if (!after) return Fail(after.error());
        auto reward = *after - *before;
        std::printf(
            "{\"level\": %d, \"outcome\": \"%s\", \"reward\": %s, \"balanceBefore\": %s, \"balanceAfter\": "
            "%s}\n",
            level, passed ? "passed" : "lost", reward ? reward->ToString().c_str() : "null",
            before->ToString().c_str(), after->ToString().c_str());
        std::fflush(stdout);

        if (level < options_.levels) {
            if (Status idle = WaitForIdleLoading("the loading screen's end"); !idle) return idle;
            Controller()->RouterHomePageFromGame("");
            if (Status home = WaitForIdleLoading("the way home"); !home) return home;
        }
        return {};
    }

    Engine& engine_;
    HeadlessScreen& screen_;
    HeadlessDriver driver_;
    const GameOptions& options_;
};

}  // namespace

int RunAutoplay(const GameOptions& given) {
    GameOptions options = given;
    ::setenv("TILESTACK_AUDIO", "silent", 0);  // nobody listens to a headless run
    std::optional<AutoplayServer> server;
    if (options.server.empty() && !options.settings) {
        auto started = AutoplayServer::Start();
        if (!started) {
            std::fprintf(stderr, "autoplay: the local server did not start: %s\n", started.error().c_str());
            return 1;
        }
        server.emplace(std::move(*started));
        options.settings = server->settingsFile();
        std::printf("local server: %s\n", server->url().c_str());
    }
    if (Status ready = SetUpClient(options); !ready) {
        std::fprintf(stderr, "autoplay: %s\n", ready.error().c_str());
        return 1;
    }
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
        Engine engine;
        auto screen =
            HeadlessScreen::Create(engine, options.app.width, options.app.height, HeadlessDrawing::OnCapture);
        if (!screen) {
            std::fprintf(stderr, "autoplay: %s\n", screen.error().c_str());
            return 1;
        }
        Autoplay play(engine, **screen, options);
        if (Status played = play.Run(); !played) {
            std::fprintf(stderr, "autoplay: %s\n", played.error().c_str());
            exitCode = 1;
        }
    }
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    return exitCode;
}

}  // namespace ts
