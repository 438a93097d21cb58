/*
 * Checks how build settings select the server address and how request records turn into JSON. Each
 * test installs or builds its own input, and the fixture's destructor puts empty settings back,
 * because Utils holds them for the whole process.
 */
#include <gtest/gtest.h>

#include "core/Utils.h"
#include "engine/platform/Settings.h"
#include "net/ApiCalls.h"
#include "records/base.h"

namespace ts {
namespace {

// Parses with an empty environment, so variables of the machine cannot change the result.
Settings Parse(const std::string& toml) {
    return Settings::Parse(toml, "api.toml", Environment::FromMap({})).value();
}

class ApiTest : public ::testing::Test {
protected:
    ~ApiTest() override { Utils::SetBuildSettings({}); }
};

TEST_F(ApiTest, TheBuildSettingsChooseTheServer) {
    const std::string urls =
        "[server]\nrelease_url = \"https://play.example\"\ndebug_url = \"https://localhost:8443/\"\n";
    struct Case {
        const char* debug;
        bool debugMode;
        bool localhost;
        const char* base;
    };
    // An explicit localhost_mode beats mode, and without one localhost follows mode. The debug
    // address loses its trailing slash, so appending a path gives no double slash.
    const Case cases[] = {
        {"[debug]\nmode = false\n", false, false, "https://play.example"},
        {"[debug]\nmode = true\n", true, true, "https://localhost:8443"},
        {"[debug]\nmode = true\nlocalhost_mode = false\n", true, false, "https://play.example"},
        {"[debug]\nmode = false\nlocalhost_mode = true\n", false, true, "https://localhost:8443"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.debug);
        Utils::SetBuildSettings(Parse(urls + c.debug));
        EXPECT_EQ(Utils::IsDebugMode(), c.debugMode);
        EXPECT_EQ(Utils::DebugLocalhostMode(), c.localhost);
        EXPECT_EQ(Api::GetLocalhost(), c.base);
        EXPECT_EQ(Api::GetTextureVerfCode(), std::string(c.base) + "/api/v1/tool/ValidationImg");
    }
}

TEST_F(ApiTest, RequestRecordsAreWrittenAsTheServerReadsThem) {
    EXPECT_EQ(JsonHelper::ToJson(BaseReq{}), "{}");
    // An untouched page request asks for page 0 with ten entries.
    EXPECT_EQ(JsonHelper::ToJson(PageReq{}), R"({"PageIndex":0,"PageSize":10})");
}

}  // namespace
}  // namespace ts
