#pragma once
// The words of the ことば questions, in the order of the list: plain data, read from
// "words.txt" (word_list_reader.h).

#include <string>
#include <vector>

namespace yubimaru {

struct Word {
    std::string kana;     // what is asked and typed: hiragana, or katakana, with ー for a long vowel
    std::string written;  // its usual written form, shown above
    bool operator==(const Word&) const = default;
};

using WordList = std::vector<Word>;

}  // namespace yubimaru
