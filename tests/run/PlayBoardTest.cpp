// Autoplay's player on the real game page: the solver's plan tapped at the tiles' screen points
// through the event system clears generated levels.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/Autoplay.h"
#include "game/BoardSimulation.h"
#include "levels/LevelGenerator.h"
#include "records/GameLayout.h"

namespace ts::test {
namespace {

TEST(PlayBoardTest, TheSolversTapsOnTheScreenClearGeneratedLevels) {
    const std::filesystem::path streaming =
        std::filesystem::path(TILESTACK_BUILD_DIR) / "assets/StreamingAssets";
    ::setenv("TILESTACK_ASSETS_DIR", streaming.c_str(), 0);
    for (int32_t level : {1, 6}) {
        SCOPED_TRACE("level " + std::to_string(level));
        auto generated = levels::GenerateLevel(level, 20'000, 5);
        ASSERT_TRUE(generated) << generated.error();
        BoardSimulationOptions options;
        options.languageWorkbook = streaming / "LanguagePack.xlsx";
        auto sim = BoardSimulation::Create(ToRecord(generated->layout), options);
        ASSERT_TRUE(sim) << sim.error();
        BoardSimulation& board = **sim;
        auto outcome = PlayBoard(board.driver(), [&board] { return board.page().board; });
        ASSERT_TRUE(outcome) << outcome.error();
        EXPECT_EQ(*outcome, BoardState::Cleared);
        EXPECT_EQ(board.State(), "cleared");
    }
}

}  // namespace
}  // namespace ts::test
