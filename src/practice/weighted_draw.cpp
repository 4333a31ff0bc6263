#include "practice/weighted_draw.h"

#include <cmath>

namespace yubimaru {

std::size_t drawWeighted(std::span<const double> weights, RandomSource& random, std::optional<std::size_t> previous) {
    const std::size_t count = weights.size();
    // Weights that are not positive finite numbers (NaN too) count as 0.
    const auto weightOf = [&](std::size_t i) {
        const double w = weights[i];
        return i != previous && w > 0 && std::isfinite(w) ? w : 0.0;
    };
    double total = 0;
    for (std::size_t i = 0; i < count; ++i) total += weightOf(i);
    const bool uniform = !(total > 0) || !std::isfinite(total);
    const auto share = [&](std::size_t i) { return uniform ? (i != previous ? 1.0 : 0.0) : weightOf(i); };
    if (uniform) total = static_cast<double>(previous && *previous < count ? count - 1 : count);

    // Walk the weights until their shares pass the drawn point; rounding may leave the point
    // just past the last share, and then the last index with a share is taken.
    double point = random.next() * total;
    std::size_t last = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double s = share(i);
        if (s <= 0) continue;
        last = i;
        if (point < s) return i;
        point -= s;
    }
    return last;
}

}  // namespace yubimaru
