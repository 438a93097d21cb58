// The update decision as a table of versions.

#include <gtest/gtest.h>

#include "home/VersionCheck.h"

namespace ts {
namespace {

// The name becomes the test's name, so it has to be unique and made of letters, digits or
// underscores.
struct VersionCase {
    const char* name;
    const char* app;
    const char* latest;
    const char* lowest;
    CheckUpdateTips decision;
};

class VersionCheckTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionCheckTest, Decides) {
    const VersionCase& c = GetParam();
    AppInformationResp info;
    info.Version = c.latest;
    info.VersionMinAndroid = c.lowest;
    EXPECT_EQ(CheckUpdate(info, c.app), c.decision);
}

// Below the lowest version gives need, even when the latest is higher still: 105 is under both 106
// and 109. From the lowest up to just under the latest gives tips, from the latest on nothing. A
// server version that is empty or unreadable also gives nothing, and so does TooLong, whose digits
// exceed a signed 64-bit number.
INSTANTIATE_TEST_SUITE_P(
    Versions, VersionCheckTest,
    ::testing::Values(VersionCase{"BelowTheLowest", "1.0.5", "1.0.9", "1.0.6", CheckUpdateTips::need},
                      VersionCase{"BelowTheLatest", "1.0.5", "1.0.9", "1.0.0", CheckUpdateTips::tips},
                      VersionCase{"TheLatest", "1.0.9", "1.0.9", "1.0.0", CheckUpdateTips::nothing},
                      VersionCase{"NewerThanTheServer", "1.1.0", "1.0.9", "1.0.0", CheckUpdateTips::nothing},
                      VersionCase{"NoLowest", "1.0.5", "9.9.9", "", CheckUpdateTips::nothing},
                      VersionCase{"NoLatest", "1.0.5", "", "9.9.9", CheckUpdateTips::nothing},
                      // Dots deleted, not compared part by part: 1.2.10 (1210) is newer than 1.3.0 (130).
                      VersionCase{"DigitsNotParts", "1.3.0", "1.2.10", "1.0.0", CheckUpdateTips::tips},
                      VersionCase{"NotDigits", "1.0.5", "1.0.9-beta", "1.0.6", CheckUpdateTips::nothing},
                      VersionCase{"TooLong", "1.0.5", "1.2345678901234567890", "1.0.6",
                                  CheckUpdateTips::nothing}),
    [](const auto& info) { return std::string(info.param.name); });

// Leading zeros drop out: "0.1.0" is read as 010, which is 10. Text without digits, or with a
// character such as the leading space, gives no number, which is not the same as 0.
TEST(VersionNumber, ReadsTheDigitsAsOneNumber) {
    EXPECT_EQ(VersionNumber("1.0.5"), 105);
    EXPECT_EQ(VersionNumber("0.1.0"), 10);
    EXPECT_EQ(VersionNumber("..."), std::nullopt);
    EXPECT_EQ(VersionNumber(" 1.0"), std::nullopt);
}

}  // namespace
}  // namespace ts
