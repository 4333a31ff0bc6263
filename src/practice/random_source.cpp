#include "practice/random_source.h"

#include <bit>
#include <cstdint>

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

}  // namespace yubimaru
