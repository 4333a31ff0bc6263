#pragma once
// The run's clock on the system's monotonic clock: unaffected by changes to the time of day.

#include "practice/clock.h"

namespace yubimaru {

class SteadyClock final : public Clock {
public:
    double now() const override;
};

}  // namespace yubimaru
