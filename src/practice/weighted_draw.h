#pragma once
// The 苦手克服 drill's choice of the next key: a draw in proportion to the keys' weights
// (weak_keys.h), never the key just asked, as the timed drill's uniform draw. It costs one value
// of the random source and one pass over the 39 weights, so the engine calls it per question.

#include "practice/keyboard_model.h"
#include "practice/random_source.h"
#include "practice/weak_keys.h"

namespace yubimaru {

// A key drawn with a chance in proportion to its weight, never `previous` (0 for none), so no
// key comes twice in a row. Weights that are not positive finite numbers count as 0; when no other key
// has a positive weight, every other key is equally likely. Uses one value of `random`.
KeyIndex drawWeightedKey(const KeyWeights& weights, RandomSource& random, KeyIndex previous);

}  // namespace yubimaru
