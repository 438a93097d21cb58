#pragma once
// What a level promises a player on a day: the stake, the reward of a pass, the pass rate its card
// shows and whether it is hard — from the settings and, where they leave a figure out, from the
// day's difficulty curve (the simulated players' rate of the layout handed out that day, until
// enough real players' plays ended to measure theirs).

#include <cstdint>
#include <map>
#include <optional>

#include "core/Decimal.h"
#include "levels/Difficulty.h"
#include "server/Economy.h"
#include "server/Home.h"

namespace ts::server {

// How the day's layout of a level was rated.
struct DayRating {
    double target = 0;
    levels::PassRate simulated;
    bool hard = false;
    bool onTarget = false;
};

struct LevelTerms {
    Decimal stake;
    Decimal reward;
    Decimal shownRate;      // a fraction with two decimals
    bool measured = false;  // shownRate is real players' (else the settings' or the simulation's)
    int type = 0;           // 1: hard
};

// The reward that makes p x (stake + reward) / stake the curve's expected return at pass rate p:
// stake x (expected / p - 1), rounded down to the cent, from 0 to maxRewardFactor stakes. A free
// level (stake 0) pays nothing.
Decimal PricedReward(const Decimal& stake, const Decimal& passRate, const CurveConfig& curve);

// p x (stake + reward) / stake to four decimals; nothing for a free level.
std::optional<Decimal> ExpectedReturn(const Decimal& stake, const Decimal& reward, const Decimal& passRate);

// The simulated rate as a card shows it: two decimals.
Decimal ShownSimulatedRate(const DayRating& rating);

LevelTerms TermsOf(const Economy& economy, const LevelConfig& level, const DayRating& rating,
                   const std::map<int, PlayTally>& tally);

}  // namespace ts::server
