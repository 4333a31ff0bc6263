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

int nextInList(PracticeMode mode, int number, std::size_t count, std::span<const double> weights, int current,
               RandomSource& random) {
    const auto previous = current >= 0 ? std::optional<std::size_t>(static_cast<std::size_t>(current)) : std::nullopt;
    const std::size_t inTurn = std::min(static_cast<std::size_t>(std::max(number - 1, 0)), count - 1);
    return static_cast<int>(chooseQuestion(mode, inTurn, count, weights, previous, random));
}

}  // namespace yubimaru
