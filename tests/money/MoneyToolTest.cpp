// The money and util subcommands of tilestack-tool, run as a user runs them.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// An exitCode of -1 stands for a run that gave no exit status: the pipe could not be opened, or
// the tool was ended by a signal.
struct ToolRun {
    int exitCode;
    std::string out;
};

// The environment variable wins. Without it, the three parent_path steps drop tests_money, money
// and tests in turn, which leaves <build>. If the link cannot be read the result is empty, so the
// test finds no tool and skips.
std::string ToolPath() {
    if (const char* build = std::getenv("TILESTACK_BUILD_DIR"))
        return std::string(build) + "/tools/tilestack-tool";
    // Otherwise the build tree this test runs from: <build>/tests/money/tests_money.
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? "" : (self.parent_path().parent_path().parent_path() / "tools/tilestack-tool").string();
}

// The arguments reach the shell unescaped, so a case must quote what the shell would interpret, as
// the URL with its question mark does. Error output is dropped, so out holds standard output only.
ToolRun Tool(const std::string& arguments) {
    const std::string command = ToolPath() + " " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, ""};
    std::string out;
    std::array<char, 256> buffer;
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
    // pclose gives a wait status, not the exit code itself, so it must be taken apart before it is
    // compared with 0 or 2.
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(MoneyTool, PrintsResultsAndRefusesBadInput) {
    if (!std::filesystem::exists(ToolPath())) GTEST_SKIP() << "tilestack-tool is not built";
    // Refused input exits with 2 and prints nothing, while a negative answer such as "false" still
    // exits with 0. Digits are cut, not rounded: 12.999 to two places is 12.99. In mul the decimal
    // places add up, so 1.10 times 2.0 prints three of them.
    const struct {
        const char* arguments;
        int exitCode;
        const char* out;
    } cases[] = {
        {"money formatMoneyStr 12.999 2", 0, "12.99\n"},
        {"money formatMoney 12.00 2", 0, "12\n"},
        {"money CutDecimalWithN 5.0 2", 0, "5.0\n"},
        {"money CutDecimalUnuseZero 5.50", 0, "5.5\n"},
        {"money trimZero 12.50", 0, "12.5\n"},
        {"money trimZero --float 0.1", 0, "0.1\n"},
        {"money mul 1.10 2.0", 0, "2.200\n"},
        {"money div 1230 100", 0, "12.3\n"},
        {"money add 0.1 0.2", 0, "0.3\n"},
        {"money sub 1 1.00", 0, "0.00\n"},
        {"money fromDouble 0.30000000000000004", 0, "0.3\n"},
        {"money toInt -12.9", 0, "-12\n"},
        {"money floatText 0.1", 0, "0.1\n"},
        {"money div 1 0", 2, ""},
        {"money toInt 3000000000", 2, ""},
        {"money add abc 1", 2, ""},
        {"money formatMoney 1.5 two", 2, ""},
        {"money mul 1", 2, ""},
        {"money nosuchop 1 2", 2, ""},
        {"util IsTrueWalletAddress eth 0x52908400098527886E0F7030069857D2E4169EE7", 0, "true\n"},
        {"util IsTrueWalletAddress USDT x", 0, "false\n"},
        {"util MD5Encrypt abc", 0, "900150983cd24fb0d6963f7d28e17f72\n"},
        {"util GetLangUrl 'https://a.example/s?x=1' --lang zh-CN --text Hi", 0,
         "https://a.example/s?x=1&lang=zh-CN\n\nHi\n"},
        {"util PasteboardHandling xyAB_ABC --prefixes 'AB,CD'", 0, "ABC\n"},
        {"util PasteboardHandling xyAB_ABC", 2, ""},
        {"util GetLangUrl u --lang", 2, ""},
        {"util Nothing", 2, ""},
    };
    for (const auto& c : cases) {
        const ToolRun run = Tool(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments;
        EXPECT_EQ(run.out, c.out) << c.arguments;
    }
}

}  // namespace
