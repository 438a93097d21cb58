#pragma once
// The day's difficulty curve: each level number has a target pass rate for one simulated skill
// model (easy first levels, a gentle decline to a floor, lower targets at the hard positions), and
// the generator is steered until the level it makes is rated within the tolerance of its target.
//
// The steering knob is the level's tuning, 0 to kMaxTuning: the level keeps its size (tiles,
// layers, piles: ShapeForLevel), and the tuning sets how far the planned play strays from the
// easiest deal — the tray limit along the plan, how often it opens a new triple while others are
// open, how many covered faces are hidden and how many pictures there are. Tuning 0 deals one
// triple at a time with every face shown, which every model passes; the pass rate falls with the
// tuning (not strictly from one layout to the next, so the search keeps its closest layout).
//
// A fitted level is made again from its inputs alone: TunedLevel(level, layoutSeed, tuning).

#include <cstdint>
#include <vector>

#include "engine/Result.h"
#include "levels/Difficulty.h"
#include "levels/LevelGenerator.h"

namespace ts::levels {

inline constexpr int32_t kMaxTuning = 64;

struct CurveSettings {
    SkillModel model = SkillModel::Matcher;  // the "middle" player the targets are meant for
    double first = 0.95;                     // the target of level 1
    double decline = 0.12;                   // less per level after the first
    double floor = 0.35;                     // the lowest target of a normal level
    double hardTarget = 0.20;                // the target of a hard level
    std::vector<int32_t> hardLevels;         // the hard positions (level numbers)
    double tolerance = 0.06;                 // a rate this close to its target is on target
    uint32_t plays = 1000;                   // plays per rating of a kept layout
    uint32_t searchPlays = 250;              // plays per rating while searching
    uint32_t tries = 20;                     // layouts tried per level at most
};

bool IsHardLevel(const CurveSettings& curve, int32_t level);
double TargetRate(const CurveSettings& curve, int32_t level);

// The level's shape at a tuning (clamped to 0..kMaxTuning).
LevelShape TunedShape(int32_t level, int32_t tuning);

// The layout a fitted level hands out, from its inputs.
Result<GeneratedLevel> TunedLevel(int32_t level, uint64_t layoutSeed, int32_t tuning);

struct FittedLevel {
    GeneratedLevel generated;
    uint64_t layoutSeed = 0;
    int32_t tuning = 0;
    double target = 0;
    PassRate rate;  // the model's rate of the kept layout, over `plays` plays
    bool hard = false;
    bool onTarget = false;  // the rate is within the tolerance of the target
};

// Fits one level of a day: deterministic from (level, day, seed, curve).
Result<FittedLevel> FitLevel(int32_t level, int64_t day, uint64_t seed, const CurveSettings& curve);

}  // namespace ts::levels
