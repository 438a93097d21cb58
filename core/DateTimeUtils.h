#pragma once
// DateTimeUtils: the app's clock, time stamps and date texts.
//
// Unix seconds and milliseconds count from 1970-01-01 00:00 UTC. A LocalDateTime is a wall-clock
// reading in the device's time zone (the TZ setting); every instant is converted with the UTC
// offset that applies at that instant, so summer and winter times both read right. Midnights and
// day steps follow the local calendar, so a day across a daylight-saving change is 23 or 25 hours.
//
// The clock can be replaced (SetClock) so that tests can stand at any moment.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace ts {

using LocalDateTime = std::chrono::local_time<std::chrono::milliseconds>;

class DateTimeUtils {
public:
    DateTimeUtils() = delete;

    // The date formats of lists and records.
    static constexpr std::string_view YMD_HMS = "dd.MM.yyyy HH:mm:ss";
    static constexpr std::string_view YMD_HM = "dd.MM.yyyy HH:mm";
    static constexpr std::string_view YMD_ = "dd.MM.yyyy";

    using Clock = std::function<std::chrono::system_clock::time_point()>;
    // Replaces the system clock; an empty clock restores it.
    static void SetClock(Clock clock);
    static std::chrono::system_clock::time_point Now();

    static int64_t GetTimeNow13();  // Unix milliseconds now (13 digits)
    static int64_t GetTimeNow10();  // Unix seconds now
    // Local midnight of today, in Unix seconds.
    static int64_t GetDateNow();
    // A local date-time as Unix seconds (milliseconds dropped).
    static int64_t ConvertDateTimep(LocalDateTime time);
    // Now plus AddDays local calendar days (same wall-clock time), in Unix seconds.
    static int64_t GetMillsWithAddDays(int AddDays);
    // Local midnight of the day AddDays days from today, in Unix seconds.
    static int64_t GetDateMillsWithAddDays(int AddDays);
    // The local date-time of Unix milliseconds.
    static LocalDateTime MillsToDateTime(int64_t timeStamp);
    // MillsToDateTime(timeStamp) written with `format`.
    static std::string MillsToString(int64_t timeStamp, std::string_view format);
    // A date-time written with a custom format: dd day, MM month, yyyy year, HH hour (00-23),
    // hh hour (01-12), mm minutes, ss seconds, fff milliseconds, tt AM/PM, single letters without
    // padding, MMM/MMMM and ddd/dddd English names; text in quotes or after "\" and every other
    // character are copied as they are.
    static std::string DateTimeToString(LocalDateTime time, std::string_view format);
};

}  // namespace ts
