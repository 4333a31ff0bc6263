#pragma once
// What a run asks: the drill's keys, or kana or words typed in romaji. A run takes the kind
// chosen as it starts, as it takes the mode.

#include <string_view>

#include "practice/practice_mode.h"

namespace yubimaru {

enum class QuestionKind {
    Keys,   // "キー": one drill key a question
    Kana,   // "かな": one kana or contracted sound a question, typed in romaji
    Words,  // "ことば": one word of the word list a question, typed in romaji
};

// The kind's short name, as the options show it.
constexpr std::string_view kindName(QuestionKind kind) {
    switch (kind) {
    case QuestionKind::Keys: return "キー";
    case QuestionKind::Kana: return "かな";
    case QuestionKind::Words: return "ことば";
    }
    return "キー";
}

// A finished run's time enters the ranking and "Key.conf": 実践 runs of keys only.
constexpr bool isRanked(PracticeMode mode, QuestionKind kind) { return isRanked(mode) && kind == QuestionKind::Keys; }

}  // namespace yubimaru
