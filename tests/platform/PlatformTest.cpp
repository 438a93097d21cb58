/*
 * Checks the platform layer: the recording test platform, the address filter for the browser, the
 * desktop share sheet and clipboard, and the choice of folders. Code under test reaches the
 * services through Platform::Current(), and a TestPlatform takes that place for as long as it
 * lives, which is why the tests use scopes to control its lifetime. The desktop platform is run
 * twice on one temporary folder to show what survives a restart.
 */
#include <gtest/gtest.h>

#include "engine/platform/Platform.h"
#include "engine/platform/TestDoubles.h"
#include "tests/platform/TempFolder.h"

namespace ts {
namespace {

using Map = std::map<std::string, std::string, std::less<>>;

TEST(Platform, TestPlatformRecordsEveryServiceCallAndRestoresThePrevious) {
    TestPlatform outer;
    {
        // Becomes the current platform within this scope. The calls below go through the general
        // interface, and the checks then read the records of the doubles.
        TestPlatform platform(
            {.deviceId = "feedfacefeedfacefeedfacefeedface", .locale = std::nullopt, .folders = {}});
        Platform& current = Platform::Current();
        current.Clipboard().SetText("INVITE_42");
        platform.clipboard.text = "pasted";
        EXPECT_EQ(current.Clipboard().GetText(), "pasted");
        EXPECT_TRUE(current.Browser().OpenUrl("https://pay.example/order?id=1").ok());
        EXPECT_FALSE(current.Browser().OpenUrl("file:///etc/passwd").ok());
        current.ShareSheet().ShareText({"https://x.example/?lang=en-GB\n\nJoin me", "Subject", "Share with"});
        current.Vibrator().Vibrate();
        current.Vibrator().Vibrate();
        current.Prefs().SetInt("VibrateIsEnable", 1);
        (void)current.Prefs().Save();

        EXPECT_EQ(platform.clipboard.copied, std::vector<std::string>{"INVITE_42"});
        // Reads are counted, so a test can tell whether the clipboard was looked at; the single
        // GetText above gives 1.
        EXPECT_EQ(platform.clipboard.reads, 1);
        EXPECT_EQ(platform.browser.opened, std::vector<std::string>{"https://pay.example/order?id=1"});
        EXPECT_EQ(platform.browser.refused, std::vector<std::string>{"file:///etc/passwd"});
        ASSERT_EQ(platform.shareSheet.shared.size(), 1u);
        EXPECT_EQ(platform.shareSheet.shared[0].subject, "Subject");
        EXPECT_EQ(platform.vibrator.count, 2);
        EXPECT_EQ(platform.prefs.GetInt("VibrateIsEnable"), 1);
        EXPECT_EQ(platform.prefs.saveCount(), 1);
        EXPECT_EQ(current.Device().DeviceId(), "feedfacefeedfacefeedfacefeedface");
        EXPECT_EQ(current.Device().Locale(), std::nullopt);
    }
    // Compares addresses, as equal contents would not prove that the outer platform is current
    // again. The value set inside must not have reached its preferences.
    EXPECT_EQ(&Platform::Current().Prefs(), &outer.prefs);
    EXPECT_FALSE(outer.prefs.HasKey("VibrateIsEnable"));
}

// An address needs a web or mail scheme in any letter case, something after it, and no space or
// line break. "--help" has no scheme and must not get through, since a program started with it
// could take it for an option.
TEST(Platform, OnlyWebAndMailAddressesMayBeOpened) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"https://example.com/pay?x=1&y=2", true},
        {"HTTP://example.com", true},
        {"mailto:help@example.com", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--new-window", false},
        {"", false},
        {"https:", false},
    };
    for (const auto& [url, openable] : cases) EXPECT_EQ(IsOpenableUrl(url), openable) << url;
    // The real browser refuses before starting anything.
    EXPECT_FALSE(SystemBrowser().OpenUrl("file:///etc/passwd").ok());
}

