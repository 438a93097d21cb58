// Launch to an interactive home page on the local server, for a player who is logged in. The
// server starts once and a player logs in to its ready account through the login form once,
// outside the timed region; each
// iteration is the app's start-up in a fresh headless engine: the client set-up, the client
// systems, the main scene, the splash's requests (languages, app information, the eight tasks)
// and its progress bar, the route to the home panel, until the panel shows the server's cards
// and no loading run holds the screen.
//
// With paced:0 the frames run back to back on the driver's clock: the progress bar's one-second
// steps and the loading screen pass at once, and real time is what the start-up's own work and
// the server's answers cost. With paced:1 the frames run at 60 a second of real time: the time a
// player waits. tasksMs is the time until the last task's answer arrived, frames the frames run.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

#include "app/GameApp.h"
#include "app/GameControl.h"
#include "app/SceneUtils.h"
#include "app/ScriptedPlayer.h"
#include "bench/ClientBench.h"
#include "core/UserUtils.h"
#include "engine/core/Engine.h"
#include "engine/driver/HeadlessScreen.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/widgets/LoopListView.h"
#include "home/HomePageScript.h"
#include "home/HomePanelCtrlSc.h"

namespace {

using namespace ts;
using namespace ts::bench;
using Clock = std::chrono::steady_clock;

HomePageScript* Home() {
    GameControl* control = SceneUtils::GetGameController();
    return control ? control->GetHomePageScript() : nullptr;
}

bool HomeInteractive() {
    GameControl* control = SceneUtils::GetGameController();
    HomePageScript* home = Home();
    if (!home || !home->initOk || control->GetLoadingControl()->OnRunning) return false;
    HomePanelCtrlSc* panel = home->homePanelCtrlSc.Get();
    return panel->gameObject()->activeInHierarchy() && panel->gridLayout->itemCount() > 0;
}

struct Session {
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    std::unique_ptr<HeadlessScreen> screen;
    std::unique_ptr<HeadlessDriver> driver;

    Status Open() {
        auto made = HeadlessScreen::Create(*engine, 1080, 1920, HeadlessDrawing::OnCapture);
        if (!made) return Fail(made.error());
        screen = std::move(*made);
        driver = std::make_unique<HeadlessDriver>(*engine);
        InstallClientSystems(*engine);
        StartGame(*engine);
        return {};
    }
    ~Session() {
        driver.reset();
        screen.reset();
        engine.reset();
    }
};

// The ready account's login record, for the store of every later start.
Result<LoginResultBean> LogInOnce(const LocalServer& local, const GameOptions& options) {
    auto account = local.server->readyAccount();
    if (!account) return Fail(account.error());
    if (Status ready = SetUpClient(options); !ready) return Fail(ready.error());
    Session session;
    if (Status open = session.Open(); !open) return Fail(open.error());
    ScriptedPlayer::Start(*session.engine, std::move(*account));
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (!HomeInteractive() && Clock::now() < deadline) {
        session.driver->Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!HomeInteractive()) return Fail("the ready account's home page did not come");
    auto user = UserUtils::GetLoginInfo();
    if (!user) return Fail("no login record after the login");
    return *user;
}

void BM_LaunchToInteractiveHome(benchmark::State& state) {
    static LocalServer local("home");
    if (!local.server) {
        state.SkipWithError(local.error.c_str());
        return;
    }
    const bool paced = state.range(0) != 0;
    GameOptions options;
    options.settings = local.server->settingsFile();
    static const Result<LoginResultBean> loggedIn = LogInOnce(local, options);
    if (!loggedIn) {
        state.SkipWithError(loggedIn.error().c_str());
        return;
    }

    double frames = 0, tasksMs = 0;
    for (auto _ : state) {
        if (Status ready = SetUpClient(options); !ready) {
            state.SkipWithError(ready.error().c_str());
            break;
        }
        UserUtils::SaveLoginInfo(*loggedIn);  // a returning player, logged in
        auto session = std::make_unique<Session>();
        if (Status open = session->Open(); !open) {
            state.SkipWithError(open.error().c_str());
            break;
        }
        const auto start = Clock::now();
        const auto deadline = start + std::chrono::seconds(30);
        int stepped = 0;
        std::optional<Clock::time_point> tasksDone;
        while (!HomeInteractive() && Clock::now() < deadline) {
            if (paced)
                std::this_thread::sleep_until(
                    start + std::chrono::duration_cast<Clock::duration>(
                                std::chrono::duration<double>(stepped * session->driver->frameSeconds())));
            session->driver->Step();
            ++stepped;
            if (!tasksDone && Home() && Home()->OnTaskCount >= Home()->BatchSize()) tasksDone = Clock::now();
        }
        state.PauseTiming();
        const bool ready = HomeInteractive();
        frames += stepped;
        if (tasksDone) tasksMs += std::chrono::duration<double, std::milli>(*tasksDone - start).count();
        session.reset();
        state.ResumeTiming();
        if (!ready) {
            state.SkipWithError("the home page did not become interactive (30 s passed)");
            break;
        }
    }
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    state.counters["tasksMs"] = benchmark::Counter(tasksMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LaunchToInteractiveHome)
    ->ArgName("paced")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(7);

}  // namespace

BENCHMARK_MAIN();
