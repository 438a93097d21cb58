/*
 * Checks the verdict on a reported win, given as the pictures of the cleared triples in the order
 * they went. CheckPass weighs the report against the layout and the props used: the pictures must
 * fit the layout, and without props that loosen the rules the order must be reachable too. Reports
 * are written by hand for a small pile and taken from real won plays for full levels.
 */
#include <gtest/gtest.h>

#include "levels/LevelGenerator.h"
#include "levels/PassCheck.h"
#include "levels/Play.h"
#include "levels/SampleLevels.h"
#include "levels/Solver.h"
#include "tests/levels/LayoutBuilder.h"

namespace ts::levels {
namespace {

using test::MakePile;

struct PassCase {
    const char* name;
    std::vector<int32_t> report;
    PropsUsed props;
    PassVerdict verdict;
};

TEST(PassCheckTest, PileWithAForcedOrder) {
    // Top down: 1 1 1 2 2 2 3 3 3, then 1 2 3 side by side under nothing.
    const Layout layout = MakePile({3, 3, 3, 2, 2, 2, 1, 1, 1});
    // The pile lists its pictures bottom up, so the 1s lie on top and the triples can clear only
    // as 1, 2, 3. moveOut lifts the order, while revive still leaves the right pictures required.
    // After a shuffle 1, 1, 1 will do, but 9 is refused because the layout has no such picture.
    const std::vector<PassCase> cases = {
        {"the only order", {1, 2, 3}, {}, PassVerdict::Valid},
        {"undo reaches no other order", {1, 3, 2}, {.undo = true}, PassVerdict::ImpossibleOrder},
        {"reversed", {3, 2, 1}, {}, PassVerdict::ImpossibleOrder},
        {"the bag frees the order", {2, 1, 3}, {.moveOut = true}, PassVerdict::Valid},
        {"a triple too few", {1, 2}, {}, PassVerdict::WrongTriples},
        {"a triple too many", {1, 2, 3, 3}, {}, PassVerdict::WrongTriples},
        {"a picture twice, one missing", {1, 1, 3}, {}, PassVerdict::WrongTriples},
        {"a picture not in the layout", {1, 2, 9}, {.shuffle = true}, PassVerdict::WrongTriples},
        {"after a shuffle only counts are checked", {1, 1, 1}, {.shuffle = true}, PassVerdict::Valid},
        {"a wrong multiset with the bag", {1, 1, 2}, {.revive = true}, PassVerdict::WrongTriples},
    };
    for (const PassCase& c : cases)
        EXPECT_EQ(CheckPass(layout, c.report, c.props).verdict, c.verdict) << c.name;
}

TEST(PassCheckTest, RealPlaysPass) {
    for (int32_t level : {1, 4, 9}) {
        const auto generated = GenerateLevel(level, 20000, 3);
        ASSERT_TRUE(generated);
        const PlayResult play = PlayTaps(generated->layout, generated->plan);
        ASSERT_EQ(play.outcome, PlayOutcome::Won);
        EXPECT_EQ(CheckPass(generated->layout, play.clearedPictures).verdict, PassVerdict::Valid) << level;
    }
    const Layout sample = SampleLayout(kSmallSampleKey);
    const SolveResult solved = Solve(sample);
    ASSERT_EQ(solved.status, SolveStatus::Solved);
    const auto cleared = PlayTaps(sample, solved.taps).clearedPictures;
    // Eighteen tiles make six triples, and the play reports one picture for each.
    EXPECT_EQ(cleared.size(), 6u);
    EXPECT_EQ(CheckPass(sample, cleared).verdict, PassVerdict::Valid);
}

TEST(PassCheckTest, TinyBudgetIsUnknownNotRefused) {
    const auto generated = GenerateLevel(12, 20000, 3);
    const PlayResult play = PlayTaps(generated->layout, generated->plan);
    // A budget of 1 is too small to settle the order for level 12. The play is a real one, so
    // running out must not turn into ImpossibleOrder.
    EXPECT_EQ(CheckPass(generated->layout, play.clearedPictures, {}, 1).verdict, PassVerdict::Unknown);
}

}  // namespace
}  // namespace ts::levels
