/*
 * Runs the tilestack-tool executable as a child process and checks what a caller sees of it: the
 * exit code and the JSON on standard output. The tests go through Tool, which finds the binary by
 * way of BuildDir, hands one command line to the shell and collects the output. Two tests write
 * the output of generate to a temporary file and pass it back in, so solve and difficulty are
 * checked on a layout the tool made itself.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

struct ToolRun {
    // Stays -1 when the pipe cannot be opened, and is set to -1 when the child did not exit by
    // itself, so comparisons with 0 or 2 fail.
    int exitCode = -1;
    std::string out;
};

// The build tree: TILESTACK_BUILD_DIR, else two folders above this test executable
// (build/tests/levels/tests_levels).
std::filesystem::path BuildDir() {
    if (const char* build = std::getenv("TILESTACK_BUILD_DIR"); build != nullptr && *build != '\0')
        return build;
    // The first parent_path drops the file name: build/tests/levels/tests_levels becomes
    // build/tests/levels, then build/tests, then build.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path().parent_path();
}

// Runs tilestack-tool from the build tree with the arguments (standard error discarded).
ToolRun Tool(const std::string& arguments) {
    const std::string tool = (BuildDir() / "tools" / "tilestack-tool").string();
    ToolRun run;
    FILE* pipe = popen((tool + " " + arguments + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return run;
    char chunk[4096];
    // Read to the end before pclose; closing the pipe early could end the tool by SIGPIPE in the
    // middle of its output.
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;) run.out.append(chunk, n);
    const int status = pclose(pipe);
    // pclose returns a wait status, not the exit code, so the code has to be unpacked from it.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(ToolCommandsTest, GeneratedLevelSolves) {
    const ToolRun generated = Tool("generate --level 6 --day 2026-12-23 --seed 9");
    ASSERT_EQ(generated.exitCode, 0);
    rapidjson::Document layout;
    layout.Parse(generated.out.c_str());
    ASSERT_TRUE(layout.IsObject());
    size_t tiles = 0;
    for (const auto& layer : layout["LayerDatas"].GetArray()) tiles += layer["LayerItems"].Size();

    // The process id keeps test processes running side by side from sharing a file.
    const auto path =
        std::filesystem::temp_directory_path() / ("tilestack-level-" + std::to_string(getpid()) + ".json");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the tool reads it.
    std::ofstream(path) << generated.out;
    const ToolRun solved = Tool("solve --layout " + path.string());
    std::filesystem::remove(path);
    ASSERT_EQ(solved.exitCode, 0);
    rapidjson::Document answer;
    answer.Parse(solved.out.c_str());
    ASSERT_TRUE(answer.IsObject());
    EXPECT_TRUE(answer["solvable"].GetBool());
    // A solution taps each tile once, so the number of taps equals the tiles counted over the
    // layers.
    EXPECT_EQ(answer["taps"].Size(), tiles);
}

// The day's level is rated as the server hands it out: generated with the economy's level seed.
TEST(ToolCommandsTest, DifficultyOfTheDaysLevel) {
    const ToolRun byLevel = Tool("difficulty --level 4 --day 2026-12-23 --plays 200 --sim-seed 3");
    ASSERT_EQ(byLevel.exitCode, 0);
    rapidjson::Document answer;
    answer.Parse(byLevel.out.c_str());
    ASSERT_TRUE(answer.IsObject());
    EXPECT_EQ(answer["plays"].GetUint(), 200u);
    for (const char* model : {"random", "matcher", "lookahead"}) {
        const auto& rate = answer["models"][model];
        EXPECT_LE(0, rate["low"].GetDouble()) << model;
        EXPECT_LE(rate["low"].GetDouble(), rate["rate"].GetDouble()) << model;
        EXPECT_LE(rate["rate"].GetDouble(), rate["high"].GetDouble()) << model;
        EXPECT_LE(rate["high"].GetDouble(), 1) << model;
    }

    const ToolRun generated = Tool("generate --level 4 --day 2026-12-23 --seed 20240601");
    ASSERT_EQ(generated.exitCode, 0);
    const auto path =
        std::filesystem::temp_directory_path() / ("tilestack-rated-" + std::to_string(getpid()) + ".json");
    std::ofstream(path) << generated.out;
    const ToolRun byFile = Tool("difficulty --layout " + path.string() + " --plays 200 --sim-seed 3");
    std::filesystem::remove(path);
    EXPECT_EQ(byFile.exitCode, 0);
    // Equal seeds and play counts make the simulation repeatable, so the two outputs are compared
    // as whole texts.
    EXPECT_EQ(byFile.out, byLevel.out);
}

TEST(ToolCommandsTest, BadInputExitsWithTwo) {
    // Among the cases are a level of 0, a day that does not exist (February 30), a missing option,
    // an unreadable or empty file, and a layout given together with a level.
    for (const char* arguments :
         {"generate --level 0 --day 2026-12-23", "generate --level 2 --day 2026-02-30", "generate --level 2",
          "solve", "solve --layout /nonexistent/layout.json", "solve --layout /dev/null --budget x",
          "difficulty", "difficulty --level 3", "difficulty --level 3 --day 2026-12-23 --plays 0",
          "difficulty --layout /dev/null --level 3 --day 2026-12-23", "difficulty --layout /dev/null",
          "difficulty --level 3 --day 2026-12-23 --economy /nonexistent/economy.toml"}) {
        EXPECT_EQ(Tool(arguments).exitCode, 2) << arguments;
    }
}

}  // namespace
