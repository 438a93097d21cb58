// Frame cost of the game page on the 294-tile sample 90020 in the headless engine, without
// drawing: the two frames that build the board (294 tiles created, then started), one frame of
// the fly-in (294 tiles moving, then the covering pass and colour fades), and the frame of a tap
// (event system raycast over the tiles, the tap handler, the partial covering pass, the flight's
// start).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/ui/HeadlessInput.h"
#include "game/BoardSimulation.h"
#include "game/GameLevelData.h"
#include "game/ItemSlotScript.h"
#include "game/PanelScript.h"
#include "game/SellPanelScript.h"
#include "levels/SampleLevels.h"

namespace {

using namespace ts;

// The build tree's assets: this executable lives in build/bench/game.
const bool kAssetsFound = [] {
    const auto build =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path().parent_path();
    setenv("TILESTACK_ASSETS_DIR", (build / "assets" / "StreamingAssets").c_str(), 0);
    return true;
}();

std::unique_ptr<BoardSimulation> NewBoard() {
    static const GameLevelDataBean layout =
        *ReadBoardLayout(levels::SampleLevelText(levels::kLargeSampleKey));
    BoardSimulationOptions options;
    options.boardWidth = 1000;
    return std::move(BoardSimulation::Create(layout, options)).value();
}

void BM_BuildFrames(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto sim = NewBoard();
        state.ResumeTiming();
        sim->driver().Step(2);
        state.PauseTiming();
        sim.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = 2;
}
BENCHMARK(BM_BuildFrames)->Unit(benchmark::kMicrosecond);

void BM_FlyInFrame(benchmark::State& state) {
    std::unique_ptr<BoardSimulation> sim;
    for (auto _ : state) {
        if (!sim || (sim->engine().IsIdle() && sim->page().board->IsSettled())) {
            state.PauseTiming();
            sim = NewBoard();
            sim->driver().Step(2);
            state.ResumeTiming();
        }
        sim->driver().Step();
    }
    state.counters["tiles"] = double(sim->page().board->items.size());
}
BENCHMARK(BM_FlyInFrame)->Unit(benchmark::kMicrosecond);

void BM_TapFrame(benchmark::State& state) {
    std::unique_ptr<BoardSimulation> sim;
    for (auto _ : state) {
        state.PauseTiming();
        // An uncovered board tile and a point where it shows; a fresh board when the play ends.
        std::optional<Vector2> point;
        for (int attempt = 0; attempt < 2 && !point; ++attempt) {
            if (!sim || sim->State() != "playing" || sim->page().tray->dataLs.size() >= 6) {
                sim = NewBoard();
                sim->Settle();
            }
            for (ItemSlotScript* tile : sim->page().board->items)
                if (tile->isOnTop && (point = sim->VisiblePointOf(*tile))) break;
            if (!point) sim.reset();
        }
        state.ResumeTiming();
        sim->driver().Tap(*point);
        state.PauseTiming();
        sim->Settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TapFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
