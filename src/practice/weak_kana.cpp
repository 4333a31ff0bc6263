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

// A run tries only some of the walk's 104 kana and each of them on a press or two, so the
// kana are not weighed as the 39 keys are (weak_keys.cpp), which a run tries all of:
//
//   weakness    d = (w - 1)^2 for a kana with presses, w being its weight by the keys' rule
//               over the presses made while it was asked (before the rule's last two steps),
//               0 below 1; a kana without presses has d = 0. A kana answered right at the
//               learner's median time weighs w = 1 but for the learner's miss share the rule
//               lends each kana, so 1 is "no weakness". The square makes the few kana missed
//               stand out from the many answered right once or twice, which that share keeps
//               a little above 1.
//   weight      0.25 + 0.75 * N * d / D, with N the walk's kana and D the sum of their d:
//               a quarter of the draw is spread evenly over the whole walk, so untried and
//               strong kana still come up now and then, and three quarters go by weakness. The
//               weights average 1; with no weakness at all (no presses either) every kana
//               weighs 1.
//
//
// So after a run in which three kana were missed twice each, those three take most of the next
// 苦手克服 run, and an untried kana weighs as little as a strong one instead of outweighing them.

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

std::vector<double> weakQuestionWeights(const SentenceList& questions, const KanaWeights& weights) {
    const double untried = untriedWeight(weights);
    std::vector<double> questionWeights;
    questionWeights.reserve(questions.size());
    for (const Sentence& question : questions)
        questionWeights.push_back(wordWeight(weights, question.reading(), untried));
    return questionWeights;
}

}  // namespace yubimaru
