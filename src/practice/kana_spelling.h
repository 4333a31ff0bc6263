#pragma once
// The romaji a learner may type for each kana, as the common Japanese input methods accept
// them: one table, each kana with its spellings in the order the input methods give them, the
// first being the one the guide shows. Katakana are spelled as the hiragana they match.
//
// The table holds each kana alone, the contracted sounds (a kana with a small ゃ ゅ ょ ぁ ぃ ぅ
// ぇ ぉ after it) as units of their own, and the small kana alone (typed with x or l), so that
// き + small ゃ may be typed "kya" or, kana by kana, "kixya" / "kilya". Two rules depend on the
// kana that follows, and the judge applies them (romaji_judge.h):
//   っ  before a spelling that starts with a consonant other than n, by doubling that
//       consonant ("kka", "ssha", "cchi", "ppu"); anywhere, alone, as "xtu", "ltu", "xtsu", "ltsu".
//   ん  as "nn" or "xn"; as a single "n" when the next spelling starts with a consonant other
//       than n and y ("kanji", "shinbun"); in a word's last place only as "nn" or "xn".
// Where these rules allow it, the guide shows っ doubled and ん as a single n, as most
// learners type them.
// ゐ and ゑ are not in the table: they are never asked.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace yubimaru {

struct KanaSpelling {
    std::string_view kana;       // hiragana: one kana, a contracted sound, ー, 、 or 。
    std::string_view spellings;  // the accepted romaji, lower case, separated by blanks, the guide's first
};

// The whole table, in no particular order.
std::span<const KanaSpelling> kanaSpellings();

// The accepted spellings of `kana` (one table entry, hiragana), the guide's first; empty when
// the table does not hold it.
std::vector<std::string_view> spellingsOf(std::string_view kana);

// `text` split into its characters (UTF-8), katakana turned into the hiragana they match (ヴ
// into ゔ); ー and every other character kept. Empty when `text` is not valid UTF-8.
std::vector<std::string> hiraganaCharacters(std::string_view text);

// っ may be typed by doubling a spelling's first letter c: c is a consonant other than n.
bool doublesForSmallTsu(char c);

// ん may be typed as a single "n" before a spelling whose first letter is c: c is a consonant
// other than n and y.
bool singleNBefore(char c);

}  // namespace yubimaru
