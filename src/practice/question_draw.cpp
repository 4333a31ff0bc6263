#include "practice/question_draw.h"

#include <algorithm>
#include <cmath>

#include "practice/weighted_draw.h"

namespace yubimaru {

std::size_t chooseQuestion(PracticeMode mode, std::size_t inTurn, std::size_t count, std::span<const double> weights,
                           std::optional<std::size_t> previous, RandomSource& random) {
    if (!keepsTime(mode)) return inTurn;
    if (count < 2) return 0;
    if (drawsWeighted(mode)) return drawWeighted(weights, random, previous);
    const int last = static_cast<int>(count) - 1;
    std::size_t i;
    do {
        i = static_cast<std::size_t>(
            std::clamp(static_cast<int>(std::floor(random.next() * static_cast<double>(count))), 0, last));
    } while (i == previous);
    return i;
}

}  // namespace yubimaru
