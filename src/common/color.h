#pragma once
// Colours as the windows are designed in them: 0xRRGGBB.

#include <cstdint>

namespace yubimaru {

using Color = std::uint32_t;

inline constexpr Color black = 0x000000;

}  // namespace yubimaru
