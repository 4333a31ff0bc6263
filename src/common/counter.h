#pragma once
// The program's counters are 16-bit, as "Key.conf" and the statistics keep them.

#include <cstdint>

namespace yubimaru {

// A 16-bit counter step that stops at the largest value instead of wrapping round.
constexpr std::int16_t saturatingIncrement(std::int16_t value) {
    return value == INT16_MAX ? value : static_cast<std::int16_t>(value + 1);
}

}  // namespace yubimaru
