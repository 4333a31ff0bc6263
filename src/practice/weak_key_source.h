#pragma once
// Where a 苦手克服 run gets its weights: whoever keeps the past presses (the program, over the
// history) answers with weakKeyWeights() or weakKanaWeights() of them. The engine asks once, as
// a weak-key run starts, and draws every question of that run from the answer; it never sees
// where the presses are kept.

#include "practice/weak_kana.h"
#include "practice/weak_keys.h"

namespace yubimaru {

class WeakKeySource {
public:
    virtual ~WeakKeySource() = default;
    // The weights for a キー weak-key run starting now.
    virtual KeyWeights currentWeights() = 0;
    // The weights of the kana for a かな or ことば weak-key run starting now.
    virtual KanaWeights currentKanaWeights() = 0;
};

}  // namespace yubimaru
