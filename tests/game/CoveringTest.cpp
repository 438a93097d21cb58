// Covering, hidden faces and taps on the real board: tiles laid out from small layouts, tapped
// through the event system at the points where they show.

#include <algorithm>
#include <set>

#include "engine/scene/RectTransform.h"
#include "tests/game/BoardFixture.h"

namespace ts::test {
namespace {

// Plays small layouts on the headless board and checks which tiles count as covered, what a tap or
// an undo changes, when the board is locked and how pictures are dealt. A table of layouts tests
// the covering rule on the settled board, and the other tests move tiles and look again. Most go
// through Start(), which returns after the fly-in; the two fly-in tests create their own
// simulation to see the board earlier. The last tests compare the dealt picture list with the set
// it was made from.
struct CoverCase {
    const char* name;
    GameLevelDataBean layout;
    std::vector<std::string> covered;  // every other tile is uncovered
};

// One fixture serves both the table and the plain tests; GetParam() may be called from the TEST_P
// body but not from a TEST_F one.
class CoveringTest : public BoardTest, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(CoveringTest, FirstPassAfterTheFlyIn) {
    const CoverCase& c = GetParam();
    // Start() takes the layout by value, so the case keeps its own for the loop below.
    Start(c.layout);
    for (const auto& layer : c.layout.LayerDatas)
        for (const auto& item : layer.LayerItems) {
            const bool expected = std::find(c.covered.begin(), c.covered.end(), item.Id) != c.covered.end();
            EXPECT_EQ(Covered(item.Id.c_str()), expected) << item.Id;
        }
}

// A tile is 8 units wide and 9 high. With low at row 0, a tile at row 8 overlaps it by one unit
// and does not cover it, while one at row 7 overlaps by two and does. At column 8 the tiles merely
// touch, whatever their layers. In the raster case the top tile spans columns 4 to 12 and rows 4
// to 13, so it reaches at least 4 units into each of the four below.
INSTANTIATE_TEST_SUITE_P(
    Rules, CoveringTest,
    ::testing::Values(
        CoverCase{"OneUnitVerticalOverlap", MakeLayout({{"low", 1, 0, 0}, {"high", 2, 0, 8}}), {}},
        CoverCase{"TwoUnitVerticalOverlap", MakeLayout({{"low", 1, 0, 0}, {"high", 2, 0, 7}}), {"low"}},
        CoverCase{"SideBySideNeverCover", MakeLayout({{"low", 1, 0, 0}, {"high", 5, 8, 0}}), {}},
        CoverCase{"PileOneUnitPerLayer",
                  MakeLayout({{"p1", 1, 4, 52}, {"p2", 2, 5, 52}, {"p3", 3, 6, 52}}),
                  {"p1", "p2"}},
        CoverCase{"HigherLayerOverLowerWithOneBetween",
                  MakeLayout({{"bottom", 1, 20, 20}, {"between", 2, 24, 24}, {"top", 3, 20, 20}}),
                  {"bottom", "between"}},
        CoverCase{"LaterTileOfALayerLiesAbove",
                  MakeLayout({{"first", 1, 10, 10}, {"second", 1, 14, 14}}),
                  {"first"}},
        CoverCase{
            "HalfTileOverlapOfTheRaster",
            MakeLayout({{"a", 1, 0, 0}, {"b", 1, 8, 0}, {"c", 1, 0, 9}, {"d", 1, 8, 9}, {"top", 2, 4, 4}}),
            {"a", "b", "c", "d"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoveringTest, EachTileTakenFromAPileUncoversTheNextOne) {
    Start(MakeLayout({{"p1", 1, 4, 52, 1, 2}, {"p2", 2, 5, 52, 1, 2}, {"p3", 3, 6, 52, 1, 2}}));
    EXPECT_TRUE(Covered("p1"));
    EXPECT_TRUE(Covered("p2"));
    EXPECT_FALSE(Covered("p3"));
    Run({"p3"});
    EXPECT_EQ(Where("p3"), "tray");
    EXPECT_FALSE(Covered("p2"));
    // p3 also lay over p1, sharing 6 of its 8 columns, but p2 is still on the board and covers it.
    EXPECT_TRUE(Covered("p1"));
    Run({"p2"});
    EXPECT_FALSE(Covered("p1"));
}

TEST_F(CoveringTest, ATapOnACoveredTileOnlyPlaysTheFailureSound) {
    Start(MakeLayout({{"low", 1, 0, 0}, {"high", 2, 0, 4}}));
    // Run() requires the op to succeed, so a tap the board turns down is a normal outcome and not
    // an error.
    Run({"low"});
    EXPECT_EQ(Where("low"), "board");
    EXPECT_TRUE(Tray().empty());
    EXPECT_TRUE(Undo().empty());
    EXPECT_EQ(sim_->sounds(), Ids{"tile_fail"});
}

TEST_F(CoveringTest, HiddenFaceShowsOnceUncoveredAndStaysShownWhenCoveredAgain) {
    // The top tile starts at row 4 and overlaps the hidden one by 5 rows; the tile at column 30 is
    // clear of both.
    Start(MakeLayout({{"hidden", 1, 0, 0, 1, 2}, {"shown", 1, 30, 0, 2, 2}, {"top", 2, 0, 4, 3, 1}}));
    EXPECT_FALSE(Tile("hidden").icon->enabled());
    EXPECT_TRUE(Covered("hidden"));
    // A hidden face that is uncovered from the start shows after the first pass.
    EXPECT_TRUE(Tile("shown").icon->enabled());
    EXPECT_NE(Tile("hidden").background->sprite, Tile("top").background->sprite);  // its back is shown

    Run({"top"});
    EXPECT_FALSE(Covered("hidden"));
    EXPECT_TRUE(Tile("hidden").icon->enabled());
    EXPECT_EQ(Tile("hidden").background->color, Tile("hidden").onTopColor);

    Run({"undo"});
    EXPECT_EQ(Where("top"), "board");
    EXPECT_TRUE(Covered("hidden"));
    // Being covered again changes the background colour back but does not turn the face down: the
    // player has already seen it.
    EXPECT_TRUE(Tile("hidden").icon->enabled());
    EXPECT_EQ(Tile("hidden").background->color, Tile("hidden").noTopColor);
}

TEST_F(CoveringTest, CoveredTilesAreGreyAndUncoveredWhite) {
    Start(MakeLayout({{"low", 1, 0, 0}, {"high", 2, 0, 4}}));
    EXPECT_EQ(Tile("low").background->color, (Color{133 / 255.0f, 133 / 255.0f, 133 / 255.0f, 1.0f}));
    EXPECT_EQ(Tile("high").background->color, Color::White());
    EXPECT_EQ(Tile("high").icon->color, Color::White());
}

TEST_F(CoveringTest, TilesCountAsCoveredWhileTheyFlyIn) {
    BoardSimulationOptions options;
    options.languageWorkbook = BuildDir() / "assets" / "StreamingAssets" / "LanguagePack.xlsx";
    // Start() would run the board until it settles and the fly-in would be over, so the simulation
    // is created here, with the workbook path that Start() otherwise fills in.
    auto sim = BoardSimulation::Create(MakeLayout({{"a", 1, 0, 0}}), options);
    ASSERT_TRUE(sim);
    (*sim)->driver().Step(10);
    EXPECT_TRUE((*sim)->page().board->isLock);
    EXPECT_FALSE((*sim)->Tile("a")->isOnTop);
    ASSERT_TRUE((*sim)->Settle());
    EXPECT_TRUE((*sim)->Tile("a")->isOnTop);
}

TEST_F(CoveringTest, TheBoardIsLockedFromTheFrameItsTilesAppear) {
    BoardSimulationOptions options;
    options.languageWorkbook = BuildDir() / "assets" / "StreamingAssets" / "LanguagePack.xlsx";
    auto sim = BoardSimulation::Create(MakeLayout({{"a", 1, 0, 0}}), options);
    ASSERT_TRUE(sim);
    const PanelScript* board = (*sim)->page().board;
    // Counts the frames spent waiting for the tiles; the limit of 30 ends the loop if none appear,
    // and the assertion after it then fails.
    int frames = 0;
    while (board->TileCount() == 0 && frames++ < 30) (*sim)->driver().Step(1);
    ASSERT_GT(board->TileCount(), 0u);
    EXPECT_TRUE(board->isLock);  // before the fly-in starts, a tap must not reach a half-built board
    ASSERT_TRUE((*sim)->Settle());
    EXPECT_FALSE(board->isLock);
}

TEST_F(CoveringTest, ASecondTapWithinTheIntervalIsDropped) {
    Start(RowLayout({{"a", 1}, {"b", 2}, {"c", 3}}));
    // The three pictures differ, so no match can take tiles out of the tray. The tap on b must be
    // delivered, hence the assertion, though the board then ignores it.
    ASSERT_TRUE(sim_->TapTile("a"));
    ASSERT_TRUE(sim_->TapTile("b"));  // the next frame: 1/60 s later
    sim_->driver().StepSeconds(0.13);
    ASSERT_TRUE(sim_->TapTile("c"));
    ASSERT_TRUE(sim_->Settle());
    EXPECT_EQ(Tray(), (Ids{"a", "c"}));
    EXPECT_EQ(Where("b"), "board");
    // A dropped tap is silent, unlike a tap on a covered tile, which plays the failure sound.
    EXPECT_EQ(sim_->sounds(), (Ids{"tile_tap", "tile_tap"}));
}

TEST_F(CoveringTest, TilesLieOnTheGridOfTheBoardWidth) {
    Start(MakeLayout({{"edge", 1, 52, 36}}));
    EXPECT_FLOAT_EQ(Board().jsonNum2PxRatio, 10.0f);
    const auto rect = BoardRect("edge");
    // At 10 pixels per unit, column 52 gives 520 and row 36 gives 360; the size is 8 by 9 units.
    EXPECT_FLOAT_EQ(rect[0], 520.0f);
    EXPECT_FLOAT_EQ(rect[1], 360.0f);
    EXPECT_FLOAT_EQ(rect[2], 80.0f);
    EXPECT_FLOAT_EQ(rect[3], 90.0f);
    EXPECT_EQ(Tile("edge").gameObject()->name(), "IconSlot-edge");
}

}  // namespace
}  // namespace ts::test

namespace ts::test {
namespace {

class PictureListTest : public BoardTest {};

TEST_F(PictureListTest, LevelOneShowsTheSetInOrderOtherLevelsShuffleIt) {
    const GameLevelDataBean layout = RowLayout({{"p1", 1}, {"p2", 2}, {"p3", 3}, {"p4", 4}});
    Start(layout);
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(Tile(("p" + std::to_string(k)).c_str()).icon->sprite, Board().iconLevel2[size_t(k - 1)])
            << k;

    // A shuffle may leave the first picture in place, so one seed proves little; at least one of
    // three must move it.
    int differing = 0;
    for (uint64_t seed = 1; seed <= 3; ++seed) {
        BoardSimulationOptions options;
        options.level = 2;
        options.seed = seed;
        // Start() replaces the simulation and destroys the previous one, so pointers and
        // references into the old board must not be kept across turns.
        Start(layout, options);
        ASSERT_EQ(Board().iconLevel->size(), Board().iconLevel2.size());
        differing += Tile("p1").icon->sprite != Board().iconLevel2[0];
        // Equal numbers still show equal pictures: the list is one permutation of the set.
        EXPECT_EQ(Tile("p2").icon->sprite, (*Board().iconLevel)[1]);
    }
    EXPECT_GT(differing, 0);
}

TEST_F(PictureListTest, WithoutAFixedSeedEveryPlayDealsItsOwnOrder) {
    // Equal pictures get equal numbers; the order of the set differs from play to play.
    const GameLevelDataBean layout = RowLayout({{"p1", 1}, {"p2", 2}, {"p3", 3}, {"p4", 4}});
    BoardSimulationOptions options;
    options.level = 2;
    options.seed = std::nullopt;
    std::set<std::vector<size_t>> orders;
    for (int play = 0; play < 3; ++play) {
        Start(layout, options);
        EXPECT_FALSE(Board().seed.IsFixed());
        const PictureList& set = Board().iconLevel2;
        // Each play has a board of its own, so the order is stored as positions in its set, which
        // can be compared between plays where picture pointers might not.
        std::vector<size_t> order;
        for (const SpritePtr& picture : *Board().iconLevel)
            order.push_back(size_t(std::find(set.begin(), set.end(), picture) - set.begin()));
        // Equal orders collapse in the set, so a size of 1 would mean that all three plays dealt
        // the same one.
        orders.insert(order);
    }
    // A repeat of one order among the set's permutations is not impossible, of all three is.
    EXPECT_GT(orders.size(), 1u);
}

}  // namespace
}  // namespace ts::test
