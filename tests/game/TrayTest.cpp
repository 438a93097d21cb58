// The tray: insertion next to a twin, triples cleared when the third lands, the loss reported
// once the tray is at rest, and the pass.

#include <algorithm>

#include "engine/graphics/Image.h"
#include "game/TrayWarning.h"
#include "tests/game/BoardFixture.h"

namespace ts::test {
namespace {

class TrayTest : public BoardTest {};

struct InsertCase {
    const char* name;
    std::vector<const char*> taps;
    Ids tray;
    std::vector<int32_t> cleared;
};

class TrayInsertTest : public BoardTest, public ::testing::WithParamInterface<InsertCase> {};

// Pictures: a* = 1, b* = 2, c* = 3, d* = 4.
TEST_P(TrayInsertTest, KeepsTwinsTogetherAndClearsTriples) {
    Start(
        RowLayout({{"a1", 1}, {"a2", 1}, {"a3", 1}, {"b1", 2}, {"b2", 2}, {"b3", 2}, {"c1", 3}, {"d1", 4}}));
    for (const char* tap : GetParam().taps) Run({tap});
    EXPECT_EQ(Tray(), GetParam().tray);
    EXPECT_EQ(Cleared(), GetParam().cleared);
    // At rest every tile of the tray list lies in the slot of its position.
    for (size_t i = 0; i < Tray().size(); ++i)
        EXPECT_EQ(Tile(Tray()[i].c_str()).rectTransform()->parent(), TrayScript().panels[i]) << Tray()[i];
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrayInsertTest,
    ::testing::Values(
        InsertCase{"TwinGoesRightAfterItsPair", {"a1", "b1", "c1", "a2"}, {"a1", "a2", "b1", "c1"}, {}},
        InsertCase{"ThirdClearsAndTheRestMovesLeft", {"a1", "a2", "b1", "a3"}, {"b1"}, {1}},
        InsertCase{"NewPictureGoesLast", {"b1", "a1", "d1"}, {"b1", "a1", "d1"}, {}},
        InsertCase{"TwoTriples", {"a1", "b1", "a2", "b2", "a3", "b3"}, {}, {1, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrayTest, ATripleVanishesWithItsEffectSoundAndVibration) {
    Start(RowLayout({{"a1", 1}, {"a2", 1}, {"a3", 1}, {"b1", 2}}));
    Run({"a1", "a2", "b1"});
    ASSERT_TRUE(sim_->TapTile("a3"));
    // Decided at the tap: the tray list is already one tile long and the undo list is empty.
    EXPECT_EQ(Tray(), Ids{"b1"});
    EXPECT_TRUE(Undo().empty());
    sim_->driver().StepSeconds(0.32);
    EXPECT_NE(sim_->page().page->Find("ClearIconSlot"), nullptr);
    ASSERT_TRUE(sim_->Settle());
    EXPECT_EQ(Where("a1"), "cleared");
    EXPECT_EQ(Where("a3"), "cleared");
    EXPECT_EQ(Cleared(), std::vector<int32_t>{1});
    EXPECT_EQ(sim_->page().page->Find("ClearIconSlot"), nullptr);
    EXPECT_EQ(sim_->sounds().back(), "triple_clear");
    EXPECT_EQ(sim_->vibrations(), 1);
    EXPECT_EQ(Tile("b1").rectTransform()->parent(), TrayScript().panels[0]);
}

TEST_F(TrayTest, TheLossIsReportedWhenTheSeventhTileHasLanded) {
    Start(RowLayout({{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"e", 5}, {"f", 6}, {"g", 7}, {"h", 8}}));
    Run({"a", "b", "c", "d", "e", "f"});
    ASSERT_TRUE(sim_->TapTile("g"));
    EXPECT_EQ(sim_->State(), "playing");
    sim_->driver().StepSeconds(0.2);
    EXPECT_EQ(sim_->State(), "playing");
    ASSERT_TRUE(sim_->Settle());
    EXPECT_EQ(sim_->State(), "lost");
    // A full tray takes no more tiles.
    Run({"h"});
    EXPECT_EQ(Where("h"), "board");
    EXPECT_EQ(Tray().size(), 7u);
}

// Six of seven slots: the tray glows and warns once; a freed slot or a loss ends the warning.
TEST_F(TrayTest, ANearlyFullTrayGlowsAndWarnsOnce) {
    Start(RowLayout(
        {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"e", 5}, {"f1", 6}, {"f2", 6}, {"f3", 6}, {"g", 7}}));
    auto* warning = TrayScript().GetComponent<TrayWarning>();
    ASSERT_NE(warning, nullptr);
    const auto warnings = [&] {
        return std::count(sim_->sounds().begin(), sim_->sounds().end(), "tray_warning");
    };
    Run({"a", "b", "c", "d", "e"});
    EXPECT_FALSE(warning->warning());
    Run({"f1"});
    EXPECT_TRUE(warning->warning());
    EXPECT_TRUE(warning->glow()->gameObject()->activeInHierarchy());
    EXPECT_EQ(warnings(), 1);
    // The glow pulses: its alpha moves from frame to frame.
    const float before = warning->glow()->color.a;
    sim_->driver().StepSeconds(0.2);
    EXPECT_NE(warning->glow()->color.a, before);
    // After its pulses it stays lit, so a tray left at six does not keep the screen changing.
    sim_->driver().StepSeconds(3.0);
    const float lit = warning->glow()->color.a;
    sim_->driver().StepSeconds(0.3);
    EXPECT_EQ(warning->glow()->color.a, lit);
    EXPECT_FLOAT_EQ(lit, warning->maxAlpha);
    Run({"g"});  // a seventh tile that makes no triple: the level is lost
    EXPECT_EQ(sim_->State(), "lost");
    EXPECT_FALSE(warning->warning());
    EXPECT_FALSE(warning->glow()->gameObject()->activeInHierarchy());
    EXPECT_EQ(warnings(), 1);
}

TEST_F(TrayTest, AFreedSlotEndsTheWarning) {
    Start(RowLayout({{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"x1", 9}, {"x2", 9}, {"x3", 9}}));
    auto* warning = TrayScript().GetComponent<TrayWarning>();
    Run({"a", "b", "c", "x1", "x2", "d"});
    EXPECT_TRUE(warning->warning());
    Run({"x3"});  // the triple clears: four tiles left
    EXPECT_FALSE(warning->warning());
    EXPECT_FALSE(warning->glow()->gameObject()->activeInHierarchy());
}

TEST_F(TrayTest, ASeventhTileThatCompletesATripleIsNoLoss) {
    Start(RowLayout({{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"x1", 9}, {"x2", 9}, {"x3", 9}}));
    Run({"a", "b", "c", "d", "x1", "x2", "x3"});
    EXPECT_EQ(sim_->State(), "playing");
    EXPECT_EQ(Tray(), (Ids{"a", "b", "c", "d"}));
    EXPECT_EQ(Cleared(), std::vector<int32_t>{9});
}

TEST_F(TrayTest, TwoTriplesCompletedInQuickSuccessionBothClearInOrder) {
    Start(RowLayout({{"a1", 1}, {"a2", 1}, {"a3", 1}, {"b1", 2}, {"b2", 2}, {"b3", 2}, {"c", 3}}));
    Run({"c", "a1", "a2", "b1", "b2"});
    ASSERT_TRUE(sim_->TapTile("a3"));
    sim_->driver().StepSeconds(0.15);
    ASSERT_TRUE(sim_->TapTile("b3"));
    ASSERT_TRUE(sim_->Settle());
    EXPECT_EQ(Tray(), Ids{"c"});
    EXPECT_EQ(Cleared(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(Tile("c").rectTransform()->parent(), TrayScript().panels[0]);
    EXPECT_EQ(Tile("c").rectTransform()->position(), TrayScript().panels[0]->position());
}

TEST_F(TrayTest, RapidTapsLandEveryTileInItsOwnSlot) {
    Start(RowLayout({{"a1", 1}, {"b1", 2}, {"c1", 3}, {"a2", 1}, {"b2", 2}}));
    for (const char* id : {"a1", "b1", "c1", "a2", "b2"}) {
        ASSERT_TRUE(sim_->TapTile(id));
        sim_->driver().StepSeconds(0.13);  // just over the tap interval: flights overlap
    }
    ASSERT_TRUE(sim_->Settle());
    ASSERT_EQ(Tray(), (Ids{"a1", "a2", "b1", "b2", "c1"}));
    for (size_t i = 0; i < Tray().size(); ++i)
        EXPECT_EQ(Tile(Tray()[i].c_str()).rectTransform()->position(), TrayScript().panels[i]->position())
            << i;
}

TEST_F(TrayTest, TheLevelIsPassedWhenBoardTrayAndBagAreEmpty) {
    Start(MakeLayout({{"a1", 1, 0, 0, 1},
                      {"a2", 1, 20, 0, 1},
                      {"a3", 1, 40, 0, 1},
                      {"b1", 2, 0, 4, 2},
                      {"b2", 2, 20, 4, 2},
                      {"b3", 2, 40, 4, 2}}));
    Run({"b1", "b2", "a1"});
    EXPECT_EQ(sim_->State(), "playing");
    Run({"b3", "a2", "a3"});
    EXPECT_EQ(sim_->State(), "cleared");
    EXPECT_EQ(Cleared(), (std::vector<int32_t>{2, 1}));
}

}  // namespace
}  // namespace ts::test
