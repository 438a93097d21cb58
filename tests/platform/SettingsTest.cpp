/*
 * Checks how settings are combined from a file, environment variables and defaults, and what the
 * errors, the description and the log reveal about them. Load starts from a folder or a named
 * file, while Parse takes the text directly together with a file name for its messages. The
 * environment always comes from a map, so the variables of the machine running the tests do not
 * matter. Texts meant for people are searched for the secret as well as for the position they
 * should name.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/Log.h"
#include "engine/platform/Settings.h"
#include "tests/platform/TempFolder.h"

namespace ts {
namespace {

using Map = std::map<std::string, std::string, std::less<>>;

// Written to the file and then searched for in the output. The malformed cases below repeat it
// inside their literals; if the two drift apart, the search for a leaked secret proves nothing.
constexpr const char* kSecret = "c2AlgoI9XNRsV65qyjgyg4O0SHKbJtI=";

// The sink lambda captures nothing and reaches the lines through this function. They last for the
// whole process, so a test clears them before use.
std::vector<std::string>& LoggedLines() {
    static std::vector<std::string> lines;
    return lines;
}

TEST(Settings, FileValuesEnvironmentOverridesAndDefaults) {
    test::TempFolder folder;
    std::ofstream(folder / "settings.toml") << "# local setup\n"
                                               "[server]\n"
                                               "release_url = \"https://release.example\"\n"
                                               "debug_url = \"https://127.0.0.1:8443\"\n"
                                               "ca_bundle = \"certs/ca.pem\"\n"
                                               "[signing]\n"
                                               "secret = \""
                                            << kSecret
                                            << "\"\n"
                                               "iv = \"12345678\"\n"
                                               "[debug]\n"
                                               "mode = false\n"
                                               "localhost_mode = true\n";
    // Three situations: a variable that competes with a value in the file, one for a key the file
    // lacks, and one that is set but empty.
    auto env = Environment::FromMap(Map{{"TILESTACK_SERVER_RELEASE_URL", "https://override.example"},
                                        {"TILESTACK_SIGNIN_GOOGLE_CLIENT_ID", "google-id"},
                                        {"TILESTACK_SIGNIN_FACEBOOK_APP_ID", ""}});
    // Without a named file, Load looks for settings.toml in the given folder.
    Result<Settings> settings = Settings::Load(std::nullopt, folder.path(), env);
    ASSERT_TRUE(settings.ok()) << settings.error();

    EXPECT_EQ(settings->ReleaseServerUrl(), "https://override.example");
    EXPECT_EQ(settings->DebugServerUrl(), "https://127.0.0.1:8443");
    EXPECT_EQ(settings->ServerBaseUrl(), "https://127.0.0.1:8443");  // localhost mode picks the debug server
    EXPECT_EQ(settings->CaBundle(), folder / "certs" / "ca.pem");    // relative to the file
    EXPECT_EQ(settings->SigningSecret(), kSecret);
    EXPECT_EQ(settings->DesKey(), kSecret);  // the cipher key is the signing secret unless set apart
    EXPECT_EQ(settings->SigningIv(), "12345678");
    EXPECT_EQ(settings->GoogleClientId(), "google-id");
    EXPECT_EQ(settings->FacebookAppId(), "");  // an empty variable counts as unset
    EXPECT_FALSE(settings->DebugMode());
    EXPECT_FALSE(settings->DebugLog());  // follows debug.mode

    // The description may say that a secret is set but must not show its value, and the iv is held
    // to the same rule.
    const std::string described = settings->Describe();
    EXPECT_EQ(described.find(kSecret), std::string::npos) << described;
    EXPECT_EQ(described.find("12345678"), std::string::npos) << described;
    EXPECT_NE(described.find("signing.secret = <set>"), std::string::npos) << described;
    // Each value is listed with its source, here the variable that overrode the file.
    EXPECT_NE(described.find(
                  "server.release_url = \"https://override.example\" (from TILESTACK_SERVER_RELEASE_URL)"),
              std::string::npos)
        << described;
    // debug_url is on the fourth line, after the comment, [server] and release_url. Adding a line
    // above it in the file text changes this number.
    EXPECT_NE(described.find("settings.toml:4)"), std::string::npos) << described;
}

// A default file is optional, but a file somebody asked for by name must exist, or a mistyped path
// would go unnoticed.
TEST(Settings, MissingDefaultFileIsEmptyButMissingNamedFileIsAnError) {
    test::TempFolder folder;
    Result<Settings> defaults = Settings::Load(std::nullopt, folder.path(), Environment::FromMap({}));
    ASSERT_TRUE(defaults.ok()) << defaults.error();
    EXPECT_EQ(defaults->ReleaseServerUrl(), "");
    // An unset path is nullopt, unlike an unset text, which reads as "".
    EXPECT_EQ(defaults->CaBundle(), std::nullopt);

    Result<Settings> named = Settings::Load(folder / "nope.toml", folder.path(), Environment::FromMap({}));
    ASSERT_FALSE(named.ok());
    EXPECT_NE(named.error().find("nope.toml"), std::string::npos) << named.error();
}

TEST(Settings, MalformedInputNamesWhereAndNeverShowsASecret) {
    struct Case {
        const char* text;
        Map env;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"[server]\nrelease_url = \"https://a\"\ndebug_url = \"https://b\n", {}, "my.toml:3:"},
        {"[server]\nrelease_url = 5\n", {}, "my.toml:2: server.release_url must be a text"},
        {"[debug]\nmode = \"yes\"\n", {}, "my.toml:2: debug.mode must be true or false"},
        {"[signing]\nsecret = \"c2AlgoI9XNRsV65qyjgyg4O0SHKbJtI=\" trailing\n", {}, "my.toml:2:"},
        {"[signing]\nsecret = \"c2AlgoI9XNRsV65qyjgyg4O0SHKbJtI=\"\n[signing]\n", {}, "my.toml:3:"},
        {"", {{"TILESTACK_DEBUG_LOG", "maybe"}}, "TILESTACK_DEBUG_LOG must be true or false"},
    };
    for (const auto& c : cases) {
        Result<Settings> settings = Settings::Parse(c.text, "conf/my.toml", Environment::FromMap(c.env));
        ASSERT_FALSE(settings.ok()) << c.text;
        EXPECT_NE(settings.error().find(c.expected), std::string::npos) << settings.error();
        EXPECT_EQ(settings.error().find(kSecret), std::string::npos) << settings.error();
    }
}

TEST(Settings, UnknownKeysAreReportedButDoNotStopTheGame) {
    LoggedLines().clear();
    Log::SetSink([](Log::Level, std::string_view line) { LoggedLines().emplace_back(line); });
    Result<Settings> settings =
        Settings::Parse("[signing]\nsecert = \"x\"\nsecret = \"y\"\n", "s.toml", Environment::FromMap({}));
    // The sink is removed before the first ASSERT, since an early return would leave it installed
    // for the tests that follow.
    Log::SetSink(nullptr);
    ASSERT_TRUE(settings.ok()) << settings.error();
    EXPECT_EQ(settings->SigningSecret(), "y");
    // Exactly one line: the correctly spelt key must not be reported.
    ASSERT_EQ(LoggedLines().size(), 1u);
    EXPECT_EQ(LoggedLines()[0], "s.toml:2: unknown setting \"signing.secert\"");
}

TEST(Settings, EveryKeyHasItsEnvironmentVariable) {
    // The dot becomes an underscore, the letters become capitals and TILESTACK_ goes in front.
    EXPECT_EQ(SettingEnvironmentName("server.release_url"), "TILESTACK_SERVER_RELEASE_URL");
    // Walks the list of keys itself, so a key added to it later is covered without a change here.
    for (const auto& key : SettingKeys()) {
        // A flag needs a text that reads as true or false; "value" would be rejected for it.
        Map env{{SettingEnvironmentName(key.name), key.type == SettingType::Flag ? "on" : "value"}};
        Result<Settings> settings = Settings::Parse("", "s.toml", Environment::FromMap(env));
        ASSERT_TRUE(settings.ok()) << settings.error();
        if (key.type == SettingType::Flag) {
            EXPECT_EQ(settings->Flag(key.name), true) << key.name;
        } else {
            EXPECT_EQ(settings->Text(key.name), "value") << key.name;
        }
    }
}

TEST(Settings, SettingsFileFromArguments) {
    using Args = std::vector<const char*>;
    // Gives the braced lists a type and keeps the vector alive during the call.
    auto parse = [](Args args) { return SettingsFileFromArguments(args); };
    // No option is a success holding nullopt, which differs from the failed results below.
    EXPECT_EQ(*parse({"tilestack"}), std::nullopt);
    EXPECT_EQ(*parse({"tilestack", "--settings", "a.toml", "--headless"}), std::filesystem::path("a.toml"));
    EXPECT_EQ(*parse({"tilestack", "--settings=/etc/b.toml"}), std::filesystem::path("/etc/b.toml"));
    // An option without a value is an error in both spellings and does not fall back to the
    // default file.
    EXPECT_FALSE(parse({"tilestack", "--settings"}).ok());
    EXPECT_FALSE(parse({"tilestack", "--settings="}).ok());
    // Sharing the first letters is not enough: the option must end after "--settings" or go on
    // with "=".
    EXPECT_EQ(*parse({"tilestack", "--settingsfile"}), std::nullopt);
}

}  // namespace
}  // namespace ts
