#include "owntext/sentence_split.h"

#include "owntext/code_points.h"

namespace yubimaru {
namespace {

bool endsSentence(char32_t c) { return c == U'。' || c == U'！' || c == U'？' || c == U'!' || c == U'?'; }

bool closesBracket(char32_t c) {
    return c == U'」' || c == U'』' || c == U'）' || c == U')' || c == U'】' || c == U'〉' || c == U'》' || c == U'"' ||
           c == U'”' || c == U'’';
}

bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'　'; }

// Cuts `sentence` into pieces of at most longestSentence characters, each after a 、 where one
// is within reach, and adds them to `sentences` without the spaces around them.
void addPieces(const std::vector<Character>& sentence, std::vector<std::string>& sentences) {
    std::size_t from = 0;
    while (from < sentence.size()) {
        while (from < sentence.size() && isSpace(sentence[from].value)) ++from;
        std::size_t end = sentence.size();
        if (end - from > longestSentence) {
            end = from + longestSentence;
            for (std::size_t at = end; at > from + 1; --at) {
                const char32_t c = sentence[at - 1].value;
                if (c == U'、' || c == U'，' || c == U',') {
                    end = at;
                    break;
                }
            }
        }
        std::size_t last = end;
        while (last > from && isSpace(sentence[last - 1].value)) --last;
        if (last > from) {
            std::string piece;
            for (std::size_t at = from; at < last; ++at) {
                const char32_t c = sentence[at].value;
                piece += c < 0x20 || c == 0x7F ? std::string_view(" ") : sentence[at].bytes;
            }
            sentences.push_back(std::move(piece));
        }
        from = end;
    }
}

}  // namespace

std::vector<std::string> splitSentences(std::string_view text) {
    std::vector<std::string> sentences;
    const auto characters = charactersOf(text);
    if (!characters) return sentences;
    std::vector<Character> sentence;
    const auto finish = [&] {
        addPieces(sentence, sentences);
        sentence.clear();
    };
    for (std::size_t at = 0; at < characters->size(); ++at) {
        const Character& c = (*characters)[at];
        if (c.value == U'\n' || c.value == U'\r') {
            finish();
            continue;
        }
        sentence.push_back(c);
        if (!endsSentence(c.value)) continue;
        // "ほんとう？！」" ends once, after the marks and brackets that close it.
        while (at + 1 < characters->size() &&
               (endsSentence((*characters)[at + 1].value) || closesBracket((*characters)[at + 1].value))) {
            sentence.push_back((*characters)[++at]);
        }
        finish();
    }
    finish();
    return sentences;
}

}  // namespace yubimaru
