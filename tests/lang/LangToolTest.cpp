// tilestack-tool xlsx and lang, run as built.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/XlsxWriter.h"
#include "tests/lang/BuildDir.h"

namespace ts {
namespace {

// exitCode is -1 when the tool could not be started or did not exit normally, which no expected
// code in these tests equals.
struct Output {
    std::string text;
    int exitCode;
};

// Runs the built tool through the shell, which splits arguments at spaces: "zh-CN 10129" arrives
// as two words. Standard error is dropped, so text holds standard output alone.
Output RunTool(const std::string& arguments) {
    const std::string command = test::BuildDir() + "/tools/tilestack-tool " + arguments + " 2>/dev/null";
    Output output{"", -1};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    std::array<char, 4096> buffer;
    // Reading goes on until fread returns 0, before pclose waits for the tool; a tool blocked on a
    // full pipe would otherwise not finish. The count is passed along because the buffer has no
    // terminating null.
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
        output.text.append(buffer.data(), n);
    const int status = pclose(pipe);
    output.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

class LangToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test name in the path keeps the tests of this fixture out of each other's files.
        directory =
            std::filesystem::temp_directory_path() /
            ("tilestack-lang-tool-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(directory);
    }
    void TearDown() override { std::filesystem::remove_all(directory); }

    std::string WriteWorkbook(const XlsxRows& rows) {
        // The second sheet is there to show that the tool reads the first one: its "no" must not
        // turn up in any output.
        auto bytes = XlsxWriter::Write({{"Texts", rows}, {"Ignored", {{"no"}}}});
        const auto path = (directory / "book.xlsx").string();
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the tool opens it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        return path;
    }

    std::filesystem::path directory;
};

TEST_F(LangToolTest, XlsxPrintsTheFirstSheetAsJson) {
    const auto path = WriteWorkbook({{"quote \" backslash \\"},
                                     {"", "line\nbreak", "tab\t", std::string("\x01", 1)},
                                     {"", "", "", "", "中文"}});
    const auto output = RunTool("xlsx " + path);
    EXPECT_EQ(output.exitCode, 0);
    EXPECT_EQ(output.text,
              "[\n"
              "  [\"quote \\\" backslash \\\\\"],\n"
              "  [\"\", \"line\\nbreak\", \"tab\\t\", \"\\u0001\"],\n"
              "  [\"\", \"\", \"\", \"\", \"中文\"]\n"
              "]\n");
}

TEST_F(LangToolTest, LangPrintsTheTextOfAKey) {
    const auto path =
        WriteWorkbook({{"Texts"}, {"", "en-GB", "zh-CN"}, {"10129", "Tip", "提示"}, {"10051", "${0}"}});
    struct Case {
        const char* arguments;
        const char* text;
    };
    // A missing key is a normal answer: "[N/A:1]" is printed and the exit code is still 0.
    const Case cases[] = {
        {"zh-CN 10129", "提示\n"}, {"en-GB 10129", "Tip\n"}, {"fr-FR 10129", "Tip\n"},
        {"zh-CN 10051", "${0}\n"}, {"zh-CN 1", "[N/A:1]\n"},
    };
    for (const auto& c : cases) {
        const auto output = RunTool("lang " + path + " " + c.arguments);
        EXPECT_EQ(output.exitCode, 0) << c.arguments;
        EXPECT_EQ(output.text, c.text) << c.arguments;
    }
}

TEST_F(LangToolTest, BadInputExitsWithTwo) {
    const auto garbage = (directory / "garbage.xlsx").string();
    std::ofstream(garbage) << "not a workbook";
    // These cover a missing path, a file that is no workbook, a file that does not exist, and lang
    // with two words where it takes three.
    for (const std::string& arguments :
         {std::string("xlsx"), "xlsx " + garbage, "xlsx " + (directory / "missing.xlsx").string(),
          "lang " + garbage + " en-GB 10001", std::string("lang a b")}) {
        EXPECT_EQ(RunTool(arguments).exitCode, 2) << arguments;
    }
}

}  // namespace
}  // namespace ts
