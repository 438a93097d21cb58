/*
 * Turns Unix time into local calendar fields and back, and writes date-times with custom patterns.
 * A reading of the replaceable clock enters through Now and is cut down to milliseconds, then
 * seconds. The day functions split those seconds with LocalFields, change the fields and let
 * FromLocalFields join them again under the zone's rules. Stored time stamps go through
 * MillsToDateTime into DateTimeToString instead. The shared state is the clock slot and the C
 * library's zone setting, which tzset refreshes before fields are worked out.
 */
#include "core/DateTimeUtils.h"

#include <ctime>

namespace ts {
namespace {

using namespace std::chrono;

// A static inside a function is built on first use, so the slot exists even if another file's
// static initialiser asks for the time.
DateTimeUtils::Clock& ClockSlot() {
    static DateTimeUtils::Clock clock;
    return clock;
}

// Local calendar fields of a Unix second; UTC when the C library cannot convert it.
std::tm LocalFields(int64_t unixSeconds) {
    // localtime_r is not required to read TZ again by itself, so without this call a zone changed
    // at run time could go unnoticed.
    tzset();  // pick up a changed time zone
    const auto t = static_cast<std::time_t>(unixSeconds);
    std::tm fields{};
    if (!localtime_r(&t, &fields)) gmtime_r(&t, &fields);
    return fields;
}

// Unix seconds of local calendar fields (normalised, so a day of 32 rolls into the next month).
int64_t FromLocalFields(std::tm fields) {
    // Fields that come from LocalFields carry the daylight-saving flag of their own moment. Once
    // days are added that flag may be out of date and would shift the result by an hour.
    fields.tm_isdst = -1;  // let the zone's rules decide
    return static_cast<int64_t>(std::mktime(&fields));
}

// Rounds towards minus infinity, where plain division rounds towards zero: -1 / 1000 gives 0 with
// remainder -1, the signs differ, so the result is -1. b must not be zero.
int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// The sign does not count towards width, so -5 at width 3 becomes -005. Numbers longer than width
// are written in full.
void AppendNumber(std::string& out, long long value, int width) {
    const bool negative = value < 0;
    auto digits = std::to_string(negative ? -value : value);
    if (negative) out.push_back('-');
    if (static_cast<int>(digits.size()) < width) out.append(width - digits.size(), '0');
    out.append(digits);
}

constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
// Sunday comes first because weekday::c_encoding() numbers it 0.
constexpr const char* kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};

}  // namespace

void DateTimeUtils::SetClock(Clock clock) {
    ClockSlot() = std::move(clock);
}

system_clock::time_point DateTimeUtils::Now() {
    const Clock& clock = ClockSlot();
    // Calling an empty std::function throws, so the slot is tested first.
    return clock ? clock() : system_clock::now();
}

int64_t DateTimeUtils::GetTimeNow13() {
    return duration_cast<milliseconds>(Now().time_since_epoch()).count();
}

int64_t DateTimeUtils::GetTimeNow10() {
    return FloorDiv(GetTimeNow13(), 1000);
}

int64_t DateTimeUtils::GetDateNow() {
    return GetDateMillsWithAddDays(0);
}

int64_t DateTimeUtils::ConvertDateTimep(LocalDateTime time) {
    // floor, not a cast, keeps time - day from going negative for dates before 1970.
    const auto day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss clock{floor<seconds>(time - day)};
    std::tm fields{};
    // std::tm counts years from 1900 and months from 0.
    fields.tm_year = static_cast<int>(date.year()) - 1900;
    fields.tm_mon = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
    fields.tm_mday = static_cast<int>(static_cast<unsigned>(date.day()));
    fields.tm_hour = static_cast<int>(clock.hours().count());
    fields.tm_min = static_cast<int>(clock.minutes().count());
    fields.tm_sec = static_cast<int>(clock.seconds().count());
    tzset();
    return FromLocalFields(fields);
}

int64_t DateTimeUtils::GetMillsWithAddDays(int AddDays) {
    std::tm fields = LocalFields(GetTimeNow10());
    // mktime carries the excess: 30 January plus 3 is day 33, which becomes 2 February. Adding 3 ×
    // 86400 seconds instead would move the wall-clock time across a daylight-saving change.
    fields.tm_mday += AddDays;
    return FromLocalFields(fields);
}

int64_t DateTimeUtils::GetDateMillsWithAddDays(int AddDays) {
    std::tm fields = LocalFields(GetTimeNow10());
    fields.tm_mday += AddDays;
    // Cleared before the conversion, so that midnight gets the UTC offset of the target day and
    // not the one in force now.
    fields.tm_hour = fields.tm_min = fields.tm_sec = 0;
    return FromLocalFields(fields);
}

