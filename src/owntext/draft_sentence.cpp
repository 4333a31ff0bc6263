#include "owntext/draft_sentence.h"

#include "owntext/code_points.h"
#include "practice/romaji_judge.h"

namespace yubimaru {
namespace {

// The written form the sentence file can hold: its separators as full-width characters.
std::string fileSafe(std::string_view surface) {
    std::string safe;
    for (const char c : surface) {
        if (c == '|') {
            safe += "｜";
        } else if (c == '#') {
            safe += "＃";
        } else if (c != ' ') {
            safe += c;
        }
    }
    return safe;
}

bool isPunctuation(std::string_view text) { return text == "、" || text == "。"; }

DraftPart partOf(const Morpheme& word) {
    std::string written = fileSafe(word.surface);
    if (RomajiJudge::canAsk(word.surface)) return {written, written, false};
    const std::string reading = hiraganaBesideKatakana(word.surface, word.reading);
    if (!reading.empty() && RomajiJudge::canAsk(reading)) return {written, reading, false};
    if (!word.reading.empty() && word.reading == word.surface) return {written, "", false};
    return {written, "", true};
}

enum class Run { Kana, Kanji, Latin, Other };

Run runOf(char32_t c) {
    if (isKana(c) || c == U'、' || c == U'。') return Run::Kana;
    if (isKanji(c)) return Run::Kanji;
    if (isLatinOrDigit(c)) return Run::Latin;
    return Run::Other;
}

}  // namespace

std::string DraftSentence::written() const {
    std::string all;
    for (const DraftPart& part : parts) all += part.written;
    return all;
}

Sentence DraftSentence::sentence() const {
    Sentence sentence;
    for (const DraftPart& part : parts) sentence.parts.push_back({part.written, part.reading});
    return sentence;
}

DraftSentence draftOf(const std::vector<Morpheme>& words) {
    DraftSentence draft;
    for (const Morpheme& word : words) {
        if (word.surface.empty()) continue;
        DraftPart part = partOf(word);
        if (part.written.empty()) continue;
        const bool plain = part.written == part.reading && !isPunctuation(part.written);
        if (plain && !draft.parts.empty()) {
            DraftPart& before = draft.parts.back();
            if (before.written == before.reading && !isPunctuation(before.written)) {
                before.written += part.written;
                before.reading = before.written;
                continue;
            }
        }
        draft.parts.push_back(std::move(part));
    }
    return draft;
}

std::vector<Morpheme> characterRuns(std::string_view sentence) {
    std::vector<Morpheme> runs;
    const auto characters = charactersOf(sentence);
    if (!characters) return runs;
    bool joinable = false;
    Run last = Run::Other;
    for (const Character& c : *characters) {
        if (c.value == U' ' || c.value == U'\t') {
            joinable = false;
            continue;
        }
        const Run run = runOf(c.value);
        if (!joinable || run != last || run == Run::Other) runs.emplace_back();
        runs.back().surface += c.bytes;
        if (run == Run::Kana) runs.back().reading = runs.back().surface;
        if (run == Run::Other) runs.back().reading = runs.back().surface;
        joinable = true;
        last = run;
    }
    return runs;
}

}  // namespace yubimaru
