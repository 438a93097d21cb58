/*
 * Checks the player's stored settings, login record and once-a-day marks against in-memory
 * preferences. The tests go through UserUtils and also look at the raw keys, so key names and
 * stored formats are pinned down along with the behaviour. Scene changes end up in a list, because
 * the fixture provides a SceneChanger that records the name and loads nothing. Tests that depend
 * on the day first set the clock with StandAt, in a time zone the fixture fixes. Clock and zone
 * belong to the whole process, so the fixture puts both back at the end.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "core/ConstantField.h"
#include "core/DateTimeUtils.h"
#include "core/JsonHelper.h"
#include "core/PrefsKey.h"
#include "core/UserUtils.h"
#include "engine/core/Engine.h"
#include "engine/platform/TestDoubles.h"

namespace ts {
namespace {

using std::chrono::seconds;
using std::chrono::system_clock;

class UserUtilsTest : public ::testing::Test {
protected:
    UserUtilsTest() {
        // Copied into a string at once, since the setenv below may invalidate the pointer that
        // getenv returned.
        if (const char* tz = std::getenv("TZ")) savedZone_ = tz;
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);  // Berlin, as a POSIX rule
        // Makes the C library take over the new TZ value; localtime_r, for one, is not required to
        // read it again by itself.
        tzset();
        engine_.services().Provide<SceneChanger>(std::make_unique<SceneChanger>(
            SceneChanger{[this](std::string_view scene) { scenes_.emplace_back(scene); }}));
    }
    ~UserUtilsTest() override {
        // What is not put back here would reach later tests in the same process. A TZ that was
        // unset must be unset again, as an empty value is not the same thing.
        DateTimeUtils::SetClock({});
        if (savedZone_) {
            setenv("TZ", savedZone_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    // Stands the clock at a local wall-clock time of the test's zone.
    static void StandAt(int year, int month, int day, int hour, int minute) {
        // std::tm counts years from 1900 and months from 0, so 14 March 2026 becomes 126, 2 and
        // 14.
        std::tm local{};
        local.tm_year = year - 1900;
        local.tm_mon = month - 1;
        local.tm_mday = day;
        local.tm_hour = hour;
        local.tm_min = minute;
        // -1 lets mktime decide whether summer time applies: it does not on 14 March, and it does
        // on 1 June.
        local.tm_isdst = -1;
        const std::time_t at = std::mktime(&local);
        // Captured by value, because the clock function is called after StandAt has returned.
        DateTimeUtils::SetClock([at] { return system_clock::time_point(seconds(at)); });
    }

    // Declared before engine_, so the platform is in place when the engine is built and is
    // destroyed after it.
    TestPlatform platform_;
    std::vector<std::string> scenes_;
    Engine engine_;

private:
    std::optional<std::string> savedZone_;
};

// With nothing stored the getters fall back to their defaults and do not write them, so a key that
// is present was set on purpose.
TEST_F(UserUtilsTest, AFirstLaunchReadsTheDefaults) {
    EXPECT_FALSE(UserUtils::IsLogin());
    EXPECT_EQ(UserUtils::GetToken(), "");
    EXPECT_EQ(UserUtils::GetLanguageSetting(), "en-GB");
    EXPECT_EQ(UserUtils::GetCountrySetting(), "default");
    EXPECT_EQ(UserUtils::IsFirstInstall(), 1);
    EXPECT_TRUE(UserUtils::IsFirstGetLanguage());
    EXPECT_TRUE(UserUtils::GetLowBalanceTipsShow());
    EXPECT_TRUE(UserUtils::GetNoticeDialogShow());
    EXPECT_TRUE(platform_.prefs.values().empty()) << "reading writes nothing";
}

TEST_F(UserUtilsTest, SettingsAreKeptUnderTheirKeys) {
    platform_.prefs.SetString("Token", "t-1");
    EXPECT_TRUE(UserUtils::IsLogin());
    EXPECT_EQ(UserUtils::GetToken(), "t-1");
    UserUtils::SaveLanguageSetting("zh-CN");
    UserUtils::SaveCountrySetting("IN");
    UserUtils::SetFirstStartUpOver();
    UserUtils::FirstGetLanguageSuccess(true);
    EXPECT_EQ(platform_.prefs.GetString("Language-setting"), "zh-CN");
    EXPECT_EQ(platform_.prefs.GetString("CountryCodeName"), "IN");
    // The default of -1 differs from the expected 0, so a missing key cannot pass for a stored
    // one.
    EXPECT_EQ(platform_.prefs.GetInt("FirstInstall", -1), 0);
    EXPECT_EQ(platform_.prefs.GetInt("FirstGetLanguage", -1), 0);
    EXPECT_EQ(UserUtils::GetLanguageSetting(), "zh-CN");
    EXPECT_EQ(UserUtils::IsFirstInstall(), 0);
    EXPECT_FALSE(UserUtils::IsFirstGetLanguage());
    // The stored number is the reverse of the argument's sense: success writes 0, "no longer the
    // first time", and passing false makes the next query count as the first again.
    UserUtils::FirstGetLanguageSuccess(false);
    EXPECT_TRUE(UserUtils::IsFirstGetLanguage());

    EXPECT_EQ(PrefsKey::UserInfo, ConstantField::UserInfo);
    // The login lives under "Token", while this constant says "UToken". The check below shows that
    // storing a token does not touch that second key.
    EXPECT_EQ(PrefsKey::Token, "UToken");
    EXPECT_FALSE(platform_.prefs.HasKey(PrefsKey::Token));
}

// A mark is the time of showing, stored as text, and it is compared by local calendar day and not
// by 24 hours: two minutes from 23:59 to 00:01 are enough to show the dialog again.
TEST_F(UserUtilsTest, AShownTodayMarkLastsUntilLocalMidnight) {
    StandAt(2026, 3, 14, 23, 59);
    UserUtils::SaveNoticeDialogShow();
    UserUtils::SaveLowBalanceTipsShow(false);
    EXPECT_EQ(platform_.prefs.GetString("NoticeDialogShow"), std::to_string(DateTimeUtils::GetDateNow()));
    EXPECT_FALSE(UserUtils::GetNoticeDialogShow());
    EXPECT_FALSE(UserUtils::GetLowBalanceTipsShow());

    StandAt(2026, 3, 15, 0, 1);
    EXPECT_TRUE(UserUtils::GetNoticeDialogShow());
    EXPECT_TRUE(UserUtils::GetLowBalanceTipsShow());

    // The clock set back a day after the mark: not again until the marked day is over.
    UserUtils::SaveNoticeDialogShow();
    StandAt(2026, 3, 14, 12, 0);
    EXPECT_FALSE(UserUtils::GetNoticeDialogShow());
    StandAt(2026, 3, 15, 18, 0);
    EXPECT_FALSE(UserUtils::GetNoticeDialogShow());
    // Midnight itself already belongs to the new day.
    StandAt(2026, 3, 16, 0, 0);
    EXPECT_TRUE(UserUtils::GetNoticeDialogShow());
}

TEST_F(UserUtilsTest, TheLowBalanceTipCanBeReArmedAtOnce) {
    StandAt(2026, 6, 1, 10, 0);
    UserUtils::SaveLowBalanceTipsShow(false);
    EXPECT_FALSE(UserUtils::GetLowBalanceTipsShow());
    // Passing true stores "0" as the mark, a day long past, so the tip is due again without
    // waiting for midnight.
    UserUtils::SaveLowBalanceTipsShow(true);
    EXPECT_EQ(platform_.prefs.GetString("LowBalanceTips"), "0");
    EXPECT_TRUE(UserUtils::GetLowBalanceTipsShow());
}

// Text that does not read as a number must neither fail nor hide the dialog for good, so it is
// treated like a missing mark.
TEST_F(UserUtilsTest, AMarkThatIsNoNumberCountsAsNeverShown) {
    platform_.prefs.SetString("NoticeDialogShow", "yesterday");
    EXPECT_TRUE(UserUtils::GetNoticeDialogShow());
}

TEST_F(UserUtilsTest, ClearingTheLoginKeepsEverythingElse) {
    StandAt(2026, 6, 1, 10, 0);
    platform_.prefs.SetString("Token", "t-1");
    platform_.prefs.SetString("UserInfo", R"({"Token":"t-1"})");
    UserUtils::SaveNoticeDialogShow();
    UserUtils::SaveLowBalanceTipsShow(false);
    UserUtils::SaveLanguageSetting("pt-BR");
    UserUtils::SaveCountrySetting("BR");
    UserUtils::SetFirstStartUpOver();
    UserUtils::FirstGetLanguageSuccess(true);
    platform_.prefs.SetInt("BgMusicIsEnable", 0);
    platform_.prefs.SetInt("VibrateIsEnable", 1);

    // Four keys go: the token, the login record and the two daily marks. The argument picks the
    // scene that follows: false leads to "GameMainScene" and true to "LoginScenes".
    UserUtils::ClearLoginInfo(false);
    EXPECT_EQ(scenes_, std::vector<std::string>{"GameMainScene"});
    for (const char* key : {"Token", "UserInfo", "LowBalanceTips", "NoticeDialogShow"})
        EXPECT_FALSE(platform_.prefs.HasKey(key)) << key;
    EXPECT_FALSE(UserUtils::IsLogin());
    // Still the same day, but the mark went with the login, so the next player sees the notice.
    EXPECT_TRUE(UserUtils::GetNoticeDialogShow());
    EXPECT_EQ(UserUtils::GetLanguageSetting(), "pt-BR");
    EXPECT_EQ(UserUtils::GetCountrySetting(), "BR");
    EXPECT_EQ(UserUtils::IsFirstInstall(), 0);
    EXPECT_FALSE(UserUtils::IsFirstGetLanguage());
    EXPECT_EQ(platform_.prefs.GetInt("BgMusicIsEnable", -1), 0);
    EXPECT_EQ(platform_.prefs.GetInt("VibrateIsEnable", -1), 1);

    UserUtils::ClearLoginInfo(true);
    EXPECT_EQ(scenes_.back(), "LoginScenes");
}

TEST_F(UserUtilsTest, WithoutALoaderTheEngineLoadsTheScene) {
    // The newest engine is the current one, and this one has no SceneChanger, so ClearLoginInfo
    // has to load the scene through the engine itself.
    Engine engine;  // the current engine now, without a scene changer
    engine.CreateScene("LoginScenes");
    UserUtils::ClearLoginInfo(false);
    ASSERT_NE(engine.activeScene(), nullptr);
    EXPECT_EQ(engine.activeScene()->name(), "GameMainScene");
}

TEST_F(UserUtilsTest, TheLoginRecordIsStoredAsJsonWithItsToken) {
    LoginResultBean user;
    user.UserId = 42;
    user.UserName = "amy";
    user.Token = "tok-42";
    user.CountryCode = "IN";
    UserUtils::SaveLoginInfo(user);
    EXPECT_TRUE(UserUtils::IsLogin());
    EXPECT_EQ(platform_.prefs.GetString("Token"), "tok-42");
    EXPECT_EQ(platform_.prefs.GetString("UserInfo"), JsonHelper::ToJson(user));
    std::optional<LoginResultBean> read = UserUtils::GetLoginInfo();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->UserId, 42);
    EXPECT_EQ(read->CountryCode, "IN");

    // Keys in any letter case read back; a record without login, or one that does not read, is none.
    platform_.prefs.SetString("UserInfo", R"({"userid":7,"USERNAME":"bo","Unknown":1})");
    // This record has no token of its own. It counts as a login because "Token" still holds
    // "tok-42" from SaveLoginInfo.
    ASSERT_TRUE(UserUtils::GetLoginInfo());
    EXPECT_EQ(UserUtils::GetLoginInfo()->UserName, "bo");
    platform_.prefs.SetString("UserInfo", "{broken");
    EXPECT_FALSE(UserUtils::GetLoginInfo());
    platform_.prefs.DeleteKey("UserInfo");
    EXPECT_FALSE(UserUtils::GetLoginInfo());
    platform_.prefs.SetString("UserInfo", JsonHelper::ToJson(user));
    // The record is whole again, so the empty token alone makes the answer "no login".
    platform_.prefs.SetString("Token", "");
    EXPECT_FALSE(UserUtils::GetLoginInfo());
}

TEST_F(UserUtilsTest, ServerAnswersOfTheRunStayInMemoryOnly) {
    EXPECT_FALSE(UserUtils::GetAppInformation());
    EXPECT_FALSE(UserUtils::diamondBalanceResultData);
    UserUtils::SetAppInformationResp(AppInformationResp{});
    UserUtils::diamondBalanceResultData = DiamondBalanceResultBean{.DiamondBalance = 30};
    EXPECT_TRUE(UserUtils::GetAppInformation());
    EXPECT_EQ(UserUtils::diamondBalanceResultData->DiamondBalance, 30);
    EXPECT_TRUE(platform_.prefs.values().empty());
    // The field is static and would otherwise carry its 30 diamonds into later tests.
    UserUtils::diamondBalanceResultData.reset();
}

TEST_F(UserUtilsTest, DeviceAppAndClipboard) {
    EXPECT_EQ(UserUtils::GetIMEI(), platform_.device.DeviceId());
    EXPECT_FALSE(UserUtils::GetAppVersionName().empty());
    EXPECT_EQ(UserUtils::GetAppID(), 1);
    UserUtils::SetPasteText("0xabc");
    // The double keeps copied texts apart from the text it hands out, so the paste below is set
    // separately.
    EXPECT_EQ(platform_.clipboard.copied, std::vector<std::string>{"0xabc"});
    platform_.clipboard.text = "pasted";
    EXPECT_EQ(UserUtils::GetPasteText(), "pasted");
}

}  // namespace
}  // namespace ts
