/*
 * Checks the conversions between Unix times and local dates, the local midnights used for
 * once-a-day decisions, and the custom format letters. The results depend on two things shared by
 * the whole process: the TZ variable and the clock inside DateTimeUtils. Tests choose a zone with
 * Zone and stop the clock with StandAt before they call anything, and TearDown puts both back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "core/DateTimeUtils.h"

namespace ts {
namespace {

using namespace std::chrono;

// POSIX zone rules, so the tests do not depend on the zone database.
constexpr const char* kNewYork = "EST5EDT,M3.2.0,M11.1.0";
// The sign in a POSIX rule is reversed: CET-1 lies one hour east of UTC. M3.5.0 is the last Sunday
// of March, and /3 moves the autumn change from the default 02:00 to 03:00.
constexpr const char* kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";
constexpr const char* kShanghai = "CST-8";
constexpr const char* kUtc = "UTC0";

class DateTimeUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The value is copied because a later setenv may invalidate the pointer from getenv. An
        // empty optional means TZ was not set, so TearDown must remove it and not set it to an
        // empty text.
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
    }
    void TearDown() override {
        if (saved_) {
            setenv("TZ", saved_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
        DateTimeUtils::SetClock({});
    }
    static void Zone(const char* tz) {
        setenv("TZ", tz, 1);
        // The C library takes over a changed TZ only here, so this has to follow setenv.
        tzset();
    }
    // Stands the clock at a Unix second.
    static void StandAt(int64_t unixSeconds) {
        // The second is captured by value because the clock is called long after this function has
        // returned.
        DateTimeUtils::SetClock([unixSeconds] { return system_clock::time_point(seconds(unixSeconds)); });
    }

private:
    std::optional<std::string> saved_;
};

TEST_F(DateTimeUtilsTest, MillisecondsShowInLocalTime) {
    // Parts of a second are rounded down, not toward zero: -1 ms shows 23:59:59 of the day before,
    // and the 999 ms of the last case do not show.
    const struct {
        const char* zone;
        int64_t ms;
        std::string_view format;
        const char* text;
    } cases[] = {
        {kNewYork, 0, DateTimeUtils::YMD_, "31.12.1969"},  // west of UTC the epoch is the day before
        {kUtc, 0, DateTimeUtils::YMD_, "01.01.1970"},
        {kShanghai, 0, DateTimeUtils::YMD_HMS, "01.01.1970 08:00:00"},
        {kUtc, -1, DateTimeUtils::YMD_HMS, "31.12.1969 23:59:59"},
        // Each instant takes the offset of its own date: summer and winter time.
        {kBerlin, 1719835200000, DateTimeUtils::YMD_HMS, "01.07.2024 14:00:00"},
        {kBerlin, 1705320000000, DateTimeUtils::YMD_HMS, "15.01.2024 13:00:00"},
        {kNewYork, 1719835200000, DateTimeUtils::YMD_HM, "01.07.2024 08:00"},
        {kNewYork, 1705320000999, DateTimeUtils::YMD_HMS, "15.01.2024 07:00:00"},
    };
    for (const auto& c : cases) {
        Zone(c.zone);
        EXPECT_EQ(DateTimeUtils::MillsToString(c.ms, c.format), c.text) << c.zone << " " << c.ms;
    }
}

TEST_F(DateTimeUtilsTest, LocalDateTimesConvertBackToUnixSeconds) {
    Zone(kBerlin);
    const LocalDateTime summer = DateTimeUtils::MillsToDateTime(1719835200123);
    EXPECT_EQ(summer, local_days{year{2024} / 7 / 1} + hours{14} + milliseconds{123});
    EXPECT_EQ(DateTimeUtils::ConvertDateTimep(summer), 1719835200);
    for (int64_t ms : {int64_t{0}, int64_t{-86400001}, int64_t{1705320000000}, int64_t{4102444800000}}) {
        // The expected value is a floor division. For -86400001 it is (-86400001 - 999) / 1000 =
        // -86401, where plain division would give -86400. The last instant, 4102444800 seconds,
        // lies beyond 32 bits.
        EXPECT_EQ(DateTimeUtils::ConvertDateTimep(DateTimeUtils::MillsToDateTime(ms)),
                  (ms >= 0 ? ms : ms - 999) / 1000)
            << ms;
    }
}

TEST_F(DateTimeUtilsTest, ClockAndMidnights) {
    Zone(kNewYork);
    StandAt(1710046800 - 60);  // 2024-03-09 23:59 EST
    EXPECT_EQ(DateTimeUtils::GetTimeNow10(), 1710046740);
    EXPECT_EQ(DateTimeUtils::GetTimeNow13(), 1710046740000);
    // GetDateNow gives the last local midnight in seconds. A caller stores it when an item is
    // shown and shows the item again once the stored value is less than the current one.
    const int64_t shownAt = DateTimeUtils::GetDateNow();
    EXPECT_EQ(shownAt, 1709960400);  // 2024-03-09 00:00 EST

    // Two minutes later it is the next local day: a once-a-day item may show again.
    StandAt(1710046800 + 60);
    EXPECT_LT(shownAt, DateTimeUtils::GetDateNow());
    EXPECT_EQ(DateTimeUtils::GetDateNow(), 1710046800);
    // The clock set back a day: the stored day has not passed.
    StandAt(1710046800 - 86400);
    // The clock now stands exactly on the stored midnight, so both values are equal and the strict
    // comparison holds the item back.
    EXPECT_FALSE(shownAt < DateTimeUtils::GetDateNow());

    // 2024-03-10 has 23 hours in New York (summer time starts at 02:00).
    StandAt(1710046800 + 3600 * 12);
    // The next midnight is only 82800 seconds after 1710046800, so adding 86400 would miss it by
    // an hour. Days are added on the local calendar.
    EXPECT_EQ(DateTimeUtils::GetDateMillsWithAddDays(1), 1710129600);  // 2024-03-11 00:00 EDT
    EXPECT_EQ(DateTimeUtils::GetDateMillsWithAddDays(-1), 1709960400);
    EXPECT_EQ(DateTimeUtils::GetMillsWithAddDays(1) - DateTimeUtils::GetTimeNow10(), 86400);
    StandAt(1710046800 - 3600 * 12);  // 2024-03-09 12:00 EST
    // The same time of day is kept across the change: from 12:00 EST to 12:00 EDT is 23 hours. In
    // the check before, the change had already passed, so the day had its full 86400 seconds.
    EXPECT_EQ(DateTimeUtils::GetMillsWithAddDays(1) - DateTimeUtils::GetTimeNow10(), 23 * 3600);
}

TEST_F(DateTimeUtilsTest, CustomFormats) {
    const LocalDateTime t =
        local_days{year{2024} / 3 / 5} + hours{17} + minutes{4} + seconds{9} + milliseconds{70};
    // The number of equal letters picks the form: d gives 5, dd 05, ddd Tue and dddd Tuesday. With
    // 70 ms, fff gives 070 while FFF drops the last zero and gives 07. Quotes and backslashes make
    // letters literal, which is how \d\a\y yields the word day.
    const struct {
        const char* format;
        const char* text;
    } cases[] = {
        {"dd.MM.yyyy HH:mm:ss", "05.03.2024 17:04:09"},
        {"d.M.yy h:m:s tt", "5.3.24 5:4:9 PM"},
        {"yyyy-MM-dd'T'HH:mm:ss.fff", "2024-03-05T17:04:09.070"},
        {"ddd, dd MMM yyyy", "Tue, 05 Mar 2024"},
        {"dddd MMMM", "Tuesday March"},
        {"ss.FFF", "09.07"},
        {"\\d\\a\\y d", "day 5"},
        {"HH\"h\"mm", "17h04"},
    };
    for (const auto& c : cases) EXPECT_EQ(DateTimeUtils::DateTimeToString(t, c.format), c.text) << c.format;
    // Hour 0 is written as 12 on the twelve-hour clock.
    EXPECT_EQ(DateTimeUtils::DateTimeToString(local_days{year{2024} / 1 / 1}, "hh tt"), "12 AM");
}

}  // namespace
}  // namespace ts
