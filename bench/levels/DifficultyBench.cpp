// Rating a layout with the simulated players: one model's plays over a level of 300 tiles
// (level 17 of a day, the first level of the generator's full size) and over the 294-tile sample.
// One iteration is one full rating at the given play count; "per play" is the time of one play.

#include <benchmark/benchmark.h>

#include "levels/Difficulty.h"
#include "levels/DifficultyCurve.h"
#include "levels/LevelGenerator.h"
#include "levels/SampleLevels.h"

namespace {

using namespace ts::levels;

const Layout& BenchLayout(int64_t which) {
    static const Layout generated = GenerateLevel(17, 20'000, 20240601)->layout;
    static const Layout sample = SampleLayout(kLargeSampleKey);
    return which == 0 ? generated : sample;
}

void Rate(benchmark::State& state) {
    const auto model = SkillModel(state.range(0));
    const DifficultyRater rater(BenchLayout(state.range(1)));
    const RatingOptions options{uint32_t(state.range(2)), 7};
    PassRate rate;
    for (auto _ : state) {
        rate = rater.Rate(model, options);
        benchmark::DoNotOptimize(rate.passes);
    }
    state.counters["tiles"] = double(rater.TileCount());
    state.counters["rate"] = rate.rate;
    state.counters["halfWidth"] = (rate.high - rate.low) / 2;
    state.counters["per play"] =
        benchmark::Counter(double(options.plays) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The three models one after the other, as a rating of a level runs them.
void RateAllModels(benchmark::State& state) {
    const Layout& layout = BenchLayout(state.range(0));
    const RatingOptions options{uint32_t(state.range(1)), 7};
    for (auto _ : state) {
        const DifficultyRater rater(layout);
        for (const SkillModel model : kSkillModels)
            benchmark::DoNotOptimize(rater.Rate(model, options).passes);
    }
}

// Fitting a day's level to the difficulty curve (the default curve: matcher, 1,000 plays for the
// kept layout), as a server does once per day and level; counters: the tries' tuning and the rate.
void FitDayLevel(benchmark::State& state) {
    CurveSettings curve;
    curve.hardLevels = {5, 6};
    curve.hardTarget = 0.25;
    FittedLevel fitted;
    int64_t day = 20'000;
    for (auto _ : state) {
        auto made = FitLevel(int32_t(state.range(0)), day++, 20240601, curve);
        if (!made) {
            state.SkipWithError(made.error().c_str());
            break;
        }
        fitted = std::move(*made);
    }
    state.counters["tiles"] = double(TileCount(fitted.generated.layout));
    state.counters["tuning"] = fitted.tuning;
    state.counters["rate"] = fitted.rate.rate;
}

BENCHMARK(FitDayLevel)->ArgName("level")->DenseRange(1, 8)->Unit(benchmark::kMillisecond);
BENCHMARK(Rate)
    ->ArgNames({"model", "sample", "plays"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}, {1000}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(RateAllModels)
    ->ArgNames({"sample", "plays"})
    ->ArgsProduct({{0, 1}, {1000}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
