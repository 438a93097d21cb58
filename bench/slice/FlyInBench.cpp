// Frame cost of the fly-in of the largest generated level on the real game page: the level among
// 1 to 60 of a fixed day whose layout has the most tiles, built by BoardSimulation. Each iteration
// is one frame of the fly-in, from the first frame after the board's two building frames until the
// board has settled; then a fresh board. Update only (no renderer), and with the software renderer
// drawing every frame at 1080 × 1920.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/graphics/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "game/BoardSimulation.h"
#include "game/PanelScript.h"
#include "levels/LevelGenerator.h"
#include "records/GameLayout.h"

namespace {

using namespace ts;

constexpr int64_t kDay = 20'000;  // 2024-10-04
constexpr int32_t kLastLevel = 60;
constexpr int kWidth = 1080, kHeight = 1920;

// The build tree's assets: this executable lives in build/bench/slice.
const bool kAssetsFound = [] {
    const auto build =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path().parent_path();
    setenv("TILESTACK_ASSETS_DIR", (build / "assets" / "StreamingAssets").c_str(), 0);
    return true;
}();

struct Largest {
    int32_t level = 0;
    size_t tiles = 0;
    GameLevelDataBean layout;
};

const Largest& LargestLevel() {
    static const Largest largest = [] {
        Largest best;
        for (int32_t level = 1; level <= kLastLevel; ++level) {
            auto generated = levels::GenerateLevel(level, kDay);
            if (!generated) continue;
            if (const size_t tiles = levels::TileCount(generated->layout); tiles > best.tiles) {
                best.level = level;
                best.tiles = tiles;
                best.layout = ToRecord(generated->layout);
            }
        }
        return best;
    }();
    return largest;
}

// A board of the largest level after its two building frames, its fly-in about to run.
std::unique_ptr<BoardSimulation> NewBoard(bool draw) {
    BoardSimulationOptions options;
    options.level = LargestLevel().level;
    options.screenWidth = kWidth;
    options.screenHeight = kHeight;
    options.draw = draw;
    auto sim = std::move(BoardSimulation::Create(LargestLevel().layout, options)).value();
    sim->driver().Step(2);
    return sim;
}

bool FlyInDone(BoardSimulation& sim) {
    return sim.engine().IsIdle() && sim.page().board->IsSettled();
}

// Frames from the fly-in's start until the board has settled.
int FlyInFrameCount() {
    static const int frames = [] {
        auto sim = NewBoard(false);
        int n = 0;
        while (!FlyInDone(*sim) && n < 100'000) {
            sim->driver().Step();
            ++n;
        }
        return n;
    }();
    return frames;
}

void FlyInFrames(benchmark::State& state, bool draw) {
    if (LargestLevel().tiles == 0) {
        state.SkipWithError("no level was generated");
        return;
    }
    // The renderer outlives every board that draws into it.
    std::unique_ptr<Renderer> renderer;
    if (draw) {
        auto created = Renderer::CreateSoftware(kWidth, kHeight);
        if (!created) {
            state.SkipWithError(created.error().c_str());
            return;
        }
        renderer = std::move(*created);
    }
    std::unique_ptr<BoardSimulation> sim;
    for (auto _ : state) {
        if (!sim || FlyInDone(*sim)) {
            state.PauseTiming();
            sim.reset();
            sim = NewBoard(draw);
            if (draw) RenderSystem::Of(sim->engine())->SetRenderer(renderer.get());
            state.ResumeTiming();
        }
        sim->driver().Step();
    }
    sim.reset();
    state.counters["level"] = LargestLevel().level;
    state.counters["tiles"] = double(LargestLevel().tiles);
    state.counters["flyInFrames"] = FlyInFrameCount();
}

void BM_FlyInFrameUpdateOnly(benchmark::State& state) {
    FlyInFrames(state, false);
}
BENCHMARK(BM_FlyInFrameUpdateOnly)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_FlyInFrameDrawn1080x1920(benchmark::State& state) {
    FlyInFrames(state, true);
}
BENCHMARK(BM_FlyInFrameDrawn1080x1920)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
