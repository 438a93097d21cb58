/*
 * Checks the rules of a single play and the solver that searches for a winning tap order. The play
 * tests fix how the tray groups, clears and overflows, and the solver tests rely on this by
 * replaying the taps they are given. On tiny random layouts the answer is also compared with a
 * separate exhaustive search written from the rules alone. The last tests cover depth, size and
 * budget limits, where Unknown must be kept apart from Unsolvable.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "levels/CoverGraph.h"
#include "levels/Covering.h"
#include "levels/Play.h"
#include "levels/Random.h"
#include "levels/Solver.h"
#include "tests/levels/LayoutBuilder.h"

namespace ts::levels {
namespace {

using test::MakeLayout;
using test::MakePile;
using test::T;

// Appends the whole block again and again: {1, 2, 3} three times is 1 2 3 1 2 3 1 2 3, so no
// triple is complete before the last round.
std::vector<int32_t> Repeat(std::vector<int32_t> block, int times) {
    std::vector<int32_t> out;
    for (int i = 0; i < times; ++i) out.insert(out.end(), block.begin(), block.end());
    return out;
}

TEST(PlayTest, TrayKeepsTwinsTogetherAndClearsTriples) {
    // Five tiles side by side, all uncovered: A B C A A.
    const Layout layout =
        MakeLayout({{1, 0, 0, 1}, {1, 8, 0, 2}, {1, 16, 0, 3}, {1, 24, 0, 1}, {1, 32, 0, 1}});
    Play play(layout);
    EXPECT_EQ(play.TapTile(0), Play::Tap::Added);
    EXPECT_EQ(play.TapTile(1), Play::Tap::Added);
    EXPECT_EQ(play.TapTile(2), Play::Tap::Added);
    EXPECT_EQ(play.TapTile(3), Play::Tap::Added);
    // The second 1 goes in next to the first one and not at the end, so the tray is not in tap
    // order.
    EXPECT_EQ(play.Tray(), (std::vector<int32_t>{1, 1, 2, 3}));
    EXPECT_EQ(play.TapTile(4), Play::Tap::Cleared);
    EXPECT_EQ(play.Tray(), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(play.ClearedPictures(), (std::vector<int32_t>{1}));
    // Tile 4 has already been taken, so another tap on it is refused.
    EXPECT_EQ(play.TapTile(4), Play::Tap::Refused);
}

TEST(PlayTest, SeventhTileLosesUnlessItCompletesATriple) {
    // Six different pictures and a pair, then the seventh tile: a new picture loses, a twin clears.
    std::vector<T> tiles;
    // Tiles 0 to 6 show pictures 1 to 7 in one row; tiles 7 and 8 are two more 1s in a row of
    // their own, so nothing is covered and any tap order is allowed.
    for (int32_t i = 0; i < 7; ++i) tiles.push_back({1, 8 * i, 0, i + 1});
    tiles.push_back({1, 0, 20, 1});
    tiles.push_back({1, 8, 20, 1});
    const Layout layout = MakeLayout(tiles);
    {
        Play play(layout);
        for (TileIndex tile : {0u, 1u, 2u, 3u, 4u, 5u}) ASSERT_EQ(play.TapTile(tile), Play::Tap::Added);
        EXPECT_EQ(play.TapTile(6), Play::Tap::Lost);
        EXPECT_TRUE(play.IsLost());
    }
    {
        Play play(layout);
        // These taps leave 1 1 2 3 4 5 in the tray. Tile 8 is the third 1, so the seventh tile
        // clears three and four remain.
        for (TileIndex tile : {0u, 7u, 1u, 2u, 3u, 4u}) ASSERT_EQ(play.TapTile(tile), Play::Tap::Added);
        EXPECT_EQ(play.TapTile(8), Play::Tap::Cleared);
        EXPECT_EQ(play.Tray().size(), 4u);
    }
}

struct SolveCase {
    const char* name;
    Layout layout;
    SolveStatus status;
};

TEST(SolverTest, SmallLayouts) {
    Layout tie = MakeLayout({{1, 10, 0, 1}, {1, 30, 0, 1}, {1, 40, 0, 1}});
    tie.LayerDatas.push_back({1, {{"twin", 1, 12, 0, 1, 1}}});  // same layer and order as the first
    const std::vector<SolveCase> cases = {
        {"one triple", MakeLayout({{1, 0, 0}, {1, 8, 0}, {1, 16, 0}}), SolveStatus::Solved},
        {"two pictures interleaved in a pile", MakePile({2, 1, 2, 1, 2, 1}), SolveStatus::Solved},
        // Taken top down: three pictures fill the tray to six and clear; four need a seventh slot.
        {"three pictures in a forced order fit the tray", MakePile(Repeat({1, 2, 3}, 3)),
         SolveStatus::Solved},
        {"four pictures in a forced order overflow", MakePile(Repeat({1, 2, 3, 4}, 3)),
         SolveStatus::Unsolvable},
        {"a picture count not divisible by three", MakeLayout({{1, 0, 0, 1}, {1, 8, 0, 1}}),
         SolveStatus::Unsolvable},
        {"tiles covering each other", tie, SolveStatus::Unsolvable},
        {"empty layout", Layout{}, SolveStatus::Solved},
    };
    for (const SolveCase& c : cases) {
        const SolveResult result = Solve(c.layout);
        EXPECT_EQ(result.status, c.status) << c.name;
        // A claim of Solved counts only if its taps win when replayed. For the empty layout this
        // means that no taps at all is a win.
        if (result.status == SolveStatus::Solved) {
            EXPECT_EQ(PlayTaps(c.layout, result.taps).outcome, PlayOutcome::Won) << c.name;
        }
    }
}

// Every set of taken tiles, by its bit mask: the truth for tiny layouts, from the rules alone.
bool WinnableByExhaustion(const Layout& layout) {
    const auto places = BoardPlaces(layout);
    const auto pictures = BoardPictures(layout);
    const size_t n = places.size();
    // One bit per tile, so n must stay below 32, and the memo takes 2^n bytes: 32,768 for the 15
    // tiles that are the most used here.
    const uint32_t full = (1u << n) - 1;
    // -1 is not visited yet, 0 is lost and 1 is won. The set of taken tiles is enough as a key,
    // because it fixes both what is uncovered and what the tray holds, whatever the order of the
    // taps.
    std::vector<int8_t> memo(size_t(full) + 1, -1);
    std::function<bool(uint32_t)> winnable = [&](uint32_t taken) -> bool {
        if (taken == full) return true;
        if (memo[taken] >= 0) return memo[taken] != 0;
        bool win = false;
        for (size_t tile = 0; tile < n && !win; ++tile) {
            if (taken & (1u << tile)) continue;
            bool covered = false;
            for (size_t other = 0; other < n; ++other) {
                if (other != tile && !(taken & (1u << other)) && Covers(places[other], places[tile]))
                    covered = true;
            }
            if (covered) continue;
            // The tray after the tap: of each picture, the count taken modulo 3.
            const uint32_t next = taken | (1u << tile);
            std::map<int32_t, int> counts;
            for (size_t k = 0; k < n; ++k) {
                if (next & (1u << k)) ++counts[pictures[k]];
            }
            int trayAfter = 0;
            for (const auto& [picture, count] : counts) trayAfter += count % 3;
            int takenSame = 0;
            for (size_t k = 0; k < n; ++k) takenSame += (taken & (1u << k)) && pictures[k] == pictures[tile];
            // takenSame is counted before the tap, so a remainder of 2 means that two twins are
            // waiting in the tray and this tile completes the triple.
            const bool clears = takenSame % 3 == 2;
            // A tap that fills the last slot loses unless it clears: six single pictures and a
            // seventh make 7, and that branch is dropped.
            if (!clears && trayAfter >= kTraySlots) continue;
            win = winnable(next);
        }
        memo[taken] = win ? 1 : 0;
        return win;
    };
    return winnable(0);
}

TEST(SolverTest, AgreesWithExhaustiveSearchOnTinyLayouts) {
    Random random(11);
    int solvable = 0, unsolvable = 0;
    for (int round = 0; round < 150; ++round) {
        std::vector<T> tiles;
        // Two or three piles far apart, pictures at random: many forced orders, some overflowing.
        const int triples = 4 + int(random.Below(2));
        const int piles = 2 + int(random.Below(2));
        std::vector<int32_t> molds;
        for (int t = 0; t < triples; ++t) molds.insert(molds.end(), 3, t + 1);
        random.Shuffle(molds);
        std::vector<int32_t> height(size_t(piles), 0);
        for (int32_t mold : molds) {
            const auto pile = random.Below(uint32_t(piles));
            // Raising the height first puts each tile on top of its pile. Braced values are
            // evaluated from left to right, so the column is drawn before the row and the fixed
            // seed gives the same rounds on each run.
            tiles.push_back({++height[pile], int32_t(pile) * 20 + int32_t(random.Below(3)),
                             int32_t(random.Below(3)), mold});
        }
        const Layout layout = MakeLayout(tiles);
        const SolveResult result = Solve(layout);
        // Ruled out first, because the comparison below would take Unknown for Unsolvable.
        ASSERT_NE(result.status, SolveStatus::Unknown);
        const bool expected = WinnableByExhaustion(layout);
        ASSERT_EQ(result.status == SolveStatus::Solved, expected) << "round " << round;
        if (expected) {
            ++solvable;
            ASSERT_EQ(PlayTaps(layout, result.taps).outcome, PlayOutcome::Won);
        } else {
            ++unsolvable;
        }
    }
    // Agreement says little if nearly all rounds end the same way, so both outcomes must turn up
    // more than ten times in the 150.
    EXPECT_GT(solvable, 10);
    EXPECT_GT(unsolvable, 10);
}

TEST(SolverTest, DeepPlaysNeedNoDeepStack) {
    std::vector<int32_t> molds;
    // Equal pictures lie together, so the tray never holds more than two tiles after a tap. The
    // pile is hard only in its depth: a search that nested one call per tap would go 3,900 calls
    // deep.
    for (int32_t picture = 1; picture <= 1300; ++picture) molds.insert(molds.end(), 3, picture);
    const Layout pile = MakePile(molds);  // 3,900 tiles, one tap after the other
    const SolveResult result = Solve(pile);
    ASSERT_EQ(result.status, SolveStatus::Solved);
    EXPECT_EQ(result.taps.size(), molds.size());
}

TEST(SolverTest, HugeLayoutsAreNotSearched) {
    // 4,098 is divisible by three and all tiles show the same picture, so this pile could be won.
    // Unknown therefore comes from the size limit, which lies above the 3,900 tiles solved in the
    // test before.
    std::vector<int32_t> molds(4098, 1);
    EXPECT_EQ(Solve(MakePile(molds)).status, SolveStatus::Unknown);
}

TEST(SolverTest, BudgetRunningOutIsUnknown) {
    const Layout layout = MakePile(Repeat({1, 2, 3, 4}, 3));
    // With the default budget this same pile is found Unsolvable; after a single state the solver
    // may not claim that yet.
    EXPECT_EQ(Solve(layout, {1}).status, SolveStatus::Unknown);
}

}  // namespace
}  // namespace ts::levels
