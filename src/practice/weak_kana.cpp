#include "practice/weak_kana.h"

#include <algorithm>
#include <span>
#include <string_view>

#include "practice/kana_spelling.h"
#include "practice/kana_walk.h"
#include "practice/weak_keys.h"

namespace yubimaru {
namespace {

// What a kana without a weight of its own weighs: as much as the heaviest, as an untried key.
double untriedWeight(const KanaWeights& weights) {
    double heaviest = 0;
    for (const auto& [kana, weight] : weights) heaviest = std::max(heaviest, weight);
    return heaviest > 0 ? heaviest : 1.0;
}

double kanaWeight(const KanaWeights& weights, std::string_view kana, double untried) {
    const auto found = weights.find(kana);
    return found != weights.end() ? found->second : untried;
}

double wordWeight(const KanaWeights& weights, std::string_view word, double untried) {
    double sum = 0;
    int weighed = 0;
    for (const std::string& kana : hiraganaCharacters(word)) {
        const auto found = weights.find(kana);
        if (found == weights.end()) continue;
        sum += found->second;
        ++weighed;
    }
    return weighed > 0 ? sum / weighed : untried;
}

}  // namespace

KanaWeights weakKanaWeights(const KanaHistory& history) {
    const std::span<const std::string_view> walk = kanaWalk();
    std::vector<std::vector<PastPress>> pressLists;
    pressLists.reserve(walk.size());
    for (const std::string_view kana : walk) {
        const auto found = history.kana.find(kana);
        pressLists.push_back(found != history.kana.end() ? found->second : std::vector<PastPress>{});
    }
    const std::vector<double> weights = weaknessWeights(pressLists);
    KanaWeights kanaWeights;
    for (std::size_t i = 0; i < walk.size(); ++i) kanaWeights.emplace(walk[i], weights[i]);
    return kanaWeights;
}

std::vector<double> weakQuestionWeights(QuestionKind kind, const WordList& questions, const KanaWeights& weights) {
    const double untried = untriedWeight(weights);
    std::vector<double> questionWeights;
    questionWeights.reserve(questions.size());
    for (const Word& question : questions) {
        questionWeights.push_back(kind == QuestionKind::Words ? wordWeight(weights, question.kana, untried)
                                                              : kanaWeight(weights, question.kana, untried));
    }
    return questionWeights;
}

}  // namespace yubimaru
