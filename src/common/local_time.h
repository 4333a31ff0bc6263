#pragma once
// Moments as the history keeps them (Unix milliseconds with the local offset from UTC in
// minutes, both handed in by the caller) turned into local calendar days and clock times, and
// the one way a local time is written as text. No time zone is looked up: the offset given is
// the one used.

#include <cstdint>
#include <string>
#include <string_view>

namespace yubimaru {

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

// The local time as `pattern` spells it: a run of Y, M, D, h, m, s or f stands for the year,
// month, day, hour, minute, second or millisecond with at least as many digits as the run is
// long, zeros in front; any other character stands for itself. "YYYY-MM-DD hh:mm:ss.fff" gives
// "2026-12-13 21:05:09.042", "M/D" gives "12/13".
void appendLocalTime(std::string& out, const LocalTime& time, std::string_view pattern);
std::string localTimeText(const LocalTime& time, std::string_view pattern);

// `prefix` followed by "YYYYMMDD-HHMMSS" for the first file set aside in a second, and by
// "YYYYMMDD-HHMMSS-n" for the nth (n from 2): digits only, so the names sort by time.
std::string setAsideName(std::string_view prefix, const LocalTime& time, int n = 1);

}  // namespace yubimaru
