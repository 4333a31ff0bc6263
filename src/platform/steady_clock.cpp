#include "platform/steady_clock.h"

#include <chrono>

namespace yubimaru {

double SteadyClock::now() const {
    const auto sinceEpoch = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double>(sinceEpoch).count();
}

}  // namespace yubimaru
