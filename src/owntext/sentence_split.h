#pragma once
// A learner's text cut into the sentences that are asked one at a time: at 。, ！ and ？ (with
// the closing brackets that follow them) and at every line end. A sentence longer than
// longestSentence characters is cut after its last 、 that keeps the piece within the limit, or
// at the limit where there is none, so a line of any length becomes pieces a window can show.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace yubimaru {

inline constexpr std::size_t longestSentence = 60;  // characters as written

// The sentences of `text` (valid UTF-8) in order, without the spaces and tabs around them;
// control characters inside become spaces. Empty lines give none.
std::vector<std::string> splitSentences(std::string_view text);

}  // namespace yubimaru
