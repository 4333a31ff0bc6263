#pragma once
// The weights of a かな, ことば or 文章 苦手克服 run: how often each kana, word or sentence is asked, from the
// kana's past presses. A quarter of the draw is spread evenly over the whole walk and three
// quarters go by weakness, so the few kana missed take most of the next run while untried and
// strong kana still come up now and then (the rule is in weak_kana.cpp). A word weighs the mean
// of the weights of its characters that have one, so a word is asked more the weaker its kana
// are, and not more for being long. A contracted sound in a word counts through its first
// kana, which its presses belong to ("sh" of しゃ belongs to し); っ, ー and the small kana,
// which the walk never asks alone, have no weight and leave the mean alone. A sentence weighs
// as a word of its whole reading (、 and 。 have no weight either). A kana, a word or a sentence
// without a weighed character weighs as the lightest kana.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "practice/key_history.h"
#include "practice/question_kind.h"
#include "practice/sentence.h"
#include "practice/word_list.h"

namespace yubimaru {

// Each kana's weight, by the kana in hiragana.
using KanaWeights = std::map<std::string, double, std::less<>>;

// The weights of the kana the かな walk asks, from the presses in `history`; all positive.
KanaWeights weakKanaWeights(const KanaHistory& history);

// The weight of each of a run's questions (romaji_questions.h), in their order: for a かな run
// the kana's own, for a ことば run the word's. Without weights, every question weighs 1.
std::vector<double> weakQuestionWeights(QuestionKind kind, const WordList& questions, const KanaWeights& weights);
// The weight of each of a 文章 run's sentences, in their order, by its reading.
std::vector<double> weakQuestionWeights(const SentenceList& questions, const KanaWeights& weights);

}  // namespace yubimaru
