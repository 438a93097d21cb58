/*
 * Holds CoverIndex to the same answers as CoverReference and, for the removal test, to the
 * covering rule applied pair by pair. Layouts come from fixed seeds, so a failure can be repeated.
 * Both objects take the same removals and restores, and after each step the reported changes and
 * the state of the tiles still on the board are compared. The tests keep their own onBoard flags,
 * which must change together with the two objects. Reported tiles are sorted before comparing, so
 * their order is not part of what is promised.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "levels/CoverIndex.h"
#include "levels/CoverReference.h"
#include "levels/Covering.h"
#include "levels/Random.h"

namespace ts::levels {
namespace {

// Random tiles on and around a 64-unit board, in a few layers, some layer numbers repeated so
// that equal stacking keys occur too.
std::vector<TilePlace> RandomPlaces(Random& random, size_t count, int32_t spread = 60) {
    // Positions run from -2 to 57, so tiles hang over the edges of the board on both sides. Braces
    // evaluate from left to right, which keeps the draws in a fixed order and the layout the same
    // for a given seed.
    std::vector<TilePlace> places;
    int32_t orderInLayer[8] = {};
    for (size_t i = 0; i < count; ++i) {
        const int32_t layer = int32_t(random.Below(6)) + 1;
        // Ordinary tiles are numbered from 1 within their layer, so 0 is free for the repeats. Two
        // repeats in layer 3 both get the key (3, 0), and neither is above the other by key.
        const bool repeatLayer = random.Chance(0.05);
        places.push_back({int32_t(random.Below(uint32_t(spread))) - 2,
                          int32_t(random.Below(uint32_t(spread))) - 2, layer,
                          repeatLayer ? 0 : ++orderInLayer[layer]});
    }
    return places;
}

// The slow but plain answer, one look at every other tile on the board. A tile must skip itself:
// it overlaps itself with an equal key, and equal keys cover each other.
bool CoveredByDefinition(const std::vector<TilePlace>& places, const std::vector<uint8_t>& onBoard,
                         TileIndex tile) {
    for (TileIndex other = 0; other < places.size(); ++other) {
        if (other != tile && onBoard[other] && Covers(places[other], places[tile])) return true;
    }
    return false;
}

// Works on a copy and keeps duplicates, so a tile reported twice by one side makes the comparison
// fail.
std::vector<TileIndex> Sorted(std::span<const TileIndex> tiles) {
    std::vector<TileIndex> sorted(tiles.begin(), tiles.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

// Tiles off the board are skipped, since the states are compared just for tiles in play. The
// message names the step and the tile, which together with the seed is enough to find a failure
// again.
void ExpectSameStates(const CoverIndex& index, const CoverReference& reference,
                      const std::vector<TilePlace>& places, const std::vector<uint8_t>& onBoard,
                      const std::string& where) {
    for (TileIndex tile = 0; tile < places.size(); ++tile) {
        if (!onBoard[tile]) continue;
        ASSERT_EQ(index.IsCovered(tile), reference.IsCovered(tile)) << where << " tile " << tile;
        ASSERT_EQ(index.IsCovered(tile), CoveredByDefinition(places, onBoard, tile))
            << where << " tile " << tile;
    }
}

TEST(CoverIndexTest, AgreesWithReferenceThroughRemovalsAndUndos) {
    Random random(42);
    for (int round = 0; round < 40; ++round) {
        // Between 20 and 319 tiles, from sparse boards to crowded ones.
        const auto places = RandomPlaces(random, 20 + random.Below(300));
        CoverIndex index(places);
        CoverReference reference(places);
        std::vector<uint8_t> onBoard(places.size(), 1);
        ASSERT_EQ(Sorted(index.FullPass()), Sorted(reference.FullPass()));
        ExpectSameStates(index, reference, places, onBoard, "full pass");

        std::vector<TileIndex> taken;  // taps since the last "triple", undone last first
        for (int step = 0; step < 200 && index.OnBoardCount() > 0; ++step) {
            // About a quarter of the steps undo the latest tap when there is one. Tiles go back in
            // reverse order, as with a player's undo.
            if (!taken.empty() && random.Chance(0.25)) {
                const TileIndex tile = taken.back();
                taken.pop_back();
                onBoard[tile] = 1;
                ASSERT_EQ(Sorted(index.Restore(tile)), Sorted(reference.Restore(tile))) << "restore " << tile;
            } else {
                std::vector<TileIndex> candidates;
                for (TileIndex tile = 0; tile < places.size(); ++tile) {
                    // Mostly uncovered tiles, as a player takes them; sometimes any tile.
                    if (onBoard[tile] && (!index.IsCovered(tile) || random.Chance(0.1)))
                        candidates.push_back(tile);
                }
                // Can happen while tiles remain: two overlapping tiles with equal keys cover each
                // other, so neither is uncovered, and the one-in-ten draw may pass over both.
                if (candidates.empty()) break;
                const TileIndex tile = candidates[random.Below(uint32_t(candidates.size()))];
                onBoard[tile] = 0;
                // Stands for a completed triple: earlier taps can no longer be undone. The list is
                // cleared before the push, so the tile taken in this step still can be.
                if (random.Chance(0.3)) taken.clear();
                taken.push_back(tile);
                ASSERT_EQ(Sorted(index.Remove(tile)), Sorted(reference.Remove(tile))) << "remove " << tile;
            }
            ExpectSameStates(index, reference, places, onBoard, "step " + std::to_string(step));
        }
    }
}

TEST(CoverIndexTest, HitQueryMatchesScanIncludingEdgePoints) {
    Random random(7);
    const auto places = RandomPlaces(random, 200);
    // No full pass is made here, so finding the tiles at a point must not depend on the cover
    // states.
    CoverIndex index(places);
    CoverReference reference(places);
    for (int i = 0; i < 2000; ++i) {
        // Whole and half units hit tile edges exactly; the rest fall anywhere.
        GridPoint point{random.Below(140) * 0.5 - 4, random.Below(140) * 0.5 - 4};
        if (i % 3 == 0) point = {random.Unit() * 70 - 4, random.Unit() * 70 - 4};
        std::vector<TileIndex> fast, scan;
        index.TilesAt(point, fast);
        reference.TilesAt(point, scan, TileIndex(-1));
        ASSERT_EQ(Sorted(fast), Sorted(scan)) << point.x << "," << point.y;
    }
}

TEST(CoverIndexTest, AnyPixelScaleAboveOneGivesTheSameStates) {
    Random random(3);
    const auto places = RandomPlaces(random, 250);
    CoverIndex standard(places);
    standard.FullPass();
    // Tile positions are whole units, so a different probe inset can change a state only by
    // crossing a whole unit. These scales, from just above one pixel per unit upwards, must not do
    // that.
    for (double pixelsPerUnit : {1.5, 10.0, 16.875, 40.0}) {
        CoverIndex scaled(places, ProbeInset::ForPixelsPerUnit(pixelsPerUnit));
        scaled.FullPass();
        for (TileIndex tile = 0; tile < places.size(); ++tile) {
            ASSERT_EQ(scaled.IsCovered(tile), standard.IsCovered(tile)) << pixelsPerUnit << " tile " << tile;
        }
    }
}

TEST(CoverIndexTest, FarSpreadLayoutsStayExact) {
    // Positions from a hostile layout: the index coarsens its cells and stays exact.
    std::vector<TilePlace> places = {{-2'000'000'000, 0, 1, 0},
                                     {2'000'000'000, 5, 1, 1},
                                     {10, 10, 1, 2},
                                     {14, 14, 2, 0},
                                     {2'000'000'003, 9, 2, 1}};
    CoverIndex index(places);
    CoverReference reference(places);
    ASSERT_EQ(Sorted(index.FullPass()), Sorted(reference.FullPass()));
    for (TileIndex tile = 0; tile < places.size(); ++tile)
        EXPECT_EQ(index.IsCovered(tile), reference.IsCovered(tile));
    // Tile 4 lies 3 units right of tile 1 and 4 below it, one layer up, so it covers tile 1 even
    // this far out. Tile 3 does the same to tile 2, and nothing lies above tile 4.
    EXPECT_TRUE(index.IsCovered(1));
    EXPECT_TRUE(index.IsCovered(2));
    EXPECT_FALSE(index.IsCovered(4));
}

TEST(CoverIndexTest, RemovingTwiceOrRestoringAnOnBoardTileChangesNothing) {
    // Tile 1 lies on tile 0, so the first removal uncovers one tile. After that come a repeated
    // removal, a restore of a tile that was never taken and an index beyond the two tiles; all
    // three must report nothing and leave the count at 1.
    CoverIndex index({{0, 0, 1, 0}, {2, 2, 2, 0}});
    index.FullPass();
    EXPECT_EQ(index.Remove(1).size(), 1u);
    EXPECT_EQ(index.Remove(1).size(), 0u);
    EXPECT_EQ(index.Restore(0).size(), 0u);
    EXPECT_EQ(index.Remove(99).size(), 0u);
    EXPECT_EQ(index.OnBoardCount(), 1u);
}

}  // namespace
}  // namespace ts::levels
