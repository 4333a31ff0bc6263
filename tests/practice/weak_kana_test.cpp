// The weights of かな and ことば 苦手克服 runs: the kana's from their presses, the words' from
// their kana.
#include "practice/weak_kana.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "practice/kana_spelling.h"
#include "practice/kana_walk.h"
#include "practice/random_source.h"
#include "practice/romaji_questions.h"
#include "practice/weighted_draw.h"
#include "practice/word_list_reader.h"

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
    {"AnUntriedKanaWeighsNoMoreThanAKanaAnsweredRight",
     [] {
         auto history = flatHistory();
         history.kana.erase("ぬ");
         history.kana["ね"].clear();
         add(history, "ね", 1);
         return history;
     },
     [](const KanaWeights& w) {
         EXPECT_LE(w.at("ぬ"), w.at("な"));
         EXPECT_GE(w.at("ね"), 10 * w.at("ぬ"));
     }},
    {"NoPressesWeighEveryKanaAlike", [] { return KanaHistory{}; },
     [](const KanaWeights& w) {
         for (const auto& [kana, weight] : w) EXPECT_DOUBLE_EQ(weight, 1.0) << kana;
     }},
};

void PrintTo(const KanaCase& c, std::ostream* os) { *os << c.name; }

class WeakKanaWeights : public testing::TestWithParam<KanaCase> {};

