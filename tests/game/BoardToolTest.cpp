// tilestack-tool board: the JSON it prints and the input it refuses.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "core/JsonReader.h"
#include "core/JsonValue.h"
#include "tests/game/BoardFixture.h"

namespace ts::test {
namespace {

// Runs the built tilestack-tool as a child process through a shell and judges it by its exit code
// and its printed text. Tool() gathers both into a ToolRun, whose exit code stays -1 when the pipe
// cannot be opened or the process does not exit normally. The fixture writes a four-tile layout
// file that the tests pass by path. Accepted arguments must yield output that parses whole as
// JSON, and refused ones exit code 2 with a message that carries the tool's name.
struct ToolRun {
    int exitCode = -1;
    std::string out;
};

// The arguments go into the command line unquoted, so the shell splits them at spaces. Error
// output is merged into the same pipe: the refusal test can find the message whichever stream
// carries it, but a stray warning in a successful run would break the JSON parse.
ToolRun Tool(const std::string& arguments) {
    const std::string tool = (BuildDir() / "tools" / "tilestack-tool").string();
    ToolRun run;
    FILE* pipe = popen((tool + " board " + arguments + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    char chunk[4096];
    // Reads until end of file before pclose(), so the child cannot stall on a full pipe. Each
    // chunk is appended by its length, as fread() adds no terminating zero.
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;) run.out.append(chunk, n);
    const int status = pclose(pipe);
    // The status from pclose() is a wait status, not the exit code itself; a child ended by a
    // signal has no exit code and counts as -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class BoardToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes that run at the same time from
        // overwriting each other's layout.
        layout_ =
            (std::filesystem::temp_directory_path() / ("board-tool-" + std::to_string(getpid()) + ".json"))
                .string();
        // Tile d lies in layer 2 over c: both start at column 40, and d begins 3 rows lower. Tile
        // c has MoldType 2, a hidden face. The stream is a temporary, so the file is flushed and
        // closed at the end of this statement, before a test starts the tool.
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
    // The undo takes back d, the last tile moved, so a stays in the tray and c is covered again.
    // Width 320 over 64 board units gives the unit of 5.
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
    // Column 40 times unit 5 is 200, and a tile 8 units wide measures 40.
    EXPECT_EQ(rect[0].NumberText(), "200");
    EXPECT_EQ(rect[2].NumberText(), "40");
    EXPECT_EQ(json->Find("tray")->AsArray().size(), 1u);
    EXPECT_EQ(json->Find("bag")->AsArray().size(), 3u);
    EXPECT_EQ(json->Find("state")->AsString(), "playing");
    const auto& sounds = json->Find("sounds")->AsArray();
    // Three ops but two sounds: the undo adds none to the list.
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0].AsString(), "tile_tap");
}

TEST_F(BoardToolTest, RefusesBadInputWithExitCodeTwo) {
    // Some cases begin well and fail late: in "a,zz" the first op names a real tile, and "a,,b"
    // has an empty op between two valid ones.
    const std::string cases[] = {
        "",
        "--layout /nonexistent/layout.json",
        "--layout " + layout_ + " --ops a,zz",
        "--layout " + layout_ + " --ops a,,b",
        "--layout " + layout_ + " --ops resize:12xab",
        "--layout " + layout_ + " --width -3",
        "--layout " + layout_ + " --size 1920",
        "--layout " + layout_ + " --size 10x10",
        "--layout " + layout_ + " --size 99999x1080",
        "--layout " + layout_ + " --level 0",
        "--layout " + layout_ + " --bogus 1",
        "--sample 12345",
    };
    for (const std::string& arguments : cases) {
        const ToolRun run = Tool(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments << "\n" << run.out;
        // A shell can also end with code 2, so the prefix shows that the tool itself ran and
        // refused.
        EXPECT_NE(run.out.find("tilestack-tool board:"), std::string::npos) << arguments;
    }
}

// The level screen's controls in screen pixels (y down), and the tiles placed on the screen through
// the board's rectangle, on a landscape screen.
TEST_F(BoardToolTest, ReportsTheScreenAndItsControls) {
    const ToolRun run = Tool("--sample 90020 --size 1920x1080");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    auto json = ParseJson(run.out);
    ASSERT_TRUE(json) << run.out;
    const auto& screen = json->Find("screen")->AsArray();
    ASSERT_EQ(screen.size(), 2u);
    EXPECT_EQ(screen[0].NumberText(), "1920");
    EXPECT_EQ(screen[1].NumberText(), "1080");
    auto number = [](const JsonValue& v) { return std::stod(v.NumberText()); };
    const JsonValue* controls = json->Find("controls");
    for (const char* name : {"board", "tray", "bag", "undo", "moveout", "shuffle", "balance", "settings",
                             "levelName", "reward"}) {
        SCOPED_TRACE(name);
        const JsonValue* control = controls->Find(name);
        ASSERT_NE(control, nullptr);
        const auto& r = control->AsArray();
        ASSERT_EQ(r.size(), 4u);
        EXPECT_GE(number(r[0]), 0);
        EXPECT_GE(number(r[1]), 0);
        // Controls are left, top, width, height, so left plus width is the right edge; the half
        // pixel leaves room for rounding.
        EXPECT_LE(number(r[0]) + number(r[2]), 1920.5);
        EXPECT_LE(number(r[1]) + number(r[3]), 1080.5);
    }
    const auto& board = controls->Find("board")->AsArray();
    const auto& tray = controls->Find("tray")->AsArray();
    const auto& settings = controls->Find("settings")->AsArray();
    EXPECT_LT(number(settings[1]), number(board[1]));                 // the top bar above the board
    EXPECT_LT(number(board[1]) + number(board[3]), number(tray[1]));  // the tray below it
    // Board units to screen pixels: the board is 64 units wide.
    const double pixels = number(board[2]) / (64 * number(*json->Find("unit")));
    // Tile rects are in the tool's own board scale and are moved onto the screen here. With unit 5
    // and a board 640 pixels wide, the factor is 640 / (64 * 5) = 2, so a tile at 200 starts 400
    // pixels right of the board's left edge.
    for (const auto& [id, tile] : json->Find("tiles")->AsObject()) {
        const JsonValue* rect = tile.Find("rect");
        // A tile entry may come without a rect; it has no place on the board to check.
        if (!rect) continue;
        const auto& r = rect->AsArray();
        const double x = number(board[0]) + number(r[0]) * pixels;
        const double y = number(board[1]) + number(r[1]) * pixels;
        EXPECT_GE(x, number(board[0]) - 0.5) << id;
        EXPECT_LE(x + number(r[2]) * pixels, number(board[0]) + number(board[2]) + 0.5) << id;
        EXPECT_LE(y + number(r[3]) * pixels, number(board[1]) + number(board[3]) + 0.5) << id;
    }
}

TEST_F(BoardToolTest, PlaysTheBuiltInSample) {
    const ToolRun run = Tool("--sample 80001");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    auto json = ParseJson(run.out);
    ASSERT_TRUE(json);
    // The tiles are keyed by id, so this counts distinct ids.
    EXPECT_EQ(json->Find("tiles")->AsObject().size(), 18u);
}

}  // namespace
}  // namespace ts::test
