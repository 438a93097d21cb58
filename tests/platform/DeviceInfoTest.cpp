/*
 * Checks how a device gets a lasting id and how its locale is read from the environment. The id is
 * created in a folder on first use and read back from there afterwards, so each test works in a
 * temporary folder of its own or passes the environment as a map.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <regex>

#include "engine/platform/DeviceInfo.h"
#include "tests/platform/TempFolder.h"

namespace ts {
namespace {

TEST(DeviceId, MadeOnceAndStableAcrossRuns) {
    test::TempFolder folder;
    SystemDeviceInfo first(folder.path(), Environment::FromMap({}));
    const std::string id = first.DeviceId();
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{32}"))) << id;
    EXPECT_EQ(first.DeviceId(), id);

    // A second object on the same folder plays the next start of the program; the id can reach it
    // through the file alone.
    SystemDeviceInfo nextRun(folder.path(), Environment::FromMap({}));
    EXPECT_EQ(nextRun.DeviceId(), id);

    struct stat info {};
    ASSERT_EQ(::stat((folder / "device-id").c_str(), &info), 0);
    // The mask drops the file type bits from st_mode. What is left must be read and write for the
    // owner and nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    test::TempFolder otherDevice;
    EXPECT_NE(LoadOrCreateDeviceId(otherDevice.path()), id);
}

TEST(DeviceId, MalformedStoredIdIsReplacedOnce) {
    test::TempFolder folder;
    // Not 32 hex digits, so it must not be used as an id. The second load has to return the new
    // id, which shows that the replacement was written back.
    std::ofstream(folder / "device-id") << "not-an-id; rm -rf /\n";
    const std::string id = LoadOrCreateDeviceId(folder.path());
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{32}"))) << id;
    EXPECT_EQ(LoadOrCreateDeviceId(folder.path()), id);
}

// Encoding and modifier are cut off, the language goes to lower case and the region to upper case,
// so "EN_gb" gives "en-GB". A region has two letters or three digits: "es_419" passes, "en_GBR"
// does not.
TEST(DeviceLocale, MapsPosixNamesToLanguageTags) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"en_GB.UTF-8", "en-GB"},
        {"de_DE@euro", "de-DE"},
        {"pt_BR", "pt-BR"},
        {"zh_CN.GB2312", "zh-CN"},
        {"fr", "fr"},
        {"fil_PH.UTF-8", "fil-PH"},
        {"EN_gb", "en-GB"},
        {"es_419", "es-419"},
        {"en-US", "en-US"},
        {"C", std::nullopt},
        {"C.UTF-8", std::nullopt},
        {"POSIX", std::nullopt},
        {"", std::nullopt},
        {"e", std::nullopt},
        {"en_GBR", std::nullopt},
        {"en_G1", std::nullopt},
        {"../../etc/passwd", std::nullopt},
    };
    for (const auto& [name, tag] : cases) EXPECT_EQ(LocaleFromPosix(name), tag) << name;
}

TEST(DeviceLocale, MessagesLocaleFollowsPosixPrecedence) {
    using Map = std::map<std::string, std::string, std::less<>>;
    EXPECT_EQ(DeviceLocale(Environment::FromMap(Map{{"LANG", "de_DE.UTF-8"}})), "de-DE");
    EXPECT_EQ(DeviceLocale(Environment::FromMap(Map{{"LANG", "de_DE"}, {"LC_MESSAGES", "fr_FR"}})), "fr-FR");
    EXPECT_EQ(DeviceLocale(Environment::FromMap(Map{{"LANG", "de_DE"}, {"LC_ALL", "ja_JP.UTF-8"}})), "ja-JP");
    // An empty LC_ALL counts as unset and the search goes on to LANG. "C" is a set value, so it
    // ends the search without a locale.
    EXPECT_EQ(DeviceLocale(Environment::FromMap(Map{{"LANG", "de_DE"}, {"LC_ALL", ""}})), "de-DE");
    EXPECT_EQ(DeviceLocale(Environment::FromMap(Map{{"LANG", "de_DE"}, {"LC_ALL", "C"}})), std::nullopt);
    EXPECT_EQ(DeviceLocale(Environment::FromMap({})), std::nullopt);
}

}  // namespace
}  // namespace ts
