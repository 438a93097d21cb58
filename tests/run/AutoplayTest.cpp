// The headless autoplay of the real client binary against its own local server: two levels
// played to a pass, the server's balances and reward reported, the screenshots written.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace ts::test {
namespace {

namespace fs = std::filesystem;

TEST(AutoplayTest, PlaysTwoLevelsToAPassAgainstTheLocalServer) {
    const fs::path dir =
        fs::temp_directory_path() / ("tilestack-autoplay-test-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path shots = dir / "shots";
    const std::string command = "TILESTACK_DATA_DIR='" + (dir / "data").string() + "' TILESTACK_BUILD_DIR='" +
                                std::string(TILESTACK_BUILD_DIR) + "' TILESTACK_SCRIPTS_DIR='" +
                                std::string(TILESTACK_SOURCE_DIR) + "/scripts' '" +
                                std::string(TILESTACK_BUILD_DIR) +
                                "/app/tilestack' --headless --autoplay --levels 2 --screenshots '" +
                                shots.string() + "' 2>'" + (dir / "stderr").string() + "'";
    fs::create_directories(dir);
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<std::string> lines;
    char buffer[1024];
    while (std::fgets(buffer, sizeof buffer, pipe)) lines.emplace_back(buffer);
    EXPECT_EQ(::pclose(pipe), 0);

    // stdout holds the JSON lines only.
    const std::regex line(
        R"re(\{"level": (\d+), "outcome": "(passed|lost)", "reward": ([0-9.]+), "balanceBefore": ([0-9.]+), "balanceAfter": ([0-9.]+)\}\n)re");
    ASSERT_EQ(lines.size(), 2u);
    for (size_t i = 0; i < lines.size(); ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[i], m, line)) << lines[i];
        EXPECT_EQ(std::stoi(m[1]), int(i) + 1);
        EXPECT_EQ(m[2], "passed");
        if (i == 1) {
            // A paid level: the stake is taken at the start, the pass pays it back with the reward.
            EXPECT_GT(std::stod(m[3]), 0.0);
            EXPECT_GT(std::stod(m[5]), std::stod(m[4]));
        }
    }
    for (const char* file : {"level-1-home.png", "level-1-board.png", "level-1-passed.png",
                             "level-2-home.png", "level-2-board.png", "level-2-passed.png"})
        EXPECT_GT(fs::file_size(shots / file), 1000u) << file;
    EXPECT_FALSE(fs::exists(dir / "data/local-server/server.pid")) << "the server was not stopped";
    fs::remove_all(dir);
}

}  // namespace
}  // namespace ts::test
