// tilestack-tool board: the JSON it prints and the input it refuses.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>

#include "core/JsonReader.h"
#include "core/JsonValue.h"
#include "tests/game/BoardFixture.h"

namespace ts::test {
namespace {

struct ToolRun {
    int exitCode = -1;
    std::string out;
};

ToolRun Tool(const std::string& arguments) {
    const std::string tool = (BuildDir() / "tools" / "tilestack-tool").string();
    ToolRun run;
    FILE* pipe = popen((tool + " board " + arguments + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    char chunk[4096];
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;) run.out.append(chunk, n);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class BoardToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        layout_ =
            (std::filesystem::temp_directory_path() / ("board-tool-" + std::to_string(getpid()) + ".json"))
                .string();
        std::ofstream(layout_)
            << R"({"OrderId":1,"LayerDatas":[{"LayerNum":1,"LayerItems":[)"
            << R"({"Id":"a","LayerNum":1,"RolNum":0,"RowNum":0,"Mold":1,"MoldType":1},)"
            << R"({"Id":"b","LayerNum":1,"RolNum":20,"RowNum":0,"Mold":1,"MoldType":1},)"
            << R"({"Id":"c","LayerNum":1,"RolNum":40,"RowNum":0,"Mold":1,"MoldType":2}]},)"
            << R"({"LayerNum":2,"LayerItems":[)"
            << R"({"Id":"d","LayerNum":2,"RolNum":40,"RowNum":3,"Mold":2,"MoldType":1}]}]})";
    }
    void TearDown() override { std::filesystem::remove(layout_); }
    std::string layout_;
};

TEST_F(BoardToolTest, PrintsTheBoardAfterTheOps) {
    const ToolRun run = Tool("--layout " + layout_ + " --width 320 --ops a,d,undo");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    auto json = ParseJson(run.out);
    ASSERT_TRUE(json) << run.out;
    EXPECT_EQ(json->Find("unit")->NumberText(), "5");
    const JsonValue* tiles = json->Find("tiles");
    const JsonValue* a = tiles->Find("a");
    EXPECT_EQ(a->Find("where")->AsString(), "tray");
    const JsonValue* c = tiles->Find("c");
    EXPECT_EQ(c->Find("where")->AsString(), "board");
    EXPECT_TRUE(c->Find("covered")->AsBool());
    EXPECT_TRUE(c->Find("pictureShown")->AsBool());  // revealed when d left, kept after the undo
    const auto& rect = c->Find("rect")->AsArray();
    ASSERT_EQ(rect.size(), 4u);
    EXPECT_EQ(rect[0].NumberText(), "200");
    EXPECT_EQ(rect[2].NumberText(), "40");
    EXPECT_EQ(json->Find("tray")->AsArray().size(), 1u);
    EXPECT_EQ(json->Find("bag")->AsArray().size(), 3u);
    EXPECT_EQ(json->Find("state")->AsString(), "playing");
    const auto& sounds = json->Find("sounds")->AsArray();
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0].AsString(), "tile_tap");
}

TEST_F(BoardToolTest, RefusesBadInputWithExitCodeTwo) {
    const std::string cases[] = {
        "",
        "--layout /nonexistent/layout.json",
        "--layout " + layout_ + " --ops a,zz",
        "--layout " + layout_ + " --ops a,,b",
        "--layout " + layout_ + " --ops resize:12xab",
        "--layout " + layout_ + " --width -3",
        "--layout " + layout_ + " --level 0",
        "--layout " + layout_ + " --bogus 1",
        "--sample 12345",
    };
    for (const std::string& arguments : cases) {
        const ToolRun run = Tool(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments << "\n" << run.out;
        EXPECT_NE(run.out.find("tilestack-tool board:"), std::string::npos) << arguments;
    }
}

TEST_F(BoardToolTest, PlaysTheBuiltInSample) {
    const ToolRun run = Tool("--sample 80001");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    auto json = ParseJson(run.out);
    ASSERT_TRUE(json);
    EXPECT_EQ(json->Find("tiles")->AsObject().size(), 18u);
}

}  // namespace
}  // namespace ts::test
