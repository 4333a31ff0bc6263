#pragma once
// The weights of a かな or ことば 苦手克服 run: how often each kana or word is asked, from the
// kana's past presses.
//
// Each kana of the かな walk (kana_walk.h) is weighed by the keys' rule (weak_keys.h) over the
// presses made while it was asked; a kana without any weighs as the heaviest, as an untried key
// does. A word weighs the mean of the weights of its characters that have one, so a word is
// asked more the weaker its kana are, and not more for being long. A contracted sound in a word
// counts through its first kana, which its presses belong to ("sh" of しゃ belongs to し);
// っ, ー and the small kana, which the walk never asks alone, have no weight and leave the
// mean alone. A word without a weighed character weighs as an untried kana.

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
