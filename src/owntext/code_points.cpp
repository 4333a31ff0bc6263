#include "owntext/code_points.h"

namespace yubimaru {
namespace {

// The length of the UTF-8 sequence that starts with `lead`; 0 for a byte no sequence starts with.
int sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::optional<std::vector<Character>> charactersOf(std::string_view text) {
    std::vector<Character> characters;
    characters.reserve(text.size() / 2);
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const int length = sequenceLength(lead);
        if (length == 0 || at + length > text.size()) return std::nullopt;
        char32_t value = length == 1 ? lead : lead & (0x7F >> length);
        for (int i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(text[at + i]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            value = (value << 6) | (next & 0x3F);
        }
        const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
        if (overlong || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) return std::nullopt;
        characters.push_back({value, text.substr(at, length)});
        at += length;
    }
    return characters;
}

bool isKana(char32_t c) { return (c >= 0x3041 && c <= 0x3096) || (c >= 0x30A1 && c <= 0x30FA) || c == 0x30FC; }

bool isKanji(char32_t c) {
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0x20000 && c <= 0x2FFFF) || c == 0x3005 || c == 0x30F5 || c == 0x30F6;
}

bool isLatinOrDigit(char32_t c) {
    const auto ascii = [](char32_t a) {
        return (a >= '0' && a <= '9') || (a >= 'A' && a <= 'Z') || (a >= 'a' && a <= 'z');
    };
    return ascii(c) || (c >= 0xFF01 && ascii(c - 0xFEE0));
}

std::string hiraganaOf(std::string_view reading) {
    const auto characters = charactersOf(reading);
    if (!characters) return std::string(reading);
    std::string hiragana;
    hiragana.reserve(reading.size());
    for (const Character& c : *characters) {
        // ァ..ヶ sit 0x60 above ぁ..ゖ; ヷ..ヺ have no hiragana and stay.
        if (c.value >= 0x30A1 && c.value <= 0x30F6) {
            appendUtf8(hiragana, c.value - 0x60);
        } else {
            hiragana += c.bytes;
        }
    }
    return hiragana;
}

std::string hiraganaBesideKatakana(std::string_view written, std::string_view reading) {
    const auto writtenCharacters = charactersOf(written);
    const auto readingCharacters = charactersOf(reading);
    if (!writtenCharacters || !readingCharacters) return hiraganaOf(reading);
    const auto katakana = [](char32_t c) { return (c >= 0x30A1 && c <= 0x30FA) || c == 0x30FC; };
    const std::vector<Character>& w = *writtenCharacters;
    const std::vector<Character>& r = *readingCharacters;
    std::size_t head = 0;
    while (head < w.size() && head < r.size() && katakana(w[head].value) && w[head].value == r[head].value) ++head;
    std::size_t tail = 0;
    while (tail < w.size() - head && tail < r.size() - head && katakana(w[w.size() - 1 - tail].value) &&
           w[w.size() - 1 - tail].value == r[r.size() - 1 - tail].value) {
        ++tail;
    }
    std::string result;
    for (std::size_t i = 0; i < head; ++i) result += r[i].bytes;
    std::string middle;
    for (std::size_t i = head; i < r.size() - tail; ++i) middle += r[i].bytes;
    result += hiraganaOf(middle);
    for (std::size_t i = r.size() - tail; i < r.size(); ++i) result += r[i].bytes;
    return result;
}

}  // namespace yubimaru