// A quarter of the draw is spread evenly over the walk: the weights average 1 and none is below
// a quarter, so no kana is left out.
TEST_P(WeakKanaWeights, HaveTheProperty) {
    const auto weights = weakKanaWeights(GetParam().history());
    double sum = 0;
    for (const auto& [kana, weight] : weights) {
        EXPECT_GE(weight, 0.25 - 1e-12) << kana;
        sum += weight;
    }
    EXPECT_NEAR(sum / static_cast<double>(weights.size()), 1.0, 1e-9);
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
        {QuestionKind::Kana, "こ", 7},        {QuestionKind::Kana, "ぬ", 1},  // no weight: as the lightest
        {QuestionKind::Words, "がっこう", 3},  // っ has no weight and leaves the mean alone
        {QuestionKind::Words, "コーヒー", 5},  // katakana as hiragana, ー left out
        {QuestionKind::Words, "しんぶん", 3},  // a kana twice counts twice
        {QuestionKind::Words, "ーっ", 1},      // nothing weighed: as the lightest kana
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

// A sentence weighs by its whole reading, as a word of it would; what is written, and parts
// passed over, do not count.
TEST(WeakQuestionWeights, ASentenceWeighsTheMeanOfItsReadingsWeighedKana) {
    const KanaWeights weights = {{"が", 1}, {"こ", 7}, {"う", 1}, {"ひ", 3}, {"し", 2}};
    const struct {
        Sentence sentence;
        double weight;
    } cases[] = {
        {{{{"学校", "がっこう"}}}, 3},
        {{{{"「", ""}, {"学校", "がっこう"}, {"。", "。"}, {"」", ""}}}, 3},  // 。 has no weight
        {{{{"学校", "がっこう"}, {"コーヒー", "コーヒー"}}}, (1 + 7 + 1 + 7 + 3) / 5.0},
        {{{{"♪", ""}, {"、", "、"}}}, 1},  // nothing weighed: as the lightest kana
    };
    for (const auto& c : cases) {
        const auto got = weakQuestionWeights(SentenceList{c.sentence}, weights);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_DOUBLE_EQ(got[0], c.weight) << c.sentence.written();
    }
    EXPECT_EQ(weakQuestionWeights(SentenceList{{{{"犬", "いぬ"}}}, {{{"猫", "ねこ"}}}}, {}),
              (std::vector<double>{1, 1}))
        << "without weights every sentence weighs 1";
}

// A 苦手克服 run drawn after a 30-kana 実践 run: the run asked `missed` (each missed
// `missesEach` times before its hit) and 27 kana spread over the walk, each answered right at
// once; `walkedBefore` adds a flawless walk of every kana a day earlier. The next run's 30
// questions go through the real weights and the real weighted draw, seeded 200 ways.
struct DrillCase {
    std::string name;
    QuestionKind kind;
    std::vector<std::string> missed;
    int missesEach;
    bool walkedBefore;
    int atLeast;  // questions on the missed kana in each of the 200 runs
};

// The presses of one question of `kana` as the records keep them (newest first), `ageDays` old.
void addQuestion(KanaHistory& history, const std::string& kana, int misses, double ageDays) {
    // Oldest first: the misses, then a hit on each letter of the guide's spelling.
    std::vector<PastPress> question(static_cast<std::size_t>(misses),
                                    {.hit = false, .timed = true, .answerSeconds = 0.3, .ageDays = ageDays});
    const std::size_t letters = spellingsOf(kana).front().size();
    question.reserve(question.size() + letters);
    for (std::size_t i = 0; i < letters; ++i) {
        const double seconds = 0.3 + 0.05 * static_cast<double>((history.kana.size() + i) % 5);
        question.push_back({.hit = true, .timed = true, .answerSeconds = seconds, .ageDays = ageDays});
    }
    auto& presses = history.kana[kana];
    presses.insert(presses.begin(), question.rbegin(), question.rend());
}

KanaHistory drillHistory(const DrillCase& c) {
    KanaHistory history;
    if (c.walkedBefore) {
        for (const std::string_view kana : kanaWalk()) addQuestion(history, std::string(kana), 0, 1.0);
    }
    std::vector<std::string> asked = c.missed;
    for (std::size_t i = 0; asked.size() < 30; i += 3) {
        const std::string kana(kanaWalk()[i]);
        if (std::find(asked.begin(), asked.end(), kana) == asked.end()) asked.push_back(kana);
    }
    for (const std::string& kana : asked) {
        const bool miss = std::find(c.missed.begin(), c.missed.end(), kana) != c.missed.end();
        addQuestion(history, kana, miss ? c.missesEach : 0, 0.0);
    }
    return history;
}

WordList realWords() {
    std::ifstream in(YUBIMARU_DATA_DIR "/words.txt", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto words = parseWordList(bytes);
    if (!words.ok()) return {};
    return words.value();
}

// The kana of a question as the weights see them: a kana question's own, a word's characters
// (katakana as hiragana).
std::vector<std::string> kanaOf(QuestionKind kind, const Word& question) {
    return kind == QuestionKind::Words ? hiraganaCharacters(question.kana) : std::vector<std::string>{question.kana};
}

bool holdsAny(const std::vector<std::string>& kana, const std::vector<std::string>& wanted) {
    return std::any_of(kana.begin(), kana.end(), [&](const std::string& k) {
        return std::find(wanted.begin(), wanted.end(), k) != wanted.end();
    });
}

void PrintTo(const DrillCase& c, std::ostream* os) { *os << c.name; }

class WeakKanaDrill : public testing::TestWithParam<DrillCase> {};

TEST_P(WeakKanaDrill, AsksTheMissedKanaMostAndUntriedOnesNowAndThen) {
    const DrillCase& c = GetParam();
    const KanaHistory history = drillHistory(c);
    const WordList questions = romajiQuestions(c.kind, c.kind == QuestionKind::Words ? realWords() : WordList{});
    ASSERT_GT(questions.size(), 100u);
    const std::vector<double> weights = weakQuestionWeights(c.kind, questions, weakKanaWeights(history));

    std::vector<std::string> tried;
    std::vector<std::string> untried;
    for (const std::string_view kana : kanaWalk()) {
        (history.kana.contains(kana) ? tried : untried).emplace_back(kana);
    }

    int fewest = 30;
    int runsWithUntried = 0;
    for (int seed = 0; seed < 200; ++seed) {
        SeededRandom random(seed);
        std::optional<std::size_t> previous;
        int missed = 0;
        bool anyUntried = false;
        for (int q = 0; q < 30; ++q) {
            previous = drawWeighted(weights, random, previous);
            const auto kana = kanaOf(c.kind, questions[*previous]);
            if (holdsAny(kana, c.missed)) ++missed;
            anyUntried = anyUntried || holdsAny(kana, untried);
        }
        fewest = std::min(fewest, missed);
        if (anyUntried) ++runsWithUntried;
    }
    EXPECT_GE(fewest, c.atLeast) << "questions on the missed kana in the run that asked them least";
    if (!c.walkedBefore) {
        EXPECT_GE(runsWithUntried, 150) << "runs that asked an untried kana, of 200";
    }

    // No question without a tried kana outweighs one that holds a missed kana.
    double heaviestUntried = 0;
    double lightestMissed = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < questions.size(); ++i) {
        const auto kana = kanaOf(c.kind, questions[i]);
        if (!holdsAny(kana, tried)) heaviestUntried = std::max(heaviestUntried, weights[i]);
        if (holdsAny(kana, c.missed)) lightestMissed = std::min(lightestMissed, weights[i]);
    }
    EXPECT_LT(heaviestUntried, lightestMissed);
}

const DrillCase drillCases[] = {
    {"ThreeKanaMissedTwiceEach", QuestionKind::Kana, {"し", "つ", "ふ"}, 2, false, 9},
    {"OneKanaMissedOnce", QuestionKind::Kana, {"ぬ"}, 1, false, 5},
    {"ThreeKanaMissedTwiceEachAfterAFlawlessWalk", QuestionKind::Kana, {"し", "つ", "ふ"}, 2, true, 9},
    {"WordsHoldingThreeKanaMissedTwiceEach", QuestionKind::Words, {"し", "つ", "ふ"}, 2, false, 9},
    {"WordsHoldingThreeKanaMissedTwiceEachAfterAFlawlessWalk", QuestionKind::Words, {"し", "つ", "ふ"}, 2, true, 9},
};

INSTANTIATE_TEST_SUITE_P(Cases, WeakKanaDrill, testing::ValuesIn(drillCases),
                         [](const testing::TestParamInfo<DrillCase>& info) { return info.param.name; });

}  // namespace
}  // namespace yubimaru
