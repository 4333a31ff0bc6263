#pragma once
// Moments as the history keeps them (Unix milliseconds with the local offset from UTC in
// minutes, both handed in by the caller) turned into local calendar days and clock times.
// No time zone is looked up: the offset given is the one used. Also the one way files set aside
// are named after a moment.

#include <cstdint>
#include <string>
#include <string_view>

namespace yubimaru {

enum class HistoryPeriod;  // records/history_overview.h

struct LocalTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// Days since 1970-01-01 of the local date of the moment.
std::int64_t localDay(std::int64_t unixMs, int utcOffsetMinutes);

// The local date and time of the moment.
LocalTime localTimeOf(std::int64_t unixMs, int utcOffsetMinutes);

// `prefix` followed by "YYYYMMDD-HHMMSS" for the first file set aside in a second, and by
// "YYYYMMDD-HHMMSS-n" for the nth (n from 2): digits only, so the names sort by time.
std::string setAsideName(std::string_view prefix, const LocalTime& time, int n = 1);

// The first local day of `period` as seen at `nowMs`: today's, 6 or 29 days before it, or
// the lowest day there is for All.
std::int64_t periodFirstDay(HistoryPeriod period, std::int64_t nowMs, int utcOffsetMinutes);

// Where a period begins: its first local day and the moment that day began under the offset of
// now. A run belongs to the period when it began at or after that moment, whatever the offset
// it was made under. For All, both are the lowest there are.
struct PeriodStart {
    std::int64_t day = 0;
    std::int64_t ms = 0;
};
PeriodStart periodStart(HistoryPeriod period, std::int64_t nowMs, int utcOffsetMinutes);

// Days a run's local start day can lie before or after the local day of its moment under
// another offset (offsets run from UTC-12:00 to UTC+14:00).
inline constexpr std::int64_t offsetDrift = 2;

}  // namespace yubimaru
