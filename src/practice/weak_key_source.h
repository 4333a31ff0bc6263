#pragma once
// Where a 苦手克服 run gets its weights: whatever keeps the learner's past presses answers with
// weakKeyWeights() or weakKanaWeights() of them. The run asks once, as it starts, and draws
// every question from the answer; it never sees where the presses are kept.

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
