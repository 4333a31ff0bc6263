#include "practice/weak_keys.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

namespace yubimaru {
namespace {

// The rule. For key k with presses p0, p1, ... (newest first):
//
//   recency     r_i = 0.95^i * 2^(-(age_i - age_0) / 7)
//               Each press counts 5 % less than the next newer one, and half as much for every
//               week it is older than the key's newest press. Ages count from the key's own
//               newest press, so a learner back from a long break keeps the weak keys they had
//               instead of seeing them all fade to average; a key answered right 20 times today
//               has its misses of a month ago weighed at under 2 % of a press.
//   error rate  e = (sum r_i * [p_i missed] + E) / (sum r_i + 1)
//               The recency-weighted share of misses, with one extra press at the learner's own
//               miss share E (all presses of all keys) so that one or two presses cannot make a
//               key look perfect or hopeless. A miss of a sequential run counts here too.
//   time        t = (sum r_i * min(s_i, 3M) + M) / (sum r_i + 1), over the key's timed hits only
//               The recency-weighted answer time s_i, with one extra answer at M, the learner's
//               median answer time (the median of every timed hit of every key). A sequential
//               run keeps no time, so its presses leave t alone. An answer longer than 3M (the
//               learner looked away) counts as 3M.
//   weight      w = (1 + 8e) * (t / M)^1.5
//               A key missed on half its presses weighs about 5 times a key never missed; one
//               answered in twice the median time weighs 2.8 times one answered in it. The
//               steeper-than-linear time term keeps "twice as slow" at least "twice as often"
//               after the extra answer at M has pulled t towards M. Without any timed hit in
//               the history the time term is 1.
//   unknown     A key without presses weighs as much as the heaviest key with some: a key never
//               tried is the first thing to find out about. With no presses at all every key
//               weighs 1.
//   floor       Every weight is raised to at least a tenth of the heaviest, so a strong key still
//               comes up now and then and stays strong.
//
// Answer times that are not positive numbers are left out; ages that are not numbers count as
// the key's newest. The weights are worked out once as a run starts; drawing a key costs one
// pass over the 39 weights.

constexpr double pressDecay = 0.95;   // each older press of a key counts this much of the next
constexpr double halfLifeDays = 7;    // and half as much for every week older
constexpr double missGain = 8;        // the error rate's share of the weight: 1 + 8e
constexpr double timeExponent = 1.5;  // the time's share: (t / M)^1.5
constexpr double longestAnswer = 3;   // answers count up to 3 times the median
constexpr double floorShare = 0.1;    // no key below a tenth of the heaviest

bool usableTime(const PastPress& press) {
    return press.hit && press.timed && std::isfinite(press.answerSeconds) && press.answerSeconds > 0;
}

using PressLists = std::span<const std::vector<PastPress>>;

// The median answer time of every timed hit in the lists; none without one.
std::optional<double> medianAnswerSeconds(PressLists pressLists) {
    std::vector<double> times;
    for (const auto& presses : pressLists)
        for (const auto& press : presses)
            if (usableTime(press)) times.push_back(press.answerSeconds);
    if (times.empty()) return std::nullopt;
    const auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
    std::nth_element(times.begin(), middle, times.end());
    if (times.size() % 2 == 1) return *middle;
    return (*middle + *std::max_element(times.begin(), middle)) / 2;
}

// The share of misses among all presses of all the lists.
double missShare(PressLists pressLists) {
    double presses = 0;
    double misses = 0;
    for (const auto& keyPresses : pressLists) {
        presses += static_cast<double>(keyPresses.size());
        misses += static_cast<double>(
            std::count_if(keyPresses.begin(), keyPresses.end(), [](const PastPress& press) { return !press.hit; }));
    }
    return presses > 0 ? misses / presses : 0;
}

// The weight of one key or kana that has presses, before the floor.
double keyWeight(const std::vector<PastPress>& presses, double learnerMissShare, std::optional<double> learnerMedian) {
    const double newestAge = presses.front().ageDays;
    double recency = 1;  // 0.95^i
    double pressWeight = 0;
    double missWeight = 0;
    double timeWeight = 0;
    double timeSum = 0;
    for (const auto& press : presses) {
        // std::max keeps 0 when the age difference is not a number.
        const double weeksOlder = std::max(0.0, press.ageDays - newestAge) / halfLifeDays;
        const double r = recency * std::exp2(-weeksOlder);
        recency *= pressDecay;
        pressWeight += r;
        if (!press.hit) missWeight += r;
        if (learnerMedian && usableTime(press)) {
            timeWeight += r;
            timeSum += r * std::min(press.answerSeconds, longestAnswer * *learnerMedian);
        }
    }
    const double errorRate = (missWeight + learnerMissShare) / (pressWeight + 1);
    double weight = 1 + missGain * errorRate;
    if (learnerMedian) {
        const double time = (timeSum + *learnerMedian) / (timeWeight + 1);
        weight *= std::pow(time / *learnerMedian, timeExponent);
    }
    return weight;
}

}  // namespace

std::vector<std::optional<double>> measuredWeights(PressLists pressLists) {
    const double learnerMissShare = missShare(pressLists);
    const auto learnerMedian = medianAnswerSeconds(pressLists);
    std::vector<std::optional<double>> weights(pressLists.size());
    for (std::size_t i = 0; i < pressLists.size(); ++i) {
        if (!pressLists[i].empty()) weights[i] = keyWeight(pressLists[i], learnerMissShare, learnerMedian);
    }
    return weights;
}

std::vector<double> weaknessWeights(PressLists pressLists) {
    const std::vector<std::optional<double>> measured = measuredWeights(pressLists);
    double heaviest = 0;
    for (const auto& weight : measured) heaviest = std::max(heaviest, weight.value_or(0.0));
    if (heaviest == 0) heaviest = 1;

    std::vector<double> weights;
    weights.reserve(measured.size());
    for (const auto& weight : measured) weights.push_back(std::max(weight.value_or(heaviest), floorShare * heaviest));
    return weights;
}

KeyWeights weakKeyWeights(const KeyHistory& history) {
    const std::vector<double> weights = weaknessWeights(PressLists(history.keys.begin(), history.keys.end()));
    KeyWeights keyWeights{};
    for (const KeyIndex k : drillKeys) keyWeights[k] = weights[static_cast<std::size_t>(k - 1)];
    return keyWeights;
}

}  // namespace yubimaru
