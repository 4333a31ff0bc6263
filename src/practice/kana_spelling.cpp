#include "practice/kana_spelling.h"

#include <cstdint>

namespace yubimaru {
namespace {

constexpr KanaSpelling table[] = {
    // The plain kana.
    {"あ", "a"},
    {"い", "i yi"},
    {"う", "u wu whu"},
    {"え", "e"},
    {"お", "o"},
    {"か", "ka ca"},
    {"き", "ki"},
    {"く", "ku cu qu"},
    {"け", "ke"},
    {"こ", "ko co"},
    {"さ", "sa"},
    {"し", "shi si ci"},
    {"す", "su"},
    {"せ", "se ce"},
    {"そ", "so"},
    {"た", "ta"},
    {"ち", "chi ti"},
    {"つ", "tsu tu"},
    {"て", "te"},
    {"と", "to"},
    {"な", "na"},
    {"に", "ni"},
    {"ぬ", "nu"},
    {"ね", "ne"},
    {"の", "no"},
    {"は", "ha"},
    {"ひ", "hi"},
    {"ふ", "fu hu"},
    {"へ", "he"},
    {"ほ", "ho"},
    {"ま", "ma"},
    {"み", "mi"},
    {"む", "mu"},
    {"め", "me"},
    {"も", "mo"},
    {"や", "ya"},
    {"ゆ", "yu"},
    {"よ", "yo"},
    {"ら", "ra"},
    {"り", "ri"},
    {"る", "ru"},
    {"れ", "re"},
    {"ろ", "ro"},
    {"わ", "wa"},
    {"を", "wo"},
    {"ん", "nn xn"},
    // The voiced and half-voiced kana.
    {"が", "ga"},
    {"ぎ", "gi"},
    {"ぐ", "gu"},
    {"げ", "ge"},
    {"ご", "go"},
    {"ざ", "za"},
    {"じ", "ji zi"},
    {"ず", "zu"},
    {"ぜ", "ze"},
    {"ぞ", "zo"},
    {"だ", "da"},
    {"ぢ", "di"},
    {"づ", "du"},
    {"で", "de"},
    {"ど", "do"},
    {"ば", "ba"},
    {"び", "bi"},
    {"ぶ", "bu"},
    {"べ", "be"},
    {"ぼ", "bo"},
    {"ぱ", "pa"},
    {"ぴ", "pi"},
    {"ぷ", "pu"},
    {"ぺ", "pe"},
    {"ぽ", "po"},
    {"ゔ", "vu"},
    // The small kana alone.
    {"ぁ", "xa la"},
    {"ぃ", "xi li xyi lyi"},
    {"ぅ", "xu lu"},
    {"ぇ", "xe le xye lye"},
    {"ぉ", "xo lo"},
    {"ゃ", "xya lya"},
    {"ゅ", "xyu lyu"},
    {"ょ", "xyo lyo"},
    {"ゎ", "xwa lwa"},
    {"っ", "xtu ltu xtsu ltsu"},
    // The contracted sounds.
    {"きゃ", "kya"},
    {"きぃ", "kyi"},
    {"きゅ", "kyu"},
    {"きぇ", "kye"},
    {"きょ", "kyo"},
    {"しゃ", "sha sya"},
    {"しぃ", "syi"},
    {"しゅ", "shu syu"},
    {"しぇ", "she sye"},
    {"しょ", "sho syo"},
    {"ちゃ", "cha tya cya"},
    {"ちぃ", "tyi cyi"},
    {"ちゅ", "chu tyu cyu"},
    {"ちぇ", "che tye cye"},
    {"ちょ", "cho tyo cyo"},
    {"にゃ", "nya"},
    {"にぃ", "nyi"},
    {"にゅ", "nyu"},
    {"にぇ", "nye"},
    {"にょ", "nyo"},
    {"ひゃ", "hya"},
    {"ひぃ", "hyi"},
    {"ひゅ", "hyu"},
    {"ひぇ", "hye"},
    {"ひょ", "hyo"},
    {"みゃ", "mya"},
    {"みぃ", "myi"},
    {"みゅ", "myu"},
    {"みぇ", "mye"},
    {"みょ", "myo"},
    {"りゃ", "rya"},
    {"りぃ", "ryi"},
    {"りゅ", "ryu"},
    {"りぇ", "rye"},
    {"りょ", "ryo"},
    {"ぎゃ", "gya"},
    {"ぎぃ", "gyi"},
    {"ぎゅ", "gyu"},
    {"ぎぇ", "gye"},
    {"ぎょ", "gyo"},
    {"じゃ", "ja jya zya"},
    {"じぃ", "jyi zyi"},
    {"じゅ", "ju jyu zyu"},
    {"じぇ", "je jye zye"},
    {"じょ", "jo jyo zyo"},
    {"ぢゃ", "dya"},
    {"ぢぃ", "dyi"},
    {"ぢゅ", "dyu"},
    {"ぢぇ", "dye"},
    {"ぢょ", "dyo"},
    {"びゃ", "bya"},
    {"びぃ", "byi"},
    {"びゅ", "byu"},
    {"びぇ", "bye"},
    {"びょ", "byo"},
    {"ぴゃ", "pya"},
    {"ぴぃ", "pyi"},
    {"ぴゅ", "pyu"},
    {"ぴぇ", "pye"},
    {"ぴょ", "pyo"},
    // The sounds of borrowed words, as katakana words write them.
    {"いぇ", "ye"},
    {"うぁ", "wha"},
    {"うぃ", "wi whi"},
    {"うぇ", "we whe"},
    {"うぉ", "who"},
    {"くぁ", "qa kwa qwa"},
    {"くぃ", "qi qwi"},
    {"くぇ", "qe qwe"},
    {"くぉ", "qo qwo"},
    {"ぐぁ", "gwa"},
    {"すぁ", "swa"},
    {"すぃ", "swi"},
    {"つぁ", "tsa"},
    {"つぃ", "tsi"},
    {"つぇ", "tse"},
    {"つぉ", "tso"},
    {"てぃ", "thi"},
    {"てゅ", "thu"},
    {"でぃ", "dhi"},
    {"でゅ", "dhu"},
    {"とぅ", "twu"},
    {"どぅ", "dwu"},
    {"ふぁ", "fa fwa"},
    {"ふぃ", "fi fyi fwi"},
    {"ふぇ", "fe fye fwe"},
    {"ふぉ", "fo fwo"},
    {"ふゅ", "fyu"},
    {"ゔぁ", "va"},
    {"ゔぃ", "vi"},
    {"ゔぇ", "ve"},
    {"ゔぉ", "vo"},
    {"ゔゅ", "vyu"},
    // The long vowel mark and the punctuation.
    {"ー", "-"},
    {"、", ","},
    {"。", "."},
};

// The byte count of the UTF-8 character that starts with `lead`; 0 for a byte no character
// starts with.
std::size_t characterLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

bool isVowel(char c) { return c == 'a' || c == 'i' || c == 'u' || c == 'e' || c == 'o'; }

bool isConsonant(char c) { return c >= 'a' && c <= 'z' && !isVowel(c); }

}  // namespace

std::span<const KanaSpelling> kanaSpellings() { return table; }

std::vector<std::string_view> spellingsOf(std::string_view kana) {
    std::vector<std::string_view> spellings;
    for (const KanaSpelling& entry : table) {
        if (entry.kana != kana) continue;
        std::string_view rest = entry.spellings;
        while (!rest.empty()) {
            const auto blank = rest.find(' ');
            spellings.push_back(rest.substr(0, blank));
            rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
        }
        break;
    }
    return spellings;
}

std::vector<std::string> hiraganaCharacters(std::string_view text) {
    std::vector<std::string> characters;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = characterLength(static_cast<unsigned char>(text[at]));
        if (length == 0 || at + length > text.size()) return {};
        std::uint32_t code = length == 1 ? static_cast<unsigned char>(text[at])
                                         : static_cast<unsigned char>(text[at]) & (0x7F >> length);
        for (std::size_t i = 1; i < length; ++i) {
            const auto byte = static_cast<unsigned char>(text[at + i]);
            if ((byte & 0xC0) != 0x80) return {};
            code = (code << 6) | (byte & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8 either.
        const bool shortest = length < 3 || code >= (length == 3 ? 0x800u : 0x10000u);
        if (!shortest || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return {};
        at += length;
        // Katakana ァ..ヶ sit 0x60 above the hiragana they match.
        if (code >= 0x30A1 && code <= 0x30F6) code -= 0x60;
        if (code < 0x80) {
            characters.emplace_back(1, static_cast<char>(code));
            continue;
        }
        std::string character;
        if (code < 0x800) {
            character = {static_cast<char>(0xC0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3F))};
        } else if (code < 0x10000) {
            character = {static_cast<char>(0xE0 | (code >> 12)), static_cast<char>(0x80 | ((code >> 6) & 0x3F)),
                         static_cast<char>(0x80 | (code & 0x3F))};
        } else {
            character = {static_cast<char>(0xF0 | (code >> 18)), static_cast<char>(0x80 | ((code >> 12) & 0x3F)),
                         static_cast<char>(0x80 | ((code >> 6) & 0x3F)), static_cast<char>(0x80 | (code & 0x3F))};
        }
        characters.push_back(std::move(character));
    }
    return characters;
}

bool doublesForSmallTsu(char c) { return isConsonant(c) && c != 'n'; }

bool singleNBefore(char c) { return isConsonant(c) && c != 'n' && c != 'y'; }

}  // namespace yubimaru
