#pragma once
// A sentence of a learner's text as the review shows it: its parts with the readings found for
// them, the parts that need the learner's reading marked. Made from an analyser's words, or
// without one from runs of characters of one kind.

#include <string>
#include <string_view>
#include <vector>

#include "owntext/reading_analyser.h"
#include "practice/sentence.h"

namespace yubimaru {

struct DraftPart {
    std::string written;
    // In hiragana, or katakana where the part is written in katakana; empty for a part that is
    // shown and passed over.
    std::string reading;
    // No reading was found (a number, latin letters, a word the dictionary lacks, or any kanji
    // without an analyser): the learner gives one, or leaves it passed over.
    bool needsReading = false;
    bool operator==(const DraftPart&) const = default;
};

struct DraftSentence {
    std::vector<DraftPart> parts;

    std::string written() const;
    // As the sentence file holds it: every part with the reading it has now.
    Sentence sentence() const;
};

// The parts of a sentence analysed into `words`: kana as written (katakana kept), a word with
// kanji or other characters with its reading in hiragana, symbols the dictionary reads as
// themselves (「 ？ ！ …) passed over, and words without a reading marked and passed over until
// the learner reads them. Neighbouring kana words become one part. "|" and "#" in the text
// become their full-width forms, which the sentence file can hold.
DraftSentence draftOf(const std::vector<Morpheme>& words);

// `sentence` cut into runs of kana, of kanji, of latin letters and digits, and of single other
// characters, for when no analyser is there: the symbols read as themselves and nothing else
// read, so draftOf marks every run but kana and symbols.
std::vector<Morpheme> characterRuns(std::string_view sentence);

}  // namespace yubimaru
