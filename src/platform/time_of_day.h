#pragma once
// The local time of day, read from the system clock and time zone.

#include <cstdint>

#include "common/local_time.h"
#include "common/wall_time.h"

namespace yubimaru {

// The local time now, to the second.
LocalTime localTimeNow();

// The start-up seed of the drill's generator: the local time of day as a fraction of a day,
// divided by 4.
double timeOfDaySeed();

// The wall clock now, with the local time zone's offset at this moment.
WallTime wallTimeNow();

}  // namespace yubimaru
