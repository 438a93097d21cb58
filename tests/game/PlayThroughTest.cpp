// Whole levels played through the page by taps: the board must agree with the rules library's
// own play (levels::Play) on every covered state after every tap, on the cleared pictures and on
// the outcome.

#include "levels/LevelGenerator.h"
#include "levels/Play.h"
#include "levels/SampleLevels.h"
#include "levels/Solver.h"
#include "records/GameLayout.h"
#include "tests/game/BoardFixture.h"

namespace ts::test {
namespace {

class PlayThroughTest : public BoardTest {
protected:
    // The plan holds indexes into levels::BoardTiles(layout), the numbering levels::Play takes
    // too, so one entry drives both sides: the rules by index, the page by the tile's Id. A failed
    // ASSERT leaves only this helper, so a caller's loop still goes on to its next level.
    void PlayAndCompare(const levels::Layout& layout, const std::vector<levels::TileIndex>& plan) {
        const std::vector<const levels::LayoutTile*> tiles = levels::BoardTiles(layout);
        Start(ToRecord(layout));
        levels::Play rules(layout);
        for (levels::TileIndex tap : plan) {
            const std::string& id = tiles[tap]->Id;
            // Checked before either side moves, so a plan that taps a covered tile stops here with
            // both still in step.
            ASSERT_FALSE(Covered(id.c_str())) << id;
            rules.TapTile(tap);
            Run({id.c_str()});
            // Looks at each tile the rules still have on the board, not just the tapped one's
            // neighbours, so a wrong covered state is reported at the tap that caused it.
            for (levels::TileIndex t = 0; t < tiles.size(); ++t)
                if (rules.IsOnBoard(t)) {
                    ASSERT_EQ(Where(tiles[t]->Id.c_str()), "board") << tiles[t]->Id;
                    ASSERT_EQ(Covered(tiles[t]->Id.c_str()), !rules.IsUncovered(t))
                        << tiles[t]->Id << " after " << id;
                }
        }
        EXPECT_TRUE(rules.IsWon());
        EXPECT_EQ(sim_->State(), "cleared");
        EXPECT_EQ(Cleared(), rules.ClearedPictures());
        EXPECT_TRUE(Board().items.empty());
    }
};

TEST_F(PlayThroughTest, GeneratedLevelsPlayToAPass) {
    for (int32_t level : {1, 4, 9}) {
        auto generated = levels::GenerateLevel(level, 20'000, 3);
        ASSERT_TRUE(generated) << generated.error();
        SCOPED_TRACE("level " + std::to_string(level));
        PlayAndCompare(generated->layout, generated->plan);
    }
}

TEST_F(PlayThroughTest, TheLargeSamplePlaysToAPass) {
    const levels::Layout layout = levels::SampleLayout(levels::kLargeSampleKey, 1);
    const levels::SolveResult solved = levels::Solve(layout);
    // The taps are taken as a whole play, which holds only for the status Solved.
    ASSERT_EQ(solved.status, levels::SolveStatus::Solved);
    PlayAndCompare(layout, solved.taps);
}

}  // namespace
}  // namespace ts::test
