/*
 * Fits a level to its target pass rate by trial. FitLevel computes the target, then each try goes
 * from a tuning to a shape, a layout and a measured rate, and that rate picks the next tuning.
 * TunedLevel is both the search's generator and the way to make a fitted level again, so a change
 * to TunedShape alters what a stored seed and tuning produce.
 */
#include "levels/DifficultyCurve.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "levels/Random.h"

namespace ts::levels {

namespace {

// Seeds of a try's layout and of its two ratings; distinct streams of one mix.
constexpr uint64_t kSearchRating = 1;
// The search favours layouts whose sampled rate happened to fall near the target, so the kept
// layout is rated on plays that had no part in choosing it.
constexpr uint64_t kKeptRating = 2;

struct Candidate {
    GeneratedLevel generated;
    uint64_t layoutSeed = 0;
    int32_t tuning = 0;
    double searchRate = 0;
};

}  // namespace

bool IsHardLevel(const CurveSettings& curve, int32_t level) {
    return std::find(curve.hardLevels.begin(), curve.hardLevels.end(), level) != curve.hardLevels.end();
}

double TargetRate(const CurveSettings& curve, int32_t level) {
    // With the default settings level 5 gets 0.95 - 0.12 * 4 = 0.47; level 7 would get 0.23 and is
    // held at the floor, 0.35.
    const double declined = curve.first - curve.decline * double(std::max(level, 1) - 1);
    const double target = IsHardLevel(curve, level) ? curve.hardTarget : std::max(declined, curve.floor);
    return std::clamp(std::round(target * 10'000) / 10'000, 0.0, 1.0);  // to four decimals
}

LevelShape TunedShape(int32_t level, int32_t tuning) {
    LevelShape shape = ShapeForLevel(level);
    // Tuning 32 gives h = 0.5: tray limit 4, open chance 0.4 and hidden chance 0.3.
    const double h = double(std::clamp(tuning, 0, kMaxTuning)) / kMaxTuning;
    shape.trayLimit = 2 + int32_t(std::lround(4 * h));
    shape.openChance = 0.8 * h;
    shape.hiddenChance = 0.6 * h;
    const int32_t most = std::min(kMaxPictures, shape.triples);
    const auto pictures = int32_t(std::lround(3 + (most - 3) * h));
    // Below 3 triples the line above can exceed the triple count, which GenerateLayout rejects.
    shape.pictures = std::clamp(pictures, 1, shape.triples);
    return shape;
}

Result<GeneratedLevel> TunedLevel(int32_t level, uint64_t layoutSeed, int32_t tuning) {
    if (level < 1) return Fail("level must be 1 or more");
    if (tuning < 0 || tuning > kMaxTuning) return Fail("tuning out of range");
    return GenerateLayout(TunedShape(level, tuning), layoutSeed);
}

Result<FittedLevel> FitLevel(int32_t level, int64_t day, uint64_t seed, const CurveSettings& curve) {
    if (level < 1) return Fail("level must be 1 or more");
    const double target = TargetRate(curve, level);
    const auto rate = [&](const GeneratedLevel& made, uint64_t layoutSeed, uint64_t stream, uint32_t plays) {
        return DifficultyRater(made.layout).Rate(curve.model, {plays, MixSeed({layoutSeed, stream})});
    };
    const auto finish = [&](Candidate&& kept, const PassRate& measured) {
        FittedLevel fitted;
        fitted.layoutSeed = kept.layoutSeed;
        fitted.tuning = kept.tuning;
        fitted.target = target;
        fitted.rate = measured;
        fitted.hard = IsHardLevel(curve, level);
        fitted.onTarget = std::abs(measured.rate - target) <= curve.tolerance;
        fitted.generated = std::move(kept.generated);
        return fitted;
    };

    // A bisection over the tuning, one fresh layout per try: a rate above the target asks for a
    // harder tuning. Rates vary from layout to layout, so when the bounds cross they open again
    // around the last tuning.
    std::optional<Candidate> best;
    int32_t low = 0;
    int32_t high = kMaxTuning;
    const uint32_t tries = std::max<uint32_t>(curve.tries, 1);
    for (uint32_t attempt = 0; attempt < tries; ++attempt) {
        const int32_t tuning = (low + high) / 2;
        const uint64_t layoutSeed = MixSeed({uint64_t(level), uint64_t(day), seed, attempt});
        auto made = TunedLevel(level, layoutSeed, tuning);
        if (!made) return Fail(made.error());
        const double searchRate = rate(*made, layoutSeed, kSearchRating, curve.searchPlays).rate;
        Candidate candidate{std::move(*made), layoutSeed, tuning, searchRate};
        if (std::abs(searchRate - target) <= curve.tolerance) {
            // A layout that misses on this longer rating is not returned here, but its search rate
            // still steers the next try.
            const PassRate measured = rate(candidate.generated, layoutSeed, kKeptRating, curve.plays);
            if (std::abs(measured.rate - target) <= curve.tolerance)
                return finish(std::move(candidate), measured);
        }
        // The first try always fills `best`, and a tie keeps the earlier layout. The move empties
        // `candidate`, so the steering below reads only `searchRate`.
        if (!best || std::abs(searchRate - target) < std::abs(best->searchRate - target))
            best = std::move(candidate);
        // The first try uses tuning 32. Too high a rate sets low to 33 and the next try to 48;
        // otherwise high becomes 31 and the next try is 15.
        if (searchRate > target) {
            low = tuning + 1;
        } else {
            high = tuning - 1;
        }
        if (low > high) {
            // Crossing at tuning 20 reopens 17 to 23, so the next try is 20 again with another
            // layout.
            low = std::max(0, tuning - 3);
            high = std::min(kMaxTuning, tuning + 3);
        }
    }
    const PassRate measured = rate(best->generated, best->layoutSeed, kKeptRating, curve.plays);
    return finish(std::move(*best), measured);
}

}  // namespace ts::levels
