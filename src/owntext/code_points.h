#pragma once
// The characters of UTF-8 text, one at a time, and the few classes of them a learner's text is
// cut and read by.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace yubimaru {

struct Character {
    char32_t value = 0;
    std::string_view bytes;  // its bytes in the text it was taken from
};

// The characters of `text`; none when it is not UTF-8 (a stray byte, an overlong form, a
// surrogate).
std::optional<std::vector<Character>> charactersOf(std::string_view text);

// Hiragana, katakana and the long-vowel mark ー.
bool isKana(char32_t c);
// The CJK ideographs, 々 and the small ヶ and ヵ written among them (三ヶ月).
bool isKanji(char32_t c);
// ASCII letters and digits and their full-width forms.
bool isLatinOrDigit(char32_t c);

// `reading` with its katakana as hiragana (キョウ → きょう); ー and the rest unchanged.
std::string hiraganaOf(std::string_view reading);

// The katakana `reading` of `written` in hiragana but where `written` itself is in katakana at
// its start or end: 消しゴム read ケシゴム gives けしゴム, ドイツ語 read ドイツゴ gives ドイツご.
std::string hiraganaBesideKatakana(std::string_view written, std::string_view reading);

}  // namespace yubimaru
