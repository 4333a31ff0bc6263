#pragma once
// What a run asks: the drill's keys, or kana, words or sentences typed in romaji. A run takes the kind
// chosen as it starts, as it takes the mode.
//
// The list below names each kind everywhere: on screen (the main window's options, the
// records, the statistics), in "Options.conf", in "History.db" and in the CSV export, and says
// whether its runs are ranked. Every part of the program reads a kind's words from its row, so
// a new kind is one more row and its questions (question.h). The stored words and codes
// are what files already written hold: a row's are never changed.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "practice/enum_rows.h"
#include "practice/practice_mode.h"

namespace yubimaru {

enum class QuestionKind {
    Keys,   // "キー": one drill key a question
    Kana,   // "かな": one kana or contracted sound a question, typed in romaji
    Words,      // "ことば": one word of the word list a question, typed in romaji
    Sentences,  // "文章": one sentence of kanji and kana a question, its reading typed in romaji
};

struct QuestionKindRow {
    QuestionKind kind;
    std::string_view name;         // its short name on screen
    std::string_view optionsWord;  // its word in "Options.conf" (kind=keys)
    std::string_view csvWord;      // its word in the CSV export
    std::int64_t historyCode;      // its code in "History.db"
    bool ranked;                   // its runs may enter the ranking and "Key.conf" (see isRanked)

    bool operator==(const QuestionKindRow&) const = default;
};

// In the order of the enum, which is the order of the options on screen.
inline constexpr std::array<QuestionKindRow, 4> questionKinds{{
    {QuestionKind::Keys, "キー", "keys", "キー", 0, true},
    {QuestionKind::Kana, "かな", "kana", "かな", 1, false},
    {QuestionKind::Words, "ことば", "words", "ことば", 2, false},
    {QuestionKind::Sentences, "文章", "sentences", "文章", 3, false},
}};

static_assert(inEnumOrder(questionKinds, &QuestionKindRow::kind),
              "questionKinds holds one row per kind, in the enum's order");

constexpr const QuestionKindRow& kindRow(QuestionKind kind) { return questionKinds.at(static_cast<std::size_t>(kind)); }

// The kind's short name, as the options show it.
constexpr std::string_view kindName(QuestionKind kind) { return kindRow(kind).name; }

// A finished run's time enters the ranking and "Key.conf": 実践 runs of keys only.
constexpr bool isRanked(PracticeMode mode, QuestionKind kind) { return modeRow(mode).ranked && kindRow(kind).ranked; }

}  // namespace yubimaru
