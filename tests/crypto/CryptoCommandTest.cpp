// The auth, encrypt and decrypt subcommands of tilestack-tool, run as a user would run them.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

// An exitCode of -1 means that no exit code was obtained. The tests expect 0 or 2, so it can't
// pass for a result.
struct ToolRun {
    int exitCode;
    std::string out;  // standard output and standard error
};

// The command goes through the shell, so callers must quote arguments that hold spaces, braces or
// quotes. Error output is merged into the pipe because the tests look for messages there.
ToolRun Tool(const std::string& arguments) {
    const std::string command = std::string(TILESTACK_TOOL_PATH) + " " + arguments + " 2>&1";
    ToolRun run{-1, ""};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 512> buffer;
    while (std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) run.out.append(buffer.data(), n);
    // The output has been read to its end by now, so the tool can't be stuck on a full pipe while
    // pclose waits for it. The result is a wait status, which the macros below turn into an exit
    // code.
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

const std::string kKey = "--secret AQIDBAUGBwgJCgsMDQ4PEBESExQVFhcY";
// Built from kKey, so it must stay below it: objects in one source file are initialized from top
// to bottom.
const std::string kKeyAndIv = kKey + " --iv 0102030405060708";

// The fixed timestamp makes the output repeatable. The quoted '' passes an empty token, which is
// accepted, while leaving out --token is an error, as the table of bad arguments shows.
TEST(CryptoCommand, PrintsTheAuthorizationValue) {
    const ToolRun run =
        Tool("auth --token '' --version 1.0.3 --timestamp 1700000000123 --imei dev-42 " + kKey);
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.out,
              "Y2xpZW50PWFuZHJvaWQmZGV2aWNlPWdvb2dsZSZtZXRob2Q9UE9TVCZ0aW1lc3RhbXA9MTcwMDAwMDAwMDEyMyZ2ZXJzaW"
              "9uPTEuMC4z"
              "JnNpZ249OUE2NUY4NzdGREE4Qzg2OEFDRERCQjlCMDlDQzY4RTImaW1laT1kZXYtNDImY2hhbm5lbD0x\n");
}

TEST(CryptoCommand, EncryptsAndDecrypts) {
    // The single quotes hand the JSON to the tool as one argument with its double quotes intact.
    const ToolRun encrypted = Tool("encrypt " + kKeyAndIv + " '{\"LevelNum\":3,\"Amount\":12.50}'");
    EXPECT_EQ(encrypted.exitCode, 0) << encrypted.out;
    EXPECT_EQ(encrypted.out, "05zhzQi8ts1VJZmr4rETyz7EfvIr3IeqFlR0zkn9Ns8=\n");
    const ToolRun decrypted = Tool("decrypt " + kKeyAndIv + " 05zhzQi8ts1VJZmr4rETyz7EfvIr3IeqFlR0zkn9Ns8=");
    EXPECT_EQ(decrypted.exitCode, 0) << decrypted.out;
    EXPECT_EQ(decrypted.out, "{\"LevelNum\":3,\"Amount\":12.50}\n");
}

TEST(CryptoCommand, RefusesBadArgumentsWithExitCodeTwo) {
    // The last row is valid Base64, but its 8 characters give 6 bytes, which is no whole number of
    // 8-byte cipher blocks. The row before it already fails at the Base64 step.
    const std::pair<std::string, const char*> cases[] = {
        {"auth --version 1 --imei i " + kKey, "--token is required"},
        {"auth --token t --version 1 --imei i --timestamp 12x " + kKey, "--timestamp"},
        {"auth --token t --version 1 --imei i --colour red " + kKey, "unknown option --colour"},
        {"auth --token t --version 1 --imei i --secret", "needs a value"},
        {"encrypt " + kKeyAndIv, "exactly one TEXT"},
        {"encrypt --secret short --iv 0102030405060708 x", "DES_KEY"},
        {"decrypt " + kKey + " --iv 0102 QUJD", "keyiv must be 8 bytes"},
        {"decrypt " + kKeyAndIv + " not-base64!", "not valid Base64"},
        {"decrypt " + kKeyAndIv + " 05zhzQi8", "Length of the data to decrypt is invalid."},
    };
    for (const auto& [arguments, message] : cases) {
        const ToolRun run = Tool(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments << "\n" << run.out;
        // Looking for a part of the output leaves the tool free to print more around the message.
        EXPECT_NE(run.out.find(message), std::string::npos) << arguments << "\n" << run.out;
    }
}

}  // namespace
