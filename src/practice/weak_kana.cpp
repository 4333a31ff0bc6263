#include "practice/weak_kana.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <string_view>

#include "practice/kana_spelling.h"
#include "practice/kana_walk.h"
#include "practice/weak_keys.h"

namespace yubimaru {
namespace {

constexpr double evenShare = 0.25;  // the share of the draw spread evenly over the walk

// What a kana without a weight of its own weighs: as the lightest, as an untried kana.
double untriedWeight(const KanaWeights& weights) {
    if (weights.empty()) return 1.0;
    double lightest = weights.begin()->second;
    for (const auto& [kana, weight] : weights) lightest = std::min(lightest, weight);
    return lightest;
}

// How much weaker than a flawless kana, squared; 0 without presses.
double weakness(const std::optional<double>& measured) {
    const double above = std::max(0.0, measured.value_or(1.0) - 1.0);
    return above * above;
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
    std::vector<double> weaknesses;
    weaknesses.reserve(walk.size());
    for (const auto& measured : measuredWeights(pressLists)) weaknesses.push_back(weakness(measured));
    double total = 0;
    for (const double d : weaknesses) total += d;
    const bool anyWeakness = total > 0 && std::isfinite(total);
    const double scale = anyWeakness ? (1 - evenShare) * static_cast<double>(walk.size()) / total : 0;

    KanaWeights kanaWeights;
    for (std::size_t i = 0; i < walk.size(); ++i) {
        kanaWeights.emplace(walk[i], anyWeakness ? evenShare + scale * weaknesses[i] : 1.0);
    }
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
