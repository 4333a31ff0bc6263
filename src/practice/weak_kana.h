#pragma once
// The weights of a かな or ことば 苦手克服 run: how often each kana or word is asked, from the
// kana's past presses.
//
// A run tries only some of the walk's 104 kana and each of them on a press or two, so the
// kana are not weighed as the 39 keys are (weak_keys.h), which a run tries all of:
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
// So after a run in which three kana were missed twice each, those three take most of the next
// 苦手克服 run, and an untried kana weighs as little as a strong one instead of outweighing them.
//
// A word weighs the mean of the weights of its characters that have one, so a word is asked
// more the weaker its kana are, and not more for being long. A contracted sound in a word
// counts through its first kana, which its presses belong to ("sh" of しゃ belongs to し);
// っ, ー and the small kana, which the walk never asks alone, have no weight and leave the
// mean alone. A kana or a word without a weighed character weighs as the lightest kana.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "practice/key_history.h"
#include "practice/question_kind.h"
#include "practice/word_list.h"

namespace yubimaru {

// Each kana's weight, by the kana in hiragana.
using KanaWeights = std::map<std::string, double, std::less<>>;

// The weights of the kana the かな walk asks, from the presses in `history`; all positive.
KanaWeights weakKanaWeights(const KanaHistory& history);

// The weight of each of a run's questions (romaji_questions.h), in their order: for a かな run
// the kana's own, for a ことば run the word's. Without weights, every question weighs 1.
std::vector<double> weakQuestionWeights(QuestionKind kind, const WordList& questions, const KanaWeights& weights);

}  // namespace yubimaru
