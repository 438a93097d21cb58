// The sound and vibration switches and the vibration call.

#include "UiKitFixture.h"
#include "ui/ControlUtils.h"

namespace ts::testuikit {
namespace {

// Nothing is stored yet when the first three checks run, so they read the defaults: both sounds
// on, vibration off.
TEST(ControlUtilsTest, DefaultsAndStoredValues) {
    TestPlatform platform;
    EXPECT_TRUE(ControlUtils::IsBgMusicEnable());
    EXPECT_TRUE(ControlUtils::IsUiMusicEnable());
    EXPECT_FALSE(ControlUtils::IsVibrateEnable());
    platform.prefs.SetInt("UiMusicIsEnable", 2);  // anything but 1 is off
    EXPECT_FALSE(ControlUtils::IsUiMusicEnable());
    ControlUtils::SaveBgMusicEnable(false);
    ControlUtils::SaveVibrateEnable(true);
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(platform.prefs.GetInt("BgMusicIsEnable", -1), 0);
    EXPECT_EQ(platform.prefs.GetInt("VibrateIsEnable", -1), 1);
}

// The argument says whether the stored switch is obeyed: true vibrates only when it is on, false
// vibrates regardless. The count therefore goes 0, 1, 2.
TEST(ControlUtilsTest, VibratesOnlyWhenSwitchedOnUnlessUnchecked) {
    TestPlatform platform;
    ControlUtils::CallVibrate(true);
    EXPECT_EQ(platform.vibrator.count, 0) << "vibration is off until switched on";
    ControlUtils::CallVibrate(false);
    EXPECT_EQ(platform.vibrator.count, 1);
    ControlUtils::SaveVibrateEnable(true);
    ControlUtils::CallVibrate(true);
    EXPECT_EQ(platform.vibrator.count, 2);
}

}  // namespace
}  // namespace ts::testuikit
