#include "practice/weighted_draw.h"

#include <cmath>

namespace yubimaru {

KeyIndex drawWeightedKey(const KeyWeights& weights, RandomSource& random, KeyIndex previous) {
    // Weights that are not positive finite numbers (NaN too) count as 0.
    const auto weightOf = [&](KeyIndex k) {
        const double w = weights[k];
        return k != previous && w > 0 && std::isfinite(w) ? w : 0.0;
    };
    double total = 0;
    for (const KeyIndex k : drillKeys) total += weightOf(k);
    const bool uniform = !(total > 0) || !std::isfinite(total);
    const auto share = [&](KeyIndex k) { return uniform ? (k != previous ? 1.0 : 0.0) : weightOf(k); };
    if (uniform) total = isDrillKey(previous) ? keyCount - 1 : keyCount;

    // Walk the keys until their shares pass the drawn point; rounding may leave the point just
    // past the last share, and then the last key with a share is taken.
    double point = random.next() * total;
    KeyIndex last = 0;
    for (const KeyIndex k : drillKeys) {
        const double s = share(k);
        if (s <= 0) continue;
        last = k;
        if (point < s) return k;
        point -= s;
    }
    return last;
}

}  // namespace yubimaru
