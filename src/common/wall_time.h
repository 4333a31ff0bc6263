#pragma once
// A moment as the history keeps it: Unix time in milliseconds and the local offset from UTC
// then, in minutes (east positive). The platform reads it from the system clock.

#include <cstdint>

namespace yubimaru {

struct WallTime {
    std::int64_t unixMs = 0;
    int utcOffsetMinutes = 0;
};

}  // namespace yubimaru
