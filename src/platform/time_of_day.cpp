#include "platform/time_of_day.h"

#include <chrono>
#include <ctime>

namespace yubimaru {
namespace {

// The system clock read once, with the local calendar time and offset of that moment.
struct ClockReading {
    std::chrono::system_clock::time_point now;
    std::time_t seconds = 0;
    std::tm local{};
};

ClockReading readClock() {
    ClockReading reading;
    reading.now = std::chrono::system_clock::now();
    reading.seconds = std::chrono::system_clock::to_time_t(reading.now);
    localtime_r(&reading.seconds, &reading.local);
    return reading;
}

}  // namespace

LocalTime localTimeNow() {
    const std::tm local = readClock().local;
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

double timeOfDaySeed() {
    using namespace std::chrono;
    const ClockReading clock = readClock();
    const double fraction =
        (duration<double>(clock.now.time_since_epoch()).count() - static_cast<double>(clock.seconds));
    const double secondOfDay = clock.local.tm_hour * 3600.0 + clock.local.tm_min * 60.0 + clock.local.tm_sec + fraction;
    return secondOfDay / 86400.0 / 4.0;
}

WallTime wallTimeNow() {
    using namespace std::chrono;
    const ClockReading clock = readClock();
    return {duration_cast<milliseconds>(clock.now.time_since_epoch()).count(),
            static_cast<int>(clock.local.tm_gmtoff / 60)};
}

}  // namespace yubimaru
