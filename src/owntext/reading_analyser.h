#pragma once
// What finds the readings of a learner's text: a morphological analyser that cuts a sentence
// into words and gives each the reading a typist types. The platform provides one over MeCab
// (platform/mecab_reading_analyser.h).

#include <string>
#include <string_view>
#include <vector>

namespace yubimaru {

struct Morpheme {
    std::string surface;  // as written in the text
    std::string reading;  // in katakana as the dictionary gives it (は as ハ); empty when it has none
    bool operator==(const Morpheme&) const = default;
};

class ReadingAnalyser {
public:
    virtual ~ReadingAnalyser() = default;
    // The words of `sentence` (UTF-8) in order; spaces between them are dropped.
    virtual std::vector<Morpheme> analyse(std::string_view sentence) = 0;
};

}  // namespace yubimaru
