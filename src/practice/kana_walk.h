#pragma once
// The かな walk of 練習モード: the 五十音 in order (あ い う え お … わ を ん), then the voiced and
// half-voiced rows (が … ぽ), then the contracted sounds (きゃ … ぴょ). ゐ and ゑ, which no one
// types today, and ぢゃ ぢゅ ぢょ, which hardly any word holds, are left out.

#include <span>
#include <string_view>

namespace yubimaru {

// The walk, in hiragana, first question first.
std::span<const std::string_view> kanaWalk();

}  // namespace yubimaru
