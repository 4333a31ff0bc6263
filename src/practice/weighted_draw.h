#pragma once
// The 苦手克服 drill's choice of the next question: a draw in proportion to the weights of the
// keys (weak_keys.h) or of the kana or words (weak_kana.h), never the one just asked, as the
// timed drill's uniform draw. It costs one value of the random source and one pass over the
// weights, so the engine calls it per question.

#include <cstddef>
#include <optional>
#include <span>

#include "practice/random_source.h"

namespace yubimaru {

// An index into `weights` drawn with a chance in proportion to its weight, never `previous`,
// so no question comes twice in a row. Weights that are not positive finite numbers count as
// 0; when no other index has a positive weight, every other index is equally likely. With no
// other index at all, 0. Uses one value of `random`.
std::size_t drawWeighted(std::span<const double> weights, RandomSource& random, std::optional<std::size_t> previous);

}  // namespace yubimaru
