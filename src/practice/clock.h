#pragma once
// The monotonic clock the run's clocks are read from, injected so tests can script time.

namespace yubimaru {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since some fixed moment; never goes back.
    virtual double now() const = 0;
};

}  // namespace yubimaru
