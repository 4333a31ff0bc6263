#pragma once
// Where a 苦手克服 run gets its weights: whoever keeps the past presses (the program, over the
// history) answers with weakKeyWeights() of them. The engine asks once, as a weak-key run
// starts, and draws every key of that run from the answer; it never sees where the presses
// are kept.

#include "practice/weak_keys.h"

namespace yubimaru {

class WeakKeySource {
public:
    virtual ~WeakKeySource() = default;
    // The weights for a weak-key run starting now.
    virtual KeyWeights currentWeights() = 0;
};

}  // namespace yubimaru