LocalDateTime DateTimeUtils::MillsToDateTime(int64_t timeStamp) {
    const int64_t unixSeconds = FloorDiv(timeStamp, 1000);
    const std::tm fields = LocalFields(unixSeconds);
    const year_month_day date{year{fields.tm_year + 1900}, month{static_cast<unsigned>(fields.tm_mon + 1)},
                              day{static_cast<unsigned>(fields.tm_mday)}};
    // Puts back the milliseconds that whole seconds cannot hold. Since FloorDiv rounded down they
    // lie in 0..999: for -1 the second is -1 and the rest is -1 + 1000 = 999.
    return local_days{date} + hours{fields.tm_hour} + minutes{fields.tm_min} + seconds{fields.tm_sec} +
           milliseconds{timeStamp - unixSeconds * 1000};
}

std::string DateTimeUtils::MillsToString(int64_t timeStamp, std::string_view format) {
    return DateTimeToString(MillsToDateTime(timeStamp), format);
}

// Walks the pattern by runs of one repeated character: the letter picks the field, the run length
// its form. Quotes and backslashes advance i themselves and continue, so the run length is not
// added on top.
std::string DateTimeUtils::DateTimeToString(LocalDateTime time, std::string_view format) {
    const auto dayPoint = floor<days>(time);
    const year_month_day date{dayPoint};
    const hh_mm_ss clock{time - dayPoint};
    const int yearValue = static_cast<int>(date.year());
    const auto monthValue = static_cast<unsigned>(date.month());
    const auto dayValue = static_cast<unsigned>(date.day());
    const auto hour = static_cast<int>(clock.hours().count());
    const auto millis = static_cast<int>(clock.subseconds().count());

    std::string out;
    out.reserve(format.size() + 8);
    for (size_t i = 0; i < format.size();) {
        const char c = format[i];
        size_t run = 1;
        while (i + run < format.size() && format[i + run] == c) ++run;
        switch (c) {
            case 'd':
                if (run <= 2) {
                    AppendNumber(out, dayValue, static_cast<int>(run));
                } else {
                    const std::string name = kDayNames[weekday{dayPoint}.c_encoding()];
                    out.append(run == 3 ? name.substr(0, 3) : name);
                }
                break;
            case 'M':
                if (run <= 2) {
                    AppendNumber(out, monthValue, static_cast<int>(run));
                } else {
                    const std::string name = kMonthNames[monthValue - 1];
                    out.append(run == 3 ? name.substr(0, 3) : name);
                }
                break;
            case 'y':
                if (run <= 2) {
                    // The second % 100 keeps years before 0 positive: -1 gives -1 + 100 = 99.
                    AppendNumber(out, ((yearValue % 100) + 100) % 100, static_cast<int>(run));
                } else {
                    AppendNumber(out, yearValue, static_cast<int>(run));
                }
                break;
            case 'H':
                // Longer runs still write two digits, and the whole run is used up.
                AppendNumber(out, hour, static_cast<int>(std::min<size_t>(run, 2)));
                break;
            case 'h':
                // Maps 0 to 12, 12 to 12 and 13 to 1: (13 + 11) % 12 + 1 = 1.
                AppendNumber(out, (hour + 11) % 12 + 1, static_cast<int>(std::min<size_t>(run, 2)));
                break;
            case 'm':
                AppendNumber(out, clock.minutes().count(), static_cast<int>(std::min<size_t>(run, 2)));
                break;
            case 's':
                AppendNumber(out, clock.seconds().count(), static_cast<int>(std::min<size_t>(run, 2)));
                break;
            case 'f':
            case 'F': {
                // Fraction digits of the second; F drops trailing zeros (and the lot when zero).
                std::string digits;
                AppendNumber(digits, millis, 3);
                // Cuts or pads the three digits: 57 ms is 057, so ff gives 05 and fffff gives
                // 05700. Seven digits are the most written.
                digits.resize(std::min<size_t>(run, 7), '0');
                if (c == 'F') {
                    while (!digits.empty() && digits.back() == '0') digits.pop_back();
                }
                out.append(digits);
                break;
            }
            case 't':
                out.append(run == 1 ? (hour < 12 ? "A" : "P") : (hour < 12 ? "AM" : "PM"));
                break;
            case '\'':
            case '"': {
                const size_t close = format.find(c, i + 1);
                // A quote that is not closed runs to the end of the pattern.
                const size_t end = close == std::string_view::npos ? format.size() : close;
                out.append(format.substr(i + 1, end - i - 1));
                i = close == std::string_view::npos ? end : end + 1;
                continue;
            }
            case '\\':
                // A backslash at the very end writes nothing; i then passes the size and the loop
                // stops.
                if (i + 1 < format.size()) out.push_back(format[i + 1]);
                i += 2;
                continue;
            default:
                out.append(run, c);
                break;
        }
        i += run;
    }
    return out;
}

}  // namespace ts
