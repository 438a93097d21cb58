/*
 * Works out a level's terms for a day: TermsOf settles the pass rate to show first and, for a
 * priced level, derives the reward from that same rate. Figures that cannot be computed become
 * zero or nothing instead of an error.
 */
#include "server/LevelTerms.h"

#include <algorithm>
#include <cmath>

namespace ts::server {

Decimal PricedReward(const Decimal& stake, const Decimal& passRate, const CurveConfig& curve) {
    if (stake.IsZero() || stake.IsNegative()) return Decimal();
    auto most = stake * curve.maxRewardFactor;
    if (!most) return Decimal();
    const Decimal cap = most->Truncate(2);
    // No division by a zero rate is possible, so such a level pays the cap.
    if (passRate.IsZero() || passRate.IsNegative()) return cap;
    // With an expected return of 0.9, a rate of 0.3 and a stake of 10 this is (3 - 1) x 10 = 20. A
    // rate above 0.9 would make it negative, which pays 0.
    auto reward = (curve.expectedReturn / passRate - Decimal(1)) * stake;
    if (!reward || reward->IsNegative()) return Decimal();
    return std::min(reward->Truncate(2), cap);
}

std::optional<Decimal> ExpectedReturn(const Decimal& stake, const Decimal& reward, const Decimal& passRate) {
    if (stake.IsZero()) return std::nullopt;
    auto value = passRate * (stake + reward) / stake;
    if (!value) return std::nullopt;
    return value->Round(4);
}

Decimal ShownSimulatedRate(const DayRating& rating) {
    const double rate = std::clamp(rating.simulated.rate, 0.0, 1.0);
    // A rate of 0.376 becomes 38 hundredths, so 0.38.
    auto shown = Decimal::FromParts(static_cast<unsigned>(std::lround(rate * 100)), 2, false);
    return shown ? *shown : Decimal();
}

LevelTerms TermsOf(const Economy& economy, const LevelConfig& level, const DayRating& rating,
                   const std::map<int, PlayTally>& tally) {
    LevelTerms terms;
    terms.stake = level.stake;
    const Decimal before = level.rateSimulated ? ShownSimulatedRate(rating) : level.passRate;
    terms.measured = RateMeasured(level.number, tally, economy.measuredPassRatePlays);
    terms.shownRate = ShownPassRate(level.number, before, tally, economy.measuredPassRatePlays);
    terms.reward =
        level.rewardPriced ? PricedReward(level.stake, terms.shownRate, economy.curve) : level.reward;
    terms.type = level.typeFromCurve ? (rating.hard ? 1 : 0) : level.type;
    return terms;
}

}  // namespace ts::server
