#include "practice/weighted_draw.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "practice/keyboard_model.h"
#include "practice/weak_keys.h"

namespace yubimaru {
namespace {

// A key drawn over the keys' weights, never `previous` (0 for none): key k is slot k - 1, as a
// run of keys draws them.
KeyIndex drawWeightedKey(const KeyWeights& weights, RandomSource& random, KeyIndex previous) {
    const std::optional<std::size_t> previousSlot =
        isDrillKey(previous) ? std::optional<std::size_t>(static_cast<std::size_t>(previous - 1)) : std::nullopt;
    return static_cast<KeyIndex>(drawWeighted(std::span<const double>(weights.begin(), weights.end()), random,
                                              previousSlot) +
                                 1);
}

KeyWeights filled(double w) {
    KeyWeights weights;
    weights.fill(w);
    return weights;
}

KeyWeights uneven() {
    KeyWeights weights;
    for (const KeyIndex k : drillKeys) weights[k] = 1.0 + static_cast<double>((k - 1) % 5);
    weights[10] = 20;  // one weak key, drawn about a sixth of the time
    weights[20] = 2;   // and one at the floor: a tenth of it
    return weights;
}

KeyWeights with(KeyWeights weights, KeyIndex k, double w) {
    weights[k] = w;
    return weights;
}

struct DrawCase {
    std::string name;
    KeyWeights weights;
    KeyIndex previous;
    KeyWeights expected;  // the shares the draw should give, before they are scaled to add up to 1
};

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

const DrawCase drawCases[] = {
    {"EqualWeightsNoPrevious", filled(1), 0, filled(1)},
    {"EqualWeightsAsTheTimedDraw", filled(3), 7, with(filled(1), 7, 0)},
    {"UnevenWeightsAfterTheHeaviest", uneven(), 10, with(uneven(), 10, 0)},
    {"UnevenWeightsAfterAnother", uneven(), 33, with(uneven(), 33, 0)},
    {"WeightsThatAreNoNumbersCountAsZero", with(with(with(filled(1), 3, nan), 4, -1), 5, infinity), 0,
     with(with(with(filled(1), 3, 0), 4, 0), 5, 0)},
    {"NoPositiveWeightDrawsTheOthersAlike", with(filled(0), 7, 5), 7, with(filled(1), 7, 0)},
};

void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.name; }

class WeightedDraw : public testing::TestWithParam<DrawCase> {};

// Each key's share of 200 000 draws lies within 5 standard deviations of a binomial count
// around its expected share: at most 0.0041 off (the heaviest key, 16 % of the draws); a key that
// must never come (the previous one) never comes.
TEST_P(WeightedDraw, SharesFollowTheWeights) {
    constexpr int draws = 200'000;
    const auto& c = GetParam();
    SeededRandom random(20261213.0);
    PerKey<int> counts;
    for (int i = 0; i < draws; ++i) {
        const KeyIndex k = drawWeightedKey(c.weights, random, c.previous);
        ASSERT_TRUE(k >= 1 && k <= keyCount) << k;
        ++counts[k];
    }
    const double total = std::accumulate(c.expected.begin(), c.expected.end(), 0.0);
    for (const KeyIndex k : drillKeys) {
        const double p = c.expected[k] / total;
        const double share = static_cast<double>(counts[k]) / draws;
        EXPECT_NEAR(share, p, 5 * std::sqrt(p * (1 - p) / draws)) << charOfKey(k);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WeightedDraw, testing::ValuesIn(drawCases),
                         [](const testing::TestParamInfo<DrawCase>& info) { return info.param.name; });

// A random source that always gives the same value, and counts how often it was asked.
class FixedRandom : public RandomSource {
public:
    explicit FixedRandom(double value) : value_(value) {}
    double next() override {
        ++calls;
        return value_;
    }
    int calls = 0;

private:
    double value_;
};

TEST(WeightedDrawEnds, TheRangesEndsDrawTheFirstAndLastKeyButNeverThePrevious) {
    const double top = std::nextafter(1.0, 0.0);
    const struct {
        double value;
        KeyIndex previous;
        KeyIndex drawn;
    } cases[] = {{0.0, 0, 1}, {0.0, 1, 2}, {top, 0, keyCount}, {top, keyCount, keyCount - 1}};
    for (const auto& c : cases) {
        FixedRandom random(c.value);
        EXPECT_EQ(drawWeightedKey(uneven(), random, c.previous), c.drawn) << c.value << " after " << c.previous;
        EXPECT_EQ(random.calls, 1);
    }
}

// The draw over any list of weights (kana, words): a list of one has nothing else to give.
TEST(WeightedDrawEnds, AShortListGivesWhatItHasAndNeverThePreviousWhenItCan) {
    const std::vector<double> one = {2.0};
    const std::vector<double> two = {0.0, 0.0};
    const struct {
        const std::vector<double>* weights;
        std::optional<std::size_t> previous;
        std::size_t drawn;
    } cases[] = {{&one, std::nullopt, 0}, {&one, 0, 0}, {&two, 0, 1}, {&two, 1, 0}, {&two, std::nullopt, 1}};
    for (const auto& c : cases) {
        FixedRandom random(0.75);
        EXPECT_EQ(drawWeighted(*c.weights, random, c.previous), c.drawn)
            << c.weights->size() << " after " << c.previous.value_or(99);
        EXPECT_EQ(random.calls, 1);
    }
}

}  // namespace
}  // namespace yubimaru
