#pragma once
// The colours of what the learner types, wherever the main window shows it: the typed character
// and the romaji typed so far in one, the rest of the spelling still to type in a lighter one.

#include "common/color.h"

namespace yubimaru {

inline constexpr Color typedColor = 0x0000FF;
inline constexpr Color romajiRestColor = 0x8080FF;

}  // namespace yubimaru
