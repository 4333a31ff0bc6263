#include "practice/weak_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>

namespace yubimaru {
namespace {

KeyIndex slot(char c) { return keyOfChar(std::string(1, c)); }

double weightOf(const KeyWeights& weights, char c) { return weights[slot(c)]; }

double heaviest(const KeyWeights& weights) { return *std::max_element(weights.begin(), weights.end()); }

// How many keys weigh more than key c.
std::ptrdiff_t heavierThan(const KeyWeights& weights, char c) {
    return std::count_if(weights.begin(), weights.end(), [&](double w) { return w > weightOf(weights, c); });
}

struct Answers {
    int questions = 10;
    double seconds = 1.0;
    double ageDays = 0;
    int missesEach = 0;  // misses before each hit
    bool timed = true;   // false: a sequential run, which keeps no time
};

// Adds answered questions to key c, older than the presses it already has (the lists run
// newest first): each question its hit, then the misses that came before it.
void add(KeyHistory& history, char c, const Answers& a) {
    auto& presses = history.keys[slot(c)];
    for (int q = 0; q < a.questions; ++q) {
        presses.push_back({.hit = true, .timed = a.timed, .answerSeconds = a.seconds, .ageDays = a.ageDays});
        for (int m = 0; m < a.missesEach; ++m)
            presses.push_back({.hit = false, .timed = a.timed, .answerSeconds = 0.4, .ageDays = a.ageDays});
    }
}

// Every key answered right ten times in the same time: nothing to tell the keys apart.
KeyHistory flatHistory() {
    KeyHistory history;
    for (const char c : keyChars) add(history, c, {});
    return history;
}

// Every key with some ordinary weakness over the last week: a few misses, times around a second.
KeyHistory ordinaryHistory() {
    KeyHistory history;
    for (std::size_t k = 0; k < keyChars.size(); ++k) {
        for (int q = 0; q < 20; ++q) {
            const bool missed = (q + k) % 7 == 0;
            add(history, keyChars[k],
                {.questions = 1,
                 .seconds = 0.9 + 0.05 * static_cast<double>(k % 7),
                 .ageDays = q * 0.3,
                 .missesEach = missed ? 1 : 0});
        }
    }
    return history;
}

struct WeightCase {
    std::string name;
    std::function<KeyHistory()> history;
    std::function<void(const KeyHistory&, const KeyWeights&)> check;
};

const WeightCase weightCases[] = {
    {"NeverPressedKeyWeighsAsTheHeaviest",
     [] {
         auto history = ordinaryHistory();
         history.keys[slot('Q')].clear();
         return history;
     },
     [](const KeyHistory& history, const KeyWeights& w) {
         auto pressed = w;
         pressed[slot('Q')] = 0;
         EXPECT_DOUBLE_EQ(weightOf(w, 'Q'), heaviest(pressed));
         EXPECT_GT(heaviest(pressed), 1.2 * weightOf(w, 'A')) << "the pressed keys differ";
         EXPECT_FALSE(history.keys[slot('A')].empty());
     }},
    {"HitOnHalfOfTenPressesDrawnThreeTimesAsOften",
     [] {
         auto history = flatHistory();
         history.keys[slot('H')].clear();
         add(history, 'H', {.questions = 5, .missesEach = 1});  // 10 presses, 5 hits, same times
         return history;
     },
     [](const KeyHistory&, const KeyWeights& w) { EXPECT_GE(weightOf(w, 'H'), 3 * weightOf(w, 'J')); }},
    {"TwiceTheMedianTimeDrawnTwiceAsOften",
     [] {
         auto history = flatHistory();
         history.keys[slot('S')].clear();
         add(history, 'S', {.seconds = 2.0});  // the median is 1.0
         return history;
     },
     [](const KeyHistory&, const KeyWeights& w) { EXPECT_GE(weightOf(w, 'S'), 2 * weightOf(w, 'D')); }},
    {"EveryKeyAtLeastATenthOfTheHeaviest",
     [] {
         auto history = flatHistory();
         for (const char c : std::string("AZ")) {
             history.keys[slot(c)].clear();
             add(history, c, {.questions = 15, .seconds = 4.0, .missesEach = 3});
         }
         return history;
     },
     [](const KeyHistory&, const KeyWeights& w) {
         // The floor holds the strong keys up: without it they would weigh less than a tenth.
         EXPECT_DOUBLE_EQ(weightOf(w, 'F'), heaviest(w) / 10);
         EXPECT_DOUBLE_EQ(weightOf(w, 'A'), heaviest(w));
     }},
    {"RecentRightAndFastAnswersOutweighAMonthOldWeakness",
     [] {
         auto history = ordinaryHistory();
         history.keys[slot('X')].clear();
         add(history, 'X', {.questions = 20, .seconds = 0.8, .ageDays = 0});
         add(history, 'X', {.questions = 20, .seconds = 3.0, .ageDays = 30, .missesEach = 1});
         return history;
     },
     [](const KeyHistory& history, const KeyWeights& w) {
         EXPECT_GE(heavierThan(w, 'X'), 5);
         // The month-old presses alone make it the heaviest key.
         auto before = history;
         auto& presses = before.keys[slot('X')];
         presses.erase(presses.begin(), presses.begin() + 20);
         EXPECT_EQ(heavierThan(weakKeyWeights(before), 'X'), 0);
     }},
    {"EmptyHistoryWeighsEveryKeyAlike", [] { return KeyHistory{}; },
     [](const KeyHistory&, const KeyWeights& w) {
         for (const double weight : w) EXPECT_DOUBLE_EQ(weight, 1.0);
     }},
    {"ThisStartsPressesAloneDecide",
     [] {
         KeyHistory history;  // no history file: this start's runs only, all of age 0
         add(history, 'K', {.questions = 6, .seconds = 1.0, .missesEach = 1});
         add(history, 'L', {.questions = 6, .seconds = 1.0});
         add(history, 'M', {.questions = 6, .seconds = 2.0});
         add(history, 'N', {.questions = 6, .seconds = 1.0});
         return history;
     },
     [](const KeyHistory&, const KeyWeights& w) {
         EXPECT_GT(weightOf(w, 'K'), 3 * weightOf(w, 'L'));
         EXPECT_GT(weightOf(w, 'M'), 2 * weightOf(w, 'L'));
         EXPECT_DOUBLE_EQ(weightOf(w, 'L'), weightOf(w, 'N'));
         EXPECT_DOUBLE_EQ(weightOf(w, 'A'), heaviest(w));  // not pressed yet
     }},
    {"WithinOneStartLaterPressesCountMore",
     [] {
         auto history = flatHistory();  // every press of age 0
         for (const char c : std::string("RU")) history.keys[slot(c)].clear();
         add(history, 'R', {.questions = 20});
         add(history, 'R', {.questions = 10, .missesEach = 2});
         add(history, 'U', {.questions = 10, .missesEach = 2});
         add(history, 'U', {.questions = 20});
         return history;
     },
     [](const KeyHistory&, const KeyWeights& w) { EXPECT_GE(weightOf(w, 'U'), 2 * weightOf(w, 'R')); }},
    {"SequentialPressesCountForAccuracyButNotTime",
     [] {
         auto history = flatHistory();
         history.keys[slot('P')].clear();
         add(history, 'P', {.seconds = 5.0, .missesEach = 1, .timed = false});
         history.keys[slot('O')].clear();
         add(history, 'O', {.seconds = 5.0, .timed = false});
         return history;
     },
     [](const KeyHistory&, const KeyWeights& w) {
         EXPECT_GE(weightOf(w, 'P'), 3 * weightOf(w, 'I'));
         EXPECT_DOUBLE_EQ(weightOf(w, 'O'), weightOf(w, 'I'));
     }},
};

void PrintTo(const WeightCase& c, std::ostream* os) { *os << c.name; }

class WeakKeyWeights : public testing::TestWithParam<WeightCase> {};

TEST_P(WeakKeyWeights, HaveTheProperty) {
    const auto history = GetParam().history();
    const auto weights = weakKeyWeights(history);
    for (const double w : weights) {
        ASSERT_TRUE(std::isfinite(w));
        EXPECT_GE(w, heaviest(weights) / 10);
    }
    GetParam().check(history, weights);
}

INSTANTIATE_TEST_SUITE_P(Cases, WeakKeyWeights, testing::ValuesIn(weightCases),
                         [](const testing::TestParamInfo<WeightCase>& info) { return info.param.name; });

}  // namespace
}  // namespace yubimaru
