#include "common/local_time.h"

#include <chrono>
#include <cstdio>

namespace yubimaru {
namespace {

constexpr std::int64_t msPerDay = 86'400'000;

std::int64_t floorDivide(std::int64_t value, std::int64_t divisor) {
    const std::int64_t quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

std::int64_t localMs(std::int64_t unixMs, int utcOffsetMinutes) {
    return unixMs + std::int64_t{utcOffsetMinutes} * 60'000;
}

}  // namespace

std::int64_t localDay(std::int64_t unixMs, int utcOffsetMinutes) {
    return floorDivide(localMs(unixMs, utcOffsetMinutes), msPerDay);
}

LocalTime localTimeOf(std::int64_t unixMs, int utcOffsetMinutes) {
    const std::int64_t day = localDay(unixMs, utcOffsetMinutes);
    const std::int64_t inDay = localMs(unixMs, utcOffsetMinutes) - day * msPerDay;
    const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{day}}};
    LocalTime time;
    time.year = static_cast<int>(date.year());
    time.month = static_cast<int>(static_cast<unsigned>(date.month()));
    time.day = static_cast<int>(static_cast<unsigned>(date.day()));
    time.hour = static_cast<int>(inDay / 3'600'000);
    time.minute = static_cast<int>(inDay / 60'000 % 60);
    time.second = static_cast<int>(inDay / 1000 % 60);
    time.millisecond = static_cast<int>(inDay % 1000);
    return time;
}

std::string setAsideName(std::string_view prefix, const LocalTime& time, int n) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", time.year, time.month, time.day, time.hour,
                  time.minute, time.second);
    std::string name = std::string(prefix) + stamp;
    if (n > 1) {
        name += '-';
        name += std::to_string(n);
    }
    return name;
}

}  // namespace yubimaru
