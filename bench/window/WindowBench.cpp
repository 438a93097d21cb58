// The shipped game in a real window (needs a display: xvfb-run -a): the client set-up, the main
// scene and, for the game page, level 1 of the local server's ready account (the server started
// once, outside the timed region, on a fresh database of its own), reached by a scripted player
// who logs in through the login form and starts the level on the home page, driven by
// WindowDriver as the game runs it.
//
//   BM_StillScreen/page:0   the main scene after its start-up has settled
//   BM_StillScreen/page:1   the game page after the board's fly-in
//       For three seconds of wall time nothing happens; cpuPerSecond is the process's CPU time
//       (user + system, every thread) per second of that wall time, framesDrawn how many frames
//       were drawn and presented in it. skip:0 draws every frame as the loop did before unchanged
//       frames were skipped (paced at 60 a second), skip:1 is the game as it ships.
//   BM_FlyInFrames          the frame times of level 1's fly-in in the window, unpaced (no vsync,
//       no frame cap): p50 and p95 over the frames from the tiles' appearance until the board
//       settles, each frame's update, drawing and present.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AutoplayServer.h"
#include "app/GameApp.h"
#include "app/ScriptedPlayer.h"
#include "bench/ClientBench.h"
#include "engine/core/Engine.h"
#include "engine/driver/WindowDriver.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "game/PanelScript.h"

namespace {

using namespace ts;
using namespace ts::bench;
using Clock = std::chrono::steady_clock;

constexpr int kLevel = 1;  // never passed here, so every run may open it again
constexpr int kWindowWidth = 540, kWindowHeight = 960;

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The game in a window: started, optionally routed to level 1.
struct WindowGame {
    std::unique_ptr<Engine> engine;
    std::unique_ptr<WindowDriver> window;
    std::string error;

    WindowGame(const LocalServer& local, bool playLevel, VSync vsync) {
        GameOptions options;
        options.settings = local.server->settingsFile();
        if (Status ready = SetUpClient(options); !ready) {
            error = ready.error();
            return;
        }
        engine = std::make_unique<Engine>();
        auto created = WindowDriver::Create(*engine, {kWindowWidth, kWindowHeight, "Tilestack bench", vsync});
        if (!created) {
            error = "no window: " + created.error();
            return;
        }
        window = std::move(*created);
        InstallClientSystems(*engine);
        StartGame(*engine);
        if (playLevel) {
            auto account = local.server->readyAccount();
            if (!account) {
                error = account.error();
                return;
            }
            ScriptedPlayer::Start(*engine, std::move(*account), kLevel);
        }
    }
    ~WindowGame() {
        window.reset();
        engine.reset();
    }

    // Runs frames until `done` or the time limit.
    template <typename Done>
    bool RunUntil(Done done, std::chrono::seconds limit) {
        const auto deadline = Clock::now() + limit;
        while (!done()) {
            if (Clock::now() > deadline || !window->RunFrame()) return false;
        }
        return true;
    }
    void RunFor(std::chrono::milliseconds span) {
        const auto until = Clock::now() + span;
        while (Clock::now() < until && window->RunFrame()) {
        }
    }
};

LocalServer* Local(benchmark::State& state) {
    static LocalServer local("window");
    if (!local.server) {
        state.SkipWithError(local.error.c_str());
        return nullptr;
    }
    return &local;
}

void BM_StillScreen(benchmark::State& state) {
    LocalServer* local = Local(state);
    if (!local) return;
    const bool gamePage = state.range(0) != 0;
    const bool skip = state.range(1) != 0;
    double cpuPerSecond = 0, drawn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        WindowGame game(*local, gamePage, VSync::On);
        if (!game.error.empty()) {
            state.SkipWithError(game.error.c_str());
            break;
        }
        RenderSystem* render = RenderSystem::Of(*game.engine);
        render->SetSkipUnchangedFrames(skip);
        if (gamePage &&
            !game.RunUntil([&] { return Ready(Board(*game.engine)); }, std::chrono::seconds(60))) {
            state.SkipWithError("the board did not become interactive in 60 s");
            break;
        }
        game.RunFor(std::chrono::seconds(gamePage ? 1 : 4));  // the start-up's last answers and fades
        state.ResumeTiming();
        const int drawnBefore = render->framesDrawn();
        const double cpuBefore = CpuSeconds();
        const auto wallBefore = Clock::now();
        game.RunFor(std::chrono::seconds(3));
        const double wall = std::chrono::duration<double>(Clock::now() - wallBefore).count();
        cpuPerSecond = (CpuSeconds() - cpuBefore) / wall;
        drawn = render->framesDrawn() - drawnBefore;
    }
    state.counters["cpuPerSecond"] = cpuPerSecond;
    state.counters["framesDrawn"] = drawn;
}
BENCHMARK(BM_StillScreen)
    ->ArgNames({"page", "skip"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

void BM_FlyInFrames(benchmark::State& state) {
    LocalServer* local = Local(state);
    if (!local) return;
    std::vector<double> frames;
    for (auto _ : state) {
        state.PauseTiming();
        WindowGame game(*local, true, VSync::Off);
        if (!game.error.empty()) {
            state.SkipWithError(game.error.c_str());
            break;
        }
        game.engine->time().SetTargetFrameRate(0);  // unpaced: each frame's own cost
        if (!game.RunUntil([&] { return Board(*game.engine) && Board(*game.engine)->TileCount() > 0; },
                           std::chrono::seconds(60))) {
            state.SkipWithError("no board in 60 s");
            break;
        }
        state.ResumeTiming();
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (!Ready(Board(*game.engine)) && Clock::now() < deadline) {
            const auto start = Clock::now();
            if (!game.window->RunFrame()) break;
            frames.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
    }
    if (frames.empty()) return;
    std::sort(frames.begin(), frames.end());
    const auto at = [&](double q) {
        return frames[std::min(frames.size() - 1, size_t(q * double(frames.size())))];
    };
    state.counters["frames"] = double(frames.size());
    state.counters["p50ms"] = at(0.50);
    state.counters["p95ms"] = at(0.95);
    state.counters["maxms"] = frames.back();
}
BENCHMARK(BM_FlyInFrames)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
