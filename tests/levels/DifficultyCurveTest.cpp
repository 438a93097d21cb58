/*
 * Checks how target pass rates fall with the level number and how closely fitted levels land on
 * them. The targets come first, compared with numbers worked out by hand. FitLevel then makes
 * whole levels from the same settings, and their measured rates are compared with each other. The
 * last test feeds a fit's seed and tuning back into TunedLevel, which must rebuild the same level.
 */
#include <gtest/gtest.h>

#include "levels/DifficultyCurve.h"
#include "levels/Play.h"

namespace ts::levels {
namespace {

CurveSettings DayCurve() {
    CurveSettings curve;
    curve.first = 0.95;
    curve.decline = 0.10;
    curve.floor = 0.35;
    curve.hardLevels = {5};
    curve.hardTarget = 0.25;
    curve.plays = 600;
    return curve;
}

TEST(DifficultyCurveTest, TargetsDeclineToTheFloorAndHardLevelsAimLower) {
    const CurveSettings curve = DayCurve();
    // A normal target is first - decline * (level - 1), held at the floor: level 4 gives 0.95 -
    // 0.30 = 0.65, and level 30 would be negative, so 0.35 stands. Level 5 takes hardTarget
    // instead of 0.55, and the decline still counts it, so level 6 gets 0.45.
    const struct {
        int32_t level;
        double target;
    } cases[] = {{1, 0.95}, {2, 0.85}, {4, 0.65}, {5, 0.25}, {6, 0.45}, {7, 0.35}, {30, 0.35}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_NEAR(TargetRate(curve, c.level), c.target, 1e-9);
        EXPECT_EQ(IsHardLevel(curve, c.level), c.level == 5);
    }
}

TEST(DifficultyCurveTest, TheEasiestTuningIsPassedByEveryModel) {
    for (const int32_t level : {2, 6}) {
        auto made = TunedLevel(level, 7, 0);
        ASSERT_TRUE(made.ok()) << made.error();
        const DifficultyRater rater(made->layout);
        for (const SkillModel model : kSkillModels)
            EXPECT_EQ(rater.Rate(model, {200, 1}).passes, 200u) << level;
    }
}

// A day of eight levels: each normal level is rated within the tolerance of its target, so the
// rates fall with the targets; the hard level sits below its neighbours.
TEST(DifficultyCurveTest, ADayFollowsTheCurve) {
    const CurveSettings curve = DayCurve();
    std::vector<FittedLevel> day;
    for (int32_t level = 1; level <= 8; ++level) {
        auto fitted = FitLevel(level, 20'000, 20240601, curve);
        ASSERT_TRUE(fitted.ok()) << fitted.error();
        SCOPED_TRACE(level);
        EXPECT_TRUE(fitted->onTarget) << fitted->rate.rate << " for " << fitted->target;
        EXPECT_EQ(fitted->rate.plays, curve.plays);
        EXPECT_EQ(PlayTaps(fitted->generated.layout, fitted->generated.plan).outcome, PlayOutcome::Won);
        day.push_back(std::move(*fitted));
    }
    // Index i is level i + 1. Each of two neighbours may miss its target by the tolerance, in
    // opposite directions, hence twice the tolerance. Pairs with level 5 are skipped, since the
    // rate drops into it and climbs out again.
    for (size_t i = 1; i < day.size(); ++i) {
        if (day[i].hard || day[i - 1].hard) continue;
        EXPECT_LE(day[i].rate.rate, day[i - 1].rate.rate + 2 * curve.tolerance) << "level " << i + 1;
    }
    EXPECT_LT(day[4].rate.rate, day[3].rate.rate);
    EXPECT_LT(day[4].rate.rate, day[5].rate.rate);
}

// The server keeps only a fitted level's inputs; they make the same layout and the same rating.
TEST(DifficultyCurveTest, AFittedLevelIsMadeAgainFromItsInputs) {
    const CurveSettings curve = DayCurve();
    auto first = FitLevel(4, 20'001, 3, curve);
    auto again = FitLevel(4, 20'001, 3, curve);
    ASSERT_TRUE(first.ok() && again.ok());
    EXPECT_EQ(first->layoutSeed, again->layoutSeed);
    EXPECT_EQ(first->tuning, again->tuning);
    EXPECT_EQ(first->rate.passes, again->rate.passes);
    auto remade = TunedLevel(4, first->layoutSeed, first->tuning);
    ASSERT_TRUE(remade.ok());
    EXPECT_EQ(remade->plan, first->generated.plan);
    EXPECT_EQ(TileCount(remade->layout), TileCount(first->generated.layout));
    // Only the day differs from the first fit, and that alone must change the layout seed.
    auto otherDay = FitLevel(4, 20'002, 3, curve);
    ASSERT_TRUE(otherDay.ok());
    EXPECT_NE(otherDay->layoutSeed, first->layoutSeed);
}

}  // namespace
}  // namespace ts::levels
