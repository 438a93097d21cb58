/*
 * Runs the include check on the real source tree and tests its parts on small made-up input.
 * ProjectMap parses the project's document once and shares the result between the tests that need
 * the real rules, while the remaining tests bring their own Markdown or bare paths. CheckIncludes
 * takes file texts from memory, so the invented sources never have to exist on disk.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "IncludeMap.h"

namespace ts::layers {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The tree to check: $TILESTACK_SOURCE_DIR (so another checkout can be tried), else this one.
std::string SourceRoot() {
    const char* root = std::getenv("TILESTACK_SOURCE_DIR");
    // A variable that is set but empty counts as unset, so the fallback directory is used.
    return root && *root ? root : TILESTACK_SOURCE_DIR;
}

// A file that cannot be opened gives an empty string. Parse then fails for want of the section,
// and ProjectMap reports that.
std::string ReadDoc() {
    std::ifstream in(SourceRoot() + "/docs/ARCHITECTURE.md");
    std::ostringstream text;
    text << in.rdbuf();
    return std::move(text).str();
}

// The static is filled on the first call, so a parse failure is recorded only in the test that
// happens to call first. Later callers just see an empty map.
const IncludeMap& ProjectMap() {
    static const IncludeMap map = [] {
        Result<IncludeMap> parsed = IncludeMap::Parse(ReadDoc());
        EXPECT_TRUE(parsed.ok()) << parsed.error();
        return parsed.ok() ? std::move(parsed).value() : IncludeMap{};
    }();
    return map;
}

// Every source of the repository follows the map of docs/ARCHITECTURE.md.
TEST(IncludeMap, SourcesFollowTheMap) {
    // Stops here on a map that failed to parse; with no rules, the report would be filled with
    // unknown folders instead of the real cause.
    ASSERT_FALSE(ProjectMap().rules.empty());
    Result<std::vector<SourceFile>> files = ReadSources(SourceRoot());
    ASSERT_TRUE(files.ok()) << files.error();
    // Guards against an empty pass: a wrong root or too much skipping would leave few files, and
    // few files give few problems.
    EXPECT_GT(files.value().size(), 500u);
    std::string report;
    // Joins the problems into one text, so that a single run shows them all.
    for (const std::string& problem : CheckIncludes(ProjectMap(), files.value())) report += problem + "\n";
    EXPECT_TRUE(report.empty()) << report;
}

// The leaks the layers once had, and the ones a map can be expected to catch: each is refused by
// the project's own map.
TEST(IncludeMap, ProjectMapRefusesTheKnownLeaks) {
    struct Case {
        const char* file;
        const char* line;
        const char* problem;
    };
    // An empty problem means the include is allowed. The case with spaces around '#' covers the
    // trimming in IncludeTarget, and the newfolder case expects no line number, because its folder
    // is refused before its lines are read.
    const Case cases[] = {
        {"core/UserUtils.h", "#include \"records/account.h\"",
         "core/UserUtils.h:2: `core` may not include \"records/account.h\" (folder `records`)"},
        {"records/base.h", "#include \"net/Api.h\"",
         "records/base.h:2: `records` may not include \"net/Api.h\" (folder `net`)"},
        {"engine/render/TextureCache.h", "#include \"engine/platform/Environment.h\"",
         "engine/render/TextureCache.h:2: `engine/render` may not include \"engine/platform/Environment.h\" "
         "(folder `engine/platform`)"},
        {"engine/audio/AudioPlayer.cpp", "#include \"engine/render/TextureCache.h\"",
         "engine/audio/AudioPlayer.cpp:2: `engine/audio` may not include \"engine/render/TextureCache.h\" "
         "(folder `engine/render`)"},
        {"app/DemoScene.cpp", "#include <SDL.h>",
         "app/DemoScene.cpp:2: `app` may not include <SDL.h> (library `SDL2`)"},
        {"game/PanelScript.cpp", "  #  include <SDL_mixer.h>",
         "game/PanelScript.cpp:2: `game` may not include <SDL_mixer.h> (library `SDL2`)"},
        {"engine/scene/GameObject.h", "#include \"engine/widgets/Button.h\"",
         "engine/scene/GameObject.h:2: `engine/scene` may not include \"engine/widgets/Button.h\" (folder "
         "`engine/widgets`)"},
        {"net/HttpRestful.cpp", "#include \"ui/Toast.h\"",
         "net/HttpRestful.cpp:2: `net` may not include \"ui/Toast.h\" (folder `ui`)"},
        {"levels/Solver.cpp", "#include \"engine/Log.h\"", ""},
        {"game/Tile.cpp", "#include \"game/Tray.h\"", ""},
        {"game/Tile.cpp", "#include <vector>", ""},
        {"records/base.h", "#include \"records/Api.h\"", ""},
        {"ui/Toast.cpp", "#include \"../core/Decimal.h\"",
         "ui/Toast.cpp:2: include \"../core/Decimal.h\" by its repository path instead"},
        {"ui/Toast.cpp", "#include \"gen/Made.h\"",
         "ui/Toast.cpp:2: \"gen/Made.h\" is in folder `gen`, which is not in the include map"},
        {"newfolder/Thing.cpp", "#include <vector>",
         "newfolder/Thing.cpp: folder `newfolder` is not in the include map"},
    };
    IncludeMap map = ProjectMap();
    // With one file per check, exceptions left in the map would be reported as no longer needed,
    // and an edge they cover would pass instead of being refused.
    map.exceptions.clear();
    for (const Case& c : cases) {
        const std::vector<SourceFile> files = {{c.file, std::string("// one\n") + c.line + "\n"}};
        const std::vector<std::string> problems = CheckIncludes(map, files);
        if (*c.problem == '\0')
            EXPECT_THAT(problems, IsEmpty()) << c.file << " " << c.line;
        else
            EXPECT_THAT(problems, ElementsAre(c.problem)) << c.file << " " << c.line;
    }
}

TEST(IncludeMap, ExceptionAllowsItsEdgeUntilNoFileNeedsIt) {
    // The "## Build" heading follows the last row directly, so the section must end at the heading
    // without help from a blank line. The row of game has two empty cells: it may include no other
    // folder and no library.
    const std::string doc = R"(# Map
## Include map
| folder | may include | libraries |
|---|---|---|
| `app` | `game` | |
| `game` | | |

| library | headers |
|---|---|
| `SDL2` | `SDL*.h` |

| from | to | until |
|---|---|---|
| `game` | `app` | removed when game no longer includes app/ |
## Build
)";
    Result<IncludeMap> map = IncludeMap::Parse(doc);
    ASSERT_TRUE(map.ok()) << map.error();
    ASSERT_EQ(map.value().exceptions.size(), 1u);
    EXPECT_EQ(map.value().exceptions[0].until, "removed when game no longer includes app/");

    // game to app is refused by the rule and passes only through the exception, which marks it as
    // used. app to game is allowed by the rule itself.
    const std::vector<SourceFile> leaking = {{"game/Board.cpp", "#include \"app/GameControl.h\"\n"},
                                             {"app/Main.cpp", "#include \"game/Board.h\"\n"}};
    EXPECT_THAT(CheckIncludes(map.value(), leaking), IsEmpty());

    // Without the game file nothing uses the exception, so the allowed include alone still yields
    // one problem.
    const std::vector<SourceFile> clean = {{"app/Main.cpp", "#include \"game/Board.h\"\n"}};
    EXPECT_THAT(CheckIncludes(map.value(), clean),
                ElementsAre("exception `game` -> `app` is no longer needed: delete it from the include map"));
}

TEST(IncludeMap, ParseRefusesAMapThatCannotBeChecked) {
    const char* header = "## Include map\n| folder | may include | libraries |\n|---|---|---|\n";
    // The leading line break makes the blank line that ends the folder table. Without it, the
    // library header would be read as one more folder row and fail with a different error.
    const char* libraries = "\n| library | headers |\n|---|---|\n| `SDL2` | `SDL*.h` |\n";
    struct Case {
        std::string doc;
        const char* error;
    };
    // The unknown-name cases include the library table because Parse reports a missing table
    // before it resolves names. The last case leaves that table out to reach exactly that error.
    const Case cases[] = {
        {"# no section\n", "no \"## Include map\" section"},
        {std::string(header) + "| `game` | `ui` | |\n" + libraries,
         "`game` may include `ui`, which has no row"},
        {std::string(header) + "| `game` | | `Qt` |\n" + libraries,
         "`game` names library `Qt`, which has no row"},
        {std::string(header) + "| `game` | | |\n| `game` | | |\n" + libraries,
         "folder `game` is listed twice"},
        {std::string(header) + "| `game` | | |\n", "no | library | headers | table"},
    };
    for (const Case& c : cases) {
        Result<IncludeMap> map = IncludeMap::Parse(c.doc);
        ASSERT_FALSE(map.ok()) << c.doc;
        // Compares a part of the message, since most of them begin with "include map: ".
        EXPECT_THAT(map.error(), HasSubstr(c.error));
    }
}

// Below engine/ two levels count and elsewhere one, so widgets/layout belongs to engine/widgets
// and game/dialogs to game.
TEST(IncludeMap, FolderOfAPath) {
    EXPECT_EQ(FolderOf("engine/Log.h"), "engine");
    EXPECT_EQ(FolderOf("engine/widgets/layout/LayoutGroup.h"), "engine/widgets");
    EXPECT_EQ(FolderOf("game/dialogs/PassPage.cpp"), "game");
    EXPECT_EQ(FolderOf("tests/layers/IncludeMapTest.cpp"), "tests");
}

}  // namespace
}  // namespace ts::layers