TEST(Platform, DesktopShareSheetPutsTheTextOnTheClipboard) {
    // The sheet works on the clipboard it is given, so a recording one shows the shared text
    // whole, with its line breaks and without subject or title.
    RecordingClipboard clipboard;
    DesktopShareSheet share(clipboard);
    share.ShareText({"https://x.example/?lang=de\n\nJoin me", "Invite", "Share"});
    EXPECT_EQ(clipboard.copied, std::vector<std::string>{"https://x.example/?lang=de\n\nJoin me"});
    EXPECT_TRUE(share.SharesByClipboard()) << "the copy is the share: no focus change follows";
}

TEST(Platform, ClipboardWithoutVideoKeepsTextInProcess) {
    // Used without a video system: the text is kept in the process, and the first read gives an
    // empty string and no error.
    SystemClipboard clipboard;
    EXPECT_EQ(clipboard.GetText(), "");
    clipboard.SetText("0x12ab");
    EXPECT_EQ(clipboard.GetText(), "0x12ab");
}

TEST(Platform, DesktopPlatformKeepsItsFilesInTheConfiguredFolders) {
    test::TempFolder folder;
    auto env = Environment::FromMap({{"TILESTACK_DATA_DIR", (folder / "data").string()},
                                     {"TILESTACK_ASSETS_DIR", (folder / "assets").string()}});
    std::string id;
    {
        // The scope ends the first run. Its destructor writes prefs.json, so the file check and
        // the second platform have to come after it.
        auto platform = Platform::CreateDesktop(env);
        EXPECT_EQ(platform->folders().persistentData, folder / "data");
        EXPECT_EQ(platform->folders().streamingAssets, folder / "assets");
        platform->Prefs().SetString("Token", "t");
        id = platform->Device().DeviceId();
    }  // destroying the platform saves the preferences
    EXPECT_TRUE(std::filesystem::exists(folder / "data" / "prefs.json"));
    auto nextRun = Platform::CreateDesktop(env);
    EXPECT_EQ(nextRun->Prefs().GetString("Token"), "t");
    // The id is the same since both runs share the data folder, where the first one stored it.
    EXPECT_EQ(nextRun->Device().DeviceId(), id);
}

// The order is TILESTACK_DATA_DIR, taken as it is, then XDG_DATA_HOME with "tilestack" added, then
// the default below HOME. A relative XDG_DATA_HOME is passed over, as is an empty
// TILESTACK_DATA_DIR.
TEST(Folders, DataFolderFollowsTheEnvironment) {
    EXPECT_EQ(ResolvePersistentDataFolder(Environment::FromMap(
                  Map{{"TILESTACK_DATA_DIR", "/tmp/t"}, {"XDG_DATA_HOME", "/x"}, {"HOME", "/home/u"}})),
              "/tmp/t");
    EXPECT_EQ(
        ResolvePersistentDataFolder(Environment::FromMap(Map{{"XDG_DATA_HOME", "/x"}, {"HOME", "/home/u"}})),
        "/x/tilestack");
    EXPECT_EQ(ResolvePersistentDataFolder(
                  Environment::FromMap(Map{{"XDG_DATA_HOME", "relative"}, {"HOME", "/home/u"}})),
              "/home/u/.local/share/tilestack");
    EXPECT_EQ(
        ResolvePersistentDataFolder(Environment::FromMap(Map{{"TILESTACK_DATA_DIR", ""}, {"HOME", "/h"}})),
        "/h/.local/share/tilestack");
}

TEST(Folders, StreamingAssetsAreFoundNextToTheExecutable) {
    test::TempFolder build;
    std::filesystem::create_directories(build / "assets" / "StreamingAssets");
    std::filesystem::create_directories(build / "app");
    auto none = Environment::FromMap({});
    // The program sits in build/app, so the assets are found one level up; in the next check it
    // sits in build itself, right beside them.
    EXPECT_EQ(ResolveStreamingAssetsFolder(none, build / "app"), build / "assets" / "StreamingAssets");
    EXPECT_EQ(ResolveStreamingAssetsFolder(none, build.path()), build / "assets" / "StreamingAssets");
    // The variable wins although the folder next to the program exists. Its value is used as
    // given, with no "StreamingAssets" added.
    EXPECT_EQ(ResolveStreamingAssetsFolder(Environment::FromMap(Map{{"TILESTACK_ASSETS_DIR", "/opt/a"}}),
                                           build.path()),
              "/opt/a");
}

}  // namespace
}  // namespace ts
