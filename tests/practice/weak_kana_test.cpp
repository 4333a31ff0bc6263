// The weights of かな and ことば 苦手克服 runs: the kana's from their presses, the words' from
// their kana.
#include "practice/weak_kana.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "practice/kana_walk.h"

namespace yubimaru {
namespace {

// Ten questions of `kana` answered in a second each, with `missesEach` misses before each hit.
void add(KanaHistory& history, const std::string& kana, int missesEach = 0, double seconds = 1.0) {
    auto& presses = history.kana[kana];
    for (int q = 0; q < 10; ++q) {
        presses.push_back({.hit = true, .timed = true, .answerSeconds = seconds, .ageDays = 0});
        for (int m = 0; m < missesEach; ++m) presses.push_back({.hit = false, .timed = true, .answerSeconds = 0.4});
    }
}

// Every kana of the walk answered alike.
KanaHistory flatHistory() {
    KanaHistory history;
    for (const std::string_view kana : kanaWalk()) add(history, std::string(kana));
    return history;
}

double heaviest(const KanaWeights& weights) {
    double w = 0;
    for (const auto& [kana, weight] : weights) w = std::max(w, weight);
    return w;
}

struct KanaCase {
    std::string name;
    std::function<KanaHistory()> history;
    std::function<void(const KanaWeights&)> check;
};

const KanaCase kanaCases[] = {
    {"EveryKanaOfTheWalkAloneIsWeighed",
     [] {
         auto history = flatHistory();
         add(history, "っ", 3);  // a word's っ: never asked alone
         return history;
     },
     [](const KanaWeights& w) {
         EXPECT_EQ(w.size(), kanaWalk().size());
         EXPECT_FALSE(w.contains("っ"));
         EXPECT_DOUBLE_EQ(w.at("あ"), w.at("きゃ"));
     }},
    {"AKanaMissedOnHalfItsPressesWeighsThreeTimesAsMuch",
     [] {
         auto history = flatHistory();
         history.kana["し"].clear();
         add(history, "し", 1);
         return history;
     },
     [](const KanaWeights& w) { EXPECT_GE(w.at("し"), 3 * w.at("す")); }},
    {"ASlowContractedSoundWeighsMore",
     [] {
         auto history = flatHistory();
         history.kana["しゃ"].clear();
         add(history, "しゃ", 0, 2.0);
         return history;
     },
     [](const KanaWeights& w) { EXPECT_GE(w.at("しゃ"), 2 * w.at("し")); }},
    {"AnUntriedKanaWeighsAsTheHeaviest",
     [] {
         auto history = flatHistory();
         history.kana.erase("ぬ");
         history.kana["ね"].clear();
         add(history, "ね", 1);
         return history;
     },
     [](const KanaWeights& w) {
         EXPECT_DOUBLE_EQ(w.at("ぬ"), w.at("ね"));
         EXPECT_DOUBLE_EQ(w.at("ぬ"), heaviest(w));
     }},
    {"NoPressesWeighEveryKanaAlike", [] { return KanaHistory{}; },
     [](const KanaWeights& w) {
         for (const auto& [kana, weight] : w) EXPECT_DOUBLE_EQ(weight, 1.0) << kana;
     }},
};

void PrintTo(const KanaCase& c, std::ostream* os) { *os << c.name; }

class WeakKanaWeights : public testing::TestWithParam<KanaCase> {};

TEST_P(WeakKanaWeights, HaveTheProperty) {
    const auto weights = weakKanaWeights(GetParam().history());
    for (const auto& [kana, weight] : weights) EXPECT_GE(weight, heaviest(weights) / 10) << kana;
    GetParam().check(weights);
}

INSTANTIATE_TEST_SUITE_P(Cases, WeakKanaWeights, testing::ValuesIn(kanaCases),
                         [](const testing::TestParamInfo<KanaCase>& info) { return info.param.name; });

TEST(WeakQuestionWeights, AKanaWeighsItsOwnAndAWordTheMeanOfItsWeighedKana) {
    const KanaWeights weights = {{"が", 1}, {"こ", 7}, {"う", 1}, {"ひ", 3}, {"し", 2}, {"ん", 4}, {"ぶ", 2}};
    const struct {
        QuestionKind kind;
        const char* question;
        double weight;
    } cases[] = {
        {QuestionKind::Kana, "こ", 7},        {QuestionKind::Kana, "ぬ", 7},  // no weight: as the heaviest
        {QuestionKind::Words, "がっこう", 3},  // っ has no weight and leaves the mean alone
        {QuestionKind::Words, "コーヒー", 5},  // katakana as hiragana, ー left out
        {QuestionKind::Words, "しんぶん", 3},  // a kana twice counts twice
        {QuestionKind::Words, "ーっ", 7},      // nothing weighed: as the heaviest kana
    };
    for (const auto& c : cases) {
        const auto got = weakQuestionWeights(c.kind, {Word{c.question, {}}}, weights);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_DOUBLE_EQ(got[0], c.weight) << c.question;
    }
    EXPECT_EQ(weakQuestionWeights(QuestionKind::Words, {{"いぬ", "犬"}, {"ねこ", "猫"}}, {}),
              (std::vector<double>{1, 1}))
        << "without weights every question weighs 1";
}

}  // namespace
}  // namespace yubimaru
