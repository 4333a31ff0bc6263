#include "practice/random_source.h"

#include <bit>
#include <chrono>
#include <cstdint>
#include <ctime>

namespace yubimaru {

SeededRandom::SeededRandom(double seed) {
    // Spread every bit of the seed over the engine's state.
    const auto bits = std::bit_cast<std::uint64_t>(seed);
    std::seed_seq sequence{static_cast<std::uint32_t>(bits), static_cast<std::uint32_t>(bits >> 32)};
    engine_.seed(sequence);
}

double SeededRandom::next() {
    double r = uniform_(engine_);
    // uniform_real_distribution may round up to its upper bound; the caller relies on [0, 1).
    return r < 1.0 ? r : 0.0;
}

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

}  // namespace yubimaru
