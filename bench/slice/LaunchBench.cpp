// Launch to an interactive game page on the local server. The server starts once, outside the
// timed region (scripts/local-server.sh, a fresh database of its own). Each iteration is the
// app's start-up in a fresh headless engine, logged out: the client set-up, the client systems,
// the main scene, a scripted player's login to the server's ready account through the login form
// (the splash's Log In button, the typing, the button; each step after a look of half a second of
// game time), the home page's entry pop-ups closed and level 1 started there, the board built from
// the server's layout, until its fly-in has finished and it takes taps: the autoplay's readiness
// check, once the tiles have been seen moving (in the frame that creates them, before their
// fly-in starts, that check already holds).
//
// With paced:0 the frames run back to back on the driver's clock: what waits on the game's clock
// (the loading screen, the fly-in) passes at once, and real time is what the client's work and
// the server's answers cost. With paced:1 the frames run at 60 a second of real time, as a
// display would pace them: the time a player waits. The frames counter says how many frames ran,
// boardFrames how many of them came after the board's tiles were there.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/AutoplayServer.h"
#include "app/GameApp.h"
#include "app/ScriptedPlayer.h"
#include "bench/ClientBench.h"
#include "core/UserUtils.h"
#include "engine/core/Engine.h"
#include "engine/driver/HeadlessScreen.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/scene/GameObject.h"
#include "game/PanelScript.h"

namespace {

using namespace ts;
using namespace ts::bench;
using Clock = std::chrono::steady_clock;

constexpr int kLevel = 1;  // never passed here, so every iteration may open it again

bool DialogOpen(Engine& engine) {
    const GameObject* dialogs = engine.FindWithTag("DialogCanvas");
    if (!dialogs) return false;
    for (size_t i = 0; i < dialogs->childCount(); ++i)
        if (dialogs->GetChild(i)->activeSelf()) return true;
    return false;
}

void BM_LaunchToInteractiveBoard(benchmark::State& state) {
    static LocalServer local("slice");
    if (!local.server) {
        state.SkipWithError(local.error.c_str());
        return;
    }
    const bool paced = state.range(0) != 0;
    GameOptions options;
    options.settings = local.server->settingsFile();
    const auto account = local.server->readyAccount();
    if (!account) {
        state.SkipWithError(account.error().c_str());
        return;
    }

    double frames = 0, boardFrames = 0, tiles = 0;
    for (auto _ : state) {
        if (Status ready = SetUpClient(options); !ready) {
            state.SkipWithError(ready.error().c_str());
            break;
        }
        // A logged-out start each time: the player logs in through the form.
        UserUtils::ClearLoginInfo(false);
        auto engine = std::make_unique<Engine>();
        auto screen = HeadlessScreen::Create(*engine, 1080, 1920, HeadlessDrawing::OnCapture);
        if (!screen) {
            state.SkipWithError(screen.error().c_str());
            break;
        }
        auto driver = std::make_unique<HeadlessDriver>(*engine);
        InstallClientSystems(*engine);
        StartGame(*engine);
        ScriptedPlayer::Start(*engine, *account, kLevel);
        const auto start = Clock::now();
        const auto deadline = start + std::chrono::seconds(60);
        int stepped = 0, boardAt = 0;
        bool flewIn = false;  // the board's tiles have been seen moving
        const auto interactive = [&] {
            PanelScript* board = Board(*engine);
            if (board && board->TileCount() > 0 && !board->IsSettled()) flewIn = true;
            return flewIn && Ready(board);
        };
        // The player closes the home page's entry pop-ups itself; a dialog after that is a refusal.
        const auto stuck = [&] {
            const ScriptedPlayer* player = ScriptedPlayer::Of(*engine);
            return !player || player->failed() || (player->finished() && DialogOpen(*engine));
        };
        while (!interactive() && !stuck() && Clock::now() < deadline) {
            if (paced)
                std::this_thread::sleep_until(
                    start + std::chrono::duration_cast<Clock::duration>(
                                std::chrono::duration<double>(stepped * driver->frameSeconds())));
            driver->Step();
            ++stepped;
            if (!boardAt && Board(*engine) && Board(*engine)->TileCount() > 0) boardAt = stepped;
        }
        state.PauseTiming();
        frames += stepped;
        boardFrames += stepped - boardAt;
        const bool ready = flewIn && Ready(Board(*engine));
        if (ready) tiles = double(Board(*engine)->TileCount());
        driver.reset();
        screen->reset();
        engine.reset();
        state.ResumeTiming();
        if (!ready) {
            state.SkipWithError(
                "the board did not become interactive (a dialog, the login failed, or 60 s passed)");
            break;
        }
    }
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    state.counters["boardFrames"] = benchmark::Counter(boardFrames, benchmark::Counter::kAvgIterations);
    state.counters["tiles"] = tiles;
}
BENCHMARK(BM_LaunchToInteractiveBoard)
    ->ArgName("paced")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(7);

}  // namespace

BENCHMARK_MAIN();
