/*
 * Checks generated levels against the shape asked for and against the rules of play. A level comes
 * with a plan, a tap order that is replayed to prove a win, and the solver then has to find a win
 * without seeing that plan. Further tests cover growth with the level number, repeatability from
 * level, day and seed, very large shapes, and input that must be refused.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "levels/CoverIndex.h"
#include "levels/LevelGenerator.h"
#include "levels/Play.h"
#include "levels/Solver.h"

namespace ts::levels {
namespace {

// Days are plain numbers counted from the Unix epoch, so kDay + 1 is the next day.
const int64_t kDay = *ParseDay("2026-12-23");

// Joins id, picture and type of each tile in storage order, so a change in any of these, or in the
// order of the tiles, gives another text.
std::string Fingerprint(const Layout& layout) {
    std::string text;
    for (const auto& layer : layout.LayerDatas) {
        for (const auto& tile : layer.LayerItems) {
            text += tile.Id + ":" + std::to_string(tile.Mold) + ":" + std::to_string(tile.MoldType) + " ";
        }
    }
    return text;
}

TEST(LevelGeneratorTest, LevelsAreWellFormedWinnableAndGrow) {
    size_t lastTiles = 0;
    for (int32_t level = 1; level <= 30; ++level) {
        const auto generated = GenerateLevel(level, kDay, 5);
        ASSERT_TRUE(generated) << generated.error();
        const Layout& layout = generated->layout;
        const LevelShape shape = ShapeForLevel(level);
        const size_t tiles = TileCount(layout);
        ASSERT_EQ(tiles, size_t(shape.triples) * 3) << level;
        // Neighbouring levels may have equally many tiles, but a later one may not have fewer.
        EXPECT_GE(tiles, lastTiles) << level;
        lastTiles = tiles;

        std::map<int32_t, int> pictures;
        std::set<std::string> ids;
        for (const auto& layer : layout.LayerDatas) {
            for (const auto& tile : layer.LayerItems) {
                ++pictures[tile.Mold];
                ids.insert(tile.Id);
                EXPECT_EQ(tile.LayerNum, layer.LayerNum);
                EXPECT_GE(tile.RolNum, 0);
                // RolNum is the tile's left edge, so its full width has to fit before the board's
                // last column.
                EXPECT_LE(tile.RolNum + kTileWidth, kBoardColumns);
                EXPECT_TRUE(tile.MoldType == 1 || tile.MoldType == 2);
            }
        }
        EXPECT_EQ(ids.size(), tiles) << "ids are unique";
        // These three checks together prove that the pictures are numbered without gaps: n
        // different whole numbers, the smallest 1 and the largest n, must be 1 to n.
        ASSERT_EQ(int32_t(pictures.size()), shape.pictures) << level;
        EXPECT_EQ(pictures.begin()->first, 1);
        EXPECT_EQ(pictures.rbegin()->first, shape.pictures);
        // Tiles leave the tray only in threes, so a picture with any other count could not be
        // cleared completely.
        for (const auto& [picture, count] : pictures)
            EXPECT_EQ(count % 3, 0) << level << " picture " << picture;

        EXPECT_EQ(PlayTaps(layout, generated->plan).outcome, PlayOutcome::Won) << level;
        const SolveResult solved = Solve(layout, {200'000});
        EXPECT_EQ(solved.status, SolveStatus::Solved) << level << " after " << solved.nodes << " states";
    }
    EXPECT_EQ(ShapeForLevel(30).pictures, kMaxPictures);
}

TEST(LevelGeneratorTest, LevelOneIsANoviceLevel) {
    const auto level = GenerateLevel(1, kDay);
    ASSERT_TRUE(level);
    EXPECT_EQ(TileCount(level->layout), 18u);
    EXPECT_LE(level->layout.LayerDatas.size(), 2u);
    // The planned play never holds more than two tiles in the tray: one triple at a time.
    Play play(level->layout);
    for (TileIndex tile : level->plan) {
        play.TapTile(tile);
        // A third twin clears within its own tap, so playing one triple at a time shows tray sizes
        // 1, 2, 0 and then starts over.
        EXPECT_LE(play.Tray().size(), 2u);
    }
}

TEST(LevelGeneratorTest, HigherLevelsHideMoreAndFillTheTrayMore) {
    // Counts the tiles with a MoldType above 1, the ones whose face stays hidden while they are
    // covered.
    const auto hidden = [](int32_t level) {
        int count = 0;
        const auto generated = GenerateLevel(level, kDay);
        for (const auto& layer : generated->layout.LayerDatas) {
            for (const auto& tile : layer.LayerItems) count += tile.MoldType > 1 ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(hidden(1), 0);
    EXPECT_LT(hidden(3), hidden(12));
    EXPECT_LT(ShapeForLevel(2).trayLimit, ShapeForLevel(10).trayLimit);
    EXPECT_LT(ShapeForLevel(2).layers, ShapeForLevel(10).layers);
}

TEST(LevelGeneratorTest, SameInputsSameLevel) {
    const auto fingerprint = [](int32_t level, int64_t day, uint64_t seed) {
        const auto generated = GenerateLevel(level, day, seed);
        return Fingerprint(generated->layout);
    };
    const std::string a = fingerprint(7, kDay, 1);
    EXPECT_EQ(a, fingerprint(7, kDay, 1));
    // One input changes at a time, so each of day, seed and level is shown to matter by itself.
    EXPECT_NE(a, fingerprint(7, kDay + 1, 1));
    EXPECT_NE(a, fingerprint(7, kDay, 2));
    EXPECT_NE(a, fingerprint(8, kDay, 1));
}

TEST(LevelGeneratorTest, LargeShapesStayExact) {
    LevelShape shape = ShapeForLevel(30);
    // 667 triples make 2,001 tiles; the generator must neither round nor cap that number, and its
    // plan must still win.
    shape.triples = 667;
    const auto level = GenerateLayout(shape, 99);
    ASSERT_TRUE(level) << level.error();
    EXPECT_EQ(TileCount(level->layout), 2001u);
    EXPECT_EQ(PlayTaps(level->layout, level->plan).outcome, PlayOutcome::Won);
}

TEST(LevelGeneratorTest, RefusesBadInput) {
    EXPECT_FALSE(GenerateLevel(0, kDay));
    EXPECT_FALSE(GenerateLevel(-3, kDay));
    LevelShape shape;
    shape.pictures = 7;  // more pictures than triples
    EXPECT_FALSE(GenerateLayout(shape, 1));
}

TEST(LevelGeneratorTest, ParsesDays) {
    EXPECT_EQ(ParseDay("1970-01-01"), 0);
    // Thirty years with seven leap days are 10,957 days; January and a 29-day February add 60,
    // which gives 11,017. This fails if the century year is not treated as a leap year.
    EXPECT_EQ(ParseDay("2000-03-01"), 11017);
    EXPECT_EQ(ParseDay("2024-02-29"), 19782);
    // The last entry has the right length of ten characters but no dashes, so a check of the
    // length alone would let it through.
    for (const char* bad :
         {"2023-02-29", "2026-13-01", "2026-00-10", "2026-1-01", "2026/01/01", "", "20260101xx"}) {
        EXPECT_FALSE(ParseDay(bad)) << bad;
    }
}

}  // namespace
}  // namespace ts::levels
