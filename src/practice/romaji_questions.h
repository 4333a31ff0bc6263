#pragma once
// The questions of a かな or ことば run: the かな walk, or the words of the list that the romaji
// judge can ask, in the order a 練習モード run walks them. A キー run has none.

#include "practice/question_kind.h"
#include "practice/word_list.h"

namespace yubimaru {

// A kana question is a Word without a written form.
WordList romajiQuestions(QuestionKind kind, const WordList& words);

}  // namespace yubimaru
