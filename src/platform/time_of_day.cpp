#include "platform/time_of_day.h"

#include <chrono>
#include <ctime>

namespace yubimaru {

double timeOfDaySeed() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const double fraction = (duration<double>(now.time_since_epoch()).count() - static_cast<double>(seconds));
    const double secondOfDay = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
    return secondOfDay / 86400.0 / 4.0;
}

WallTime wallTimeNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    return {duration_cast<milliseconds>(now.time_since_epoch()).count(), static_cast<int>(local.tm_gmtoff / 60)};
}

}  // namespace yubimaru
