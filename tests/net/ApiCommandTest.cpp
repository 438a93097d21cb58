// tilestack-tool api, run as a process against the loopback peer.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include "net/RequestSignature.h"
#include "records/Api.h"
#include "tests/net/NetTestSupport.h"

namespace ts {
namespace {

// The -1 stays in place when the pipe cannot be opened, so such a run cannot pass for a success.
struct ToolRun {
    int exitCode = -1;
    std::string out;
};

// A variable that is set but empty counts as unset, and the path compiled into the test is used
// instead.
std::filesystem::path BuildDir() {
    if (const char* build = std::getenv("TILESTACK_BUILD_DIR"); build != nullptr && *build != '\0')
        return build;
    return TILESTACK_BUILD_DIR;
}

class ApiCommandTest : public test::NetTest {
protected:
    // Both signing variables are removed from the child's environment, so the caller's shell
    // cannot supply a secret that a test left out. The data directory points into the fixture's
    // folder. The paths are quoted here, but arguments is not, because it carries several words
    // and its own quotes.
    ToolRun Tool(const std::string& arguments) {
        const std::string command =
            "env -u TILESTACK_SIGNING_SECRET -u TILESTACK_SIGNING_IV TILESTACK_DATA_DIR='" +
            folder_.path().string() + "' '" + (BuildDir() / "tools" / "tilestack-tool").string() + "' api " +
            arguments + " 2>/dev/null";
        ToolRun run;
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) return run;
        char chunk[4096];
        for (size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;) run.out.append(chunk, n);
        const int status = pclose(pipe);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }
    // Gives the options a valid call needs, without the token, path and body. A test that wants
    // the tool to lack a server address leaves this out.
    std::string Common() const {
        return "--base " + peer_.Url() + " --ca '" + certs_.caFile.string() + "' --secret " +
               std::string(test::kSecret) + " --iv " + std::string(test::kIv) + " --imei dev-1 --lang de-DE";
    }
};

TEST_F(ApiCommandTest, PrintsTheOutcomeOfOneSignedRequest) {
    // The path selects the outcome: success with data, a refusal with code 101, or an expired
    // login with code 4002 for other paths.
    Answer([](const test::PeerRequest& request) {
        if (request.target == Api::GetDiamondBalance)
            return test::PeerAnswer{200, test::Envelope(200, R"({"Diamond":12.50,"Items":[1,"x"]})", "fine")};
        if (request.target == Api::StartGame)
            return test::PeerAnswer{200, test::Envelope(101, std::nullopt, "low")};
        return test::PeerAnswer{200, test::Envelope(4002, std::nullopt, "log in again")};
    });
    ToolRun ok = Tool(Common() + " --token tok-9 " + std::string(Api::GetDiamondBalance) + " '{\"Kind\":1}'");
    EXPECT_EQ(ok.exitCode, 0);
    // The data is printed as it came: 12.50 keeps its last zero, and the array may mix numbers and
    // strings.
    EXPECT_EQ(ok.out, "{\"ok\":true,\"msg\":\"fine\",\"data\":{\"Diamond\":12.50,\"Items\":[1,\"x\"]}}\n");

    const auto requests = peer_.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body, R"({"Kind":1})");
    EXPECT_EQ(requests[0].Header("Language"), "de-DE");
    EXPECT_EQ(requests[0].Header("Imei"), "dev-1");
    // Verifying with the secret passed on the command line recovers the signed fields, so the
    // token shows up as key.
    Result<SignedRequest> signedBy =
        RequestSignature::Verify(*requests[0].Header("Authorization"), test::kSecret);
    ASSERT_TRUE(signedBy) << signedBy.error();
    EXPECT_EQ(signedBy->key, "tok-9");
    EXPECT_EQ(signedBy->imei, "dev-1");

    // For this path the server's text "low" is replaced by the client's own text for code 101.
    ToolRun refused = Tool(Common() + " " + std::string(Api::StartGame) + " '{}'");
    EXPECT_EQ(refused.out, "{\"ok\":false,\"msg\":\"credit is low\",\"data\":null}\n");
    // An expired login has its own output shape, without ok or data, and still exits with 0.
    ToolRun expired = Tool(Common() + " /api/v1/user/GetNoticePageList '{}'");
    EXPECT_EQ(expired.exitCode, 0);
    EXPECT_EQ(expired.out, "{\"loginExpired\":true,\"msg\":\"log in again\"}\n");
}

TEST_F(ApiCommandTest, BadArgumentsExitWithTwo) {
    // In order: no server address, a path without its leading slash, broken JSON, no body, an
    // unknown option, and an address of another scheme.
    for (const std::string& arguments :
         {std::string("/api/v1/x '{}'"), Common() + " api/v1/x '{}'", Common() + " /api/v1/x '{'",
          Common() + " /api/v1/x", Common() + " --bogus 1 /api/v1/x '{}'",
          std::string("--base ftp://x /api/v1/x '{}'")}) {
        SCOPED_TRACE(arguments);
        ToolRun run = Tool(arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
    }
    // The refusals come before the network: even the cases that name the peer send it nothing.
    EXPECT_TRUE(peer_.requests().empty());
}

}  // namespace
}  // namespace ts
