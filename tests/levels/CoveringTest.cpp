/*
 * Checks the covering rule on small layouts whose answers can be worked out by hand. Most tests
 * turn a layout into places, give these to a CoverIndex and read the states after FullPass; one
 * looks at the probe points alone. Tiles are listed as layer, x and y, and occupy 8 units across
 * and 9 down, with y growing downwards. FullPass has to come first, because until then a tile
 * counts as covered.
 */
#include <gtest/gtest.h>

#include "levels/CoverIndex.h"
#include "levels/CoverReference.h"
#include "levels/Covering.h"
#include "tests/levels/LayoutBuilder.h"

namespace ts::levels {
namespace {

using test::MakeLayout;
using test::T;

// Gives one flag per tile, in index order, so that a whole layout can be compared with a single
// expected list.
std::vector<bool> CoveredAfterFullPass(const Layout& layout) {
    CoverIndex index(BoardPlaces(layout));
    index.FullPass();
    std::vector<bool> covered;
    for (TileIndex tile = 0; tile < index.Size(); ++tile) covered.push_back(index.IsCovered(tile));
    return covered;
}

// The flags in covered follow the order in which tiles are listed, even when a higher layer is
// listed first.
struct Case {
    const char* name;
    std::vector<T> tiles;  // build order within each layer as listed
    std::vector<bool> covered;
};

TEST(CoveringTest, FullPassTable) {
    // The vertical limit follows from the probes, which sit 1.4 units inside. A tile at y 0 has
    // its lower probes at 0 + 9 - 1.4 = 7.6, which a tile at y 7 reaches and one at y 8 does not.
    // Sideways the inset is 0.1, so the right probes of a tile at x 10 are at 17.9: a tile at x 17
    // covers it, one at x 18 does not.
    const std::vector<Case> cases = {
        {"1-unit vertical overlap does not cover", {{1, 10, 0}, {2, 10, 8}}, {false, false}},
        {"2-unit vertical overlap covers", {{1, 10, 0}, {2, 10, 7}}, {true, false}},
        {"overlap from above counts the same", {{1, 10, 8}, {2, 10, 1}}, {true, false}},
        {"side by side never covers", {{1, 10, 0}, {2, 18, 0}}, {false, false}},
        {"side by side, higher on the left", {{2, 10, 0}, {1, 18, 0}}, {false, false}},
        {"1-unit horizontal overlap covers", {{1, 10, 0}, {2, 17, 0}}, {true, false}},
        {"corners only touching", {{1, 10, 0}, {2, 18, 9}}, {false, false}},
        {"pile of three", {{1, 4, 52}, {2, 5, 52}, {3, 6, 52}}, {true, true, false}},
        {"layer 3 over layer 1 with layer 2 between",
         {{1, 20, 20}, {2, 24, 24}, {3, 20, 20}},
         {true, true, false}},
        {"layer 3 over layer 1, layer 2 beside",
         {{1, 20, 20}, {2, 28, 20}, {3, 20, 20}},
         {true, false, false}},
        {"later tile of a layer covers an earlier one", {{1, 10, 0}, {1, 14, 0}}, {true, false}},
        {"earlier tile of a layer is not above", {{1, 14, 0}, {1, 10, 0}}, {true, false}},
        {"higher layer wins over build order", {{2, 10, 0}, {1, 12, 0}}, {false, true}},
        {"half-tile raster: one tile on four",
         {{1, 4, 0}, {1, 12, 0}, {1, 4, 8}, {1, 12, 8}, {2, 8, 4}},
         {true, true, true, true, false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CoveredAfterFullPass(MakeLayout(c.tiles)), c.covered) << c.name;
    }
}

TEST(CoveringTest, EqualLayerAndOrderCoverEachOther) {
    // Two layers with the same number: their first tiles share layer and order.
    Layout layout = MakeLayout({{1, 10, 0}});
    // The new layer starts its own count, so its first tile gets the same key as the tile above.
    // They overlap by 6 units across, and with neither key higher both count as covered.
    layout.LayerDatas.push_back({1, {{"b", 1, 12, 0, 1, 1}}});
    EXPECT_EQ(CoveredAfterFullPass(layout), (std::vector<bool>{true, true}));
}

TEST(CoveringTest, ProbePointsInOrderBottomLeftTopLeftTopRightBottomRight) {
    // At 10 pixels per unit the side inset is one pixel, 0.1 units: 52 + 0.1 and 52 + 8 - 0.1.
    // Vertically it is 1.4: 10 + 1.4 = 11.4 at the top and 10 + 9 - 1.4 = 17.6 at the bottom.
    const auto points = ProbePoints({52, 10, 1, 0}, ProbeInset::ForPixelsPerUnit(10));  // 640-pixel board
    const double x[] = {52.1, 52.1, 59.9, 59.9};
    const double y[] = {17.6, 11.4, 11.4, 17.6};
    // Compared with a tolerance because values such as 52.1 have no exact binary form.
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(points[size_t(i)].x, x[i], 1e-9) << i;
        EXPECT_NEAR(points[size_t(i)].y, y[i], 1e-9) << i;
    }
}

TEST(CoveringTest, RemovalUncoversOnlyWhatLayUnder) {
    // A pile of three: each tile taken uncovers the next one down.
    CoverIndex index(BoardPlaces(test::MakePile({1, 1, 1})));
    // All three start as covered, so the full pass reports just the top tile, the one whose state
    // changes.
    auto changed = index.FullPass();
    EXPECT_EQ(std::vector<TileIndex>(changed.begin(), changed.end()), (std::vector<TileIndex>{2}));
    changed = index.Remove(2);
    EXPECT_EQ(std::vector<TileIndex>(changed.begin(), changed.end()), (std::vector<TileIndex>{1}));
    // Still under the middle tile, so taking the top one must not touch it.
    EXPECT_TRUE(index.IsCovered(0));
    changed = index.Remove(1);
    EXPECT_EQ(std::vector<TileIndex>(changed.begin(), changed.end()), (std::vector<TileIndex>{0}));
    // Undo brings the middle tile back; the bottom one is covered again.
    changed = index.Restore(1);
    // The restored tile is not reported itself: it was uncovered when taken and comes back
    // uncovered.
    EXPECT_EQ(std::vector<TileIndex>(changed.begin(), changed.end()), (std::vector<TileIndex>{0}));
    EXPECT_FALSE(index.IsCovered(1));
}

TEST(CoveringTest, StatesStartCoveredUntilTheFirstPass) {
    // The tiles are 20 units apart and cannot touch, so the first pass uncovers both, and a second
    // pass finds nothing left to change.
    CoverIndex index(BoardPlaces(MakeLayout({{1, 0, 0}, {1, 20, 0}})));
    EXPECT_TRUE(index.IsCovered(0));
    EXPECT_EQ(index.FullPass().size(), 2u);
    EXPECT_EQ(index.FullPass().size(), 0u);
}

}  // namespace
}  // namespace ts::levels
