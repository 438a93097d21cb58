#include <gtest/gtest.h>

#include <algorithm>
#include <unordered_map>

#include "LayoutBuilder.h"
#include "levels/Difficulty.h"
#include "levels/LevelGenerator.h"
#include "levels/Play.h"

namespace ts::levels {
namespace {

using test::MakeLayout;
using test::T;

// The exact pass probability of a player who taps a uniformly random uncovered tile, by going
// through every play (memoised on the set of tiles taken; small layouts only).
double ExactRandomRate(const Play& play, uint64_t taken, std::unordered_map<uint64_t, double>& memo) {
    if (play.IsWon()) return 1;
    if (play.IsLost()) return 0;
    if (const auto it = memo.find(taken); it != memo.end()) return it->second;
    double sum = 0;
    int choices = 0;
    for (TileIndex tile = 0; tile < play.Size(); ++tile) {
        if (!play.IsUncovered(tile)) continue;
        Play next = play;
        next.TapTile(tile);
        sum += ExactRandomRate(next, taken | (uint64_t(1) << tile), memo);
        ++choices;
    }
    const double rate = choices == 0 ? 0 : sum / choices;
    memo.emplace(taken, rate);
    return rate;
}

double ExactRandomRate(const Layout& layout) {
    std::unordered_map<uint64_t, double> memo;
    return ExactRandomRate(Play(layout), 0, memo);
}

// Tiles side by side in rows of eight: nothing covers anything.
Layout OpenTiles(const std::vector<int32_t>& molds) {
    std::vector<T> tiles;
    for (size_t i = 0; i < molds.size(); ++i)
        tiles.push_back({1, int32_t(i % 8) * 8, int32_t(i / 8) * 10, molds[i]});
    return MakeLayout(tiles);
}

// A pile, pictures from the top down (each tile covers the one below it), and loose tiles beside it.
Layout PileBeside(const std::vector<int32_t>& topDown, const std::vector<int32_t>& loose) {
    std::vector<T> tiles;
    const auto height = int32_t(topDown.size());
    for (int32_t i = 0; i < height; ++i)
        tiles.push_back({height - i, 4 + height - i, 10, topDown[size_t(i)]});
    for (size_t i = 0; i < loose.size(); ++i) tiles.push_back({1, 40 + int32_t(i) * 8, 10, loose[i]});
    return MakeLayout(tiles);
}

struct Case {
    const char* name;
    Layout layout;
    double random;   // the random player's exact rate (-1: known only from the count)
    double skilled;  // the matcher's and the lookahead's exact rate
};

std::vector<Case> Cases() {
    return {
        // Three pictures: the tray never holds more than six, so no play is lost.
        {"three open pictures", OpenTiles({1, 2, 3, 1, 2, 3, 1, 2, 3}), 1, 1},
        // Seven different pictures come off the pile first: every play is lost.
        {"seven on a pile", PileBeside({1, 2, 3, 4, 5, 6, 7, 1, 2, 3, 4, 5, 6, 7, 1, 2, 3, 4, 5, 6, 7}, {}),
         0, 0},
        // The loose 7 must be taken before the pile's seventh tile, when the tray holds 1 2 3 4 7 7
        // and the pile offers a 1: a random player loses only by taking the pile seven times in a
        // row (1/2^7); a player who completes triples never does.
        {"loose tile in time", PileBeside({1, 2, 3, 4, 7, 7, 1, 1, 2, 2, 3, 3, 4, 4}, {7}), 1 - 1.0 / 128, 1},
        // Four pictures: holding two of each overflows the tray; pairing first never holds more
        // than two tiles. The random rate comes from the exact count below.
        {"four open pictures", OpenTiles({1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4}), -1, 1},
    };
}

TEST(DifficultyTest, ModelsMeetExactRates) {
    const RatingOptions options{2000, 11};
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        const double exact = ExactRandomRate(c.layout);
        if (c.random >= 0) {
            EXPECT_NEAR(exact, c.random, 1e-12);
        } else {
            EXPECT_GT(exact, 0);
            EXPECT_LT(exact, 1);
        }
        const DifficultyRater rater(c.layout);
        for (const SkillModel model : kSkillModels) {
            SCOPED_TRACE(std::string(SkillModelName(model)));
            const PassRate rate = rater.Rate(model, options);
            const double truth = model == SkillModel::Random ? exact : c.skilled;
            EXPECT_EQ(rate.plays, options.plays);
            EXPECT_LE(rate.low, truth);
            EXPECT_GE(rate.high, truth);
            if (truth == 1) {
                EXPECT_EQ(rate.passes, rate.plays);
            } else if (truth == 0) {
                EXPECT_EQ(rate.passes, 0u);
            }
        }
    }
}

TEST(DifficultyTest, SkilledPlayersPassMoreOfAGeneratedLevel) {
    const auto level = GenerateLevel(5, 20'000, 3);
    ASSERT_TRUE(level);
    const DifficultyRater rater(level->layout);
    const RatingOptions options{300, 5};
    const PassRate random = rater.Rate(SkillModel::Random, options);
    const PassRate matcher = rater.Rate(SkillModel::Matcher, options);
    const PassRate lookahead = rater.Rate(SkillModel::Lookahead, options);
    EXPECT_LT(random.high, matcher.low);
    EXPECT_LT(matcher.high, lookahead.low);
}

TEST(DifficultyTest, SameSeedSamePlays) {
    const Layout layout = OpenTiles({1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4});
    const DifficultyRater rater(layout);
    const DifficultyRater again(layout);
    for (const SkillModel model : kSkillModels) {
        const PassRate first = rater.Rate(model, {400, 3});
        const PassRate second = again.Rate(model, {400, 3});
        EXPECT_EQ(first.passes, second.passes);
        EXPECT_EQ(first.low, second.low);
    }
    std::vector<bool> one, other;
    for (uint64_t seed = 0; seed < 200; ++seed) {
        one.push_back(rater.PlayOnce(SkillModel::Random, seed));
        other.push_back(rater.PlayOnce(SkillModel::Random, seed + 1000));
    }
    EXPECT_NE(one, other);
}

// A covered tile's hidden face is not known before the tile is uncovered. Tiles A (picture 1),
// B and C each cover one tile with a hidden face; A's is H. When H shows a 1, the lookahead sees
// that A uncovers a pair and always starts with A; when H's face is hidden, what H shows cannot
// matter to any tap up to the one that uncovers it.
TEST(DifficultyTest, HiddenFacesStayHidden) {
    const auto make = [](int32_t hMold, int32_t hMoldType) {
        Layout layout = MakeLayout(
            {{1, 0, 0, hMold}, {1, 16, 0, 5}, {1, 32, 0, 6}, {2, 1, 0, 1}, {2, 17, 0, 2}, {2, 33, 0, 3}});
        for (auto& tile : layout.LayerDatas[0].LayerItems) tile.MoldType = 2;
        layout.LayerDatas[0].LayerItems[0].MoldType = hMoldType;
        return layout;
    };
    const DifficultyRater shown(make(1, 1));
    const DifficultyRater hidden(make(1, 2));
    const DifficultyRater hiddenOther(make(4, 2));
    constexpr TileIndex kA = 3;  // build order: the covered tiles, then A, B, C
    int hiddenAFirst = 0;
    for (uint64_t seed = 0; seed < 60; ++seed) {
        std::vector<TileIndex> taps, hiddenTaps, otherTaps;
        shown.PlayOnce(SkillModel::Lookahead, seed, &taps);
        hidden.PlayOnce(SkillModel::Lookahead, seed, &hiddenTaps);
        hiddenOther.PlayOnce(SkillModel::Lookahead, seed, &otherTaps);
        ASSERT_FALSE(taps.empty());
        EXPECT_EQ(taps[0], kA);
        const auto untilA = std::find(hiddenTaps.begin(), hiddenTaps.end(), kA);
        ASSERT_NE(untilA, hiddenTaps.end());
        const auto prefix = size_t(untilA - hiddenTaps.begin()) + 1;
        ASSERT_GE(otherTaps.size(), prefix);
        EXPECT_TRUE(std::equal(hiddenTaps.begin(), untilA + 1, otherTaps.begin())) << "seed " << seed;
        hiddenAFirst += hiddenTaps[0] == kA ? 1 : 0;
    }
    EXPECT_GT(hiddenAFirst, 0);
    EXPECT_LT(hiddenAFirst, 60);
}

TEST(DifficultyTest, WilsonIntervalBounds) {
    struct Bound {
        uint32_t passes, plays;
        double low, high;
    };
    for (const Bound& b : {Bound{0, 10, 0, 0.2775}, Bound{10, 10, 0.7225, 1}, Bound{5, 10, 0.2366, 0.7634},
                           Bound{0, 0, 0, 1}}) {
        const PassRate rate = WilsonInterval(b.passes, b.plays);
        EXPECT_NEAR(rate.low, b.low, 1e-4) << b.passes << "/" << b.plays;
        EXPECT_NEAR(rate.high, b.high, 1e-4) << b.passes << "/" << b.plays;
    }
}

}  // namespace
}  // namespace ts::levels
