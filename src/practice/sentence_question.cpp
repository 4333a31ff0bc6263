#include "practice/sentence_question.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <utility>

#include "practice/kana_spelling.h"
#include "practice/question_draw.h"
#include "practice/romaji_press.h"
#include "practice/weak_kana.h"

namespace yubimaru {
namespace {

// The characters of UTF-8 `text`: every byte but those that continue a character.
int characterCount(std::string_view text) {
    return static_cast<int>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

SentenceList askableSentences(const SentenceList& sentences) {
    SentenceList askable;
    for (const Sentence& sentence : sentences) {
        if (RomajiJudge::forQuestion(sentence.reading())) askable.push_back(sentence);
    }
    return askable;
}

SentenceQuestion::SentenceQuestion(SentenceList questions) : questions_(std::move(questions)) {}

std::int16_t SentenceQuestion::walkLength() const {
    return static_cast<std::int16_t>(std::min<std::size_t>(questions_.size(), INT16_MAX));
}

void SentenceQuestion::takeWeights(WeakKeySource& source) {
    weights_ = weakQuestionWeights(questions_, source.currentKanaWeights());
}

void SentenceQuestion::next(PracticeMode mode, int number, RandomSource& random, KeyIndex shown) {
    static_cast<void>(shown);
    index_ = nextInList(mode, number, questions_.size(), weights_, index_, random);
    const Sentence& sentence = asked();
    judge_ = RomajiJudge::forQuestion(sentence.reading());  // askableSentences() kept only such sentences
    written_ = sentence.written();
    readingEnds_.clear();
    writtenCharacters_.clear();
    int readingEnd = 0;
    for (const SentencePart& part : sentence.parts) {
        readingEnd += static_cast<int>(hiraganaCharacters(part.reading).size());
        readingEnds_.push_back(readingEnd);
        writtenCharacters_.push_back(part.reading.empty() ? 0 : characterCount(part.written));
    }
    lastPressAt_.reset();
}

void SentenceQuestion::show(PracticeView& view, KeyIndex shown) const { view.sentenceAsked(asked(), guide(shown)); }

void SentenceQuestion::showProgress(PracticeView& view, KeyIndex shown) const { view.sentenceGuideMoved(guide(shown)); }

// The reading's characters before the one the next key belongs to are typed in full; a part is
// done when its reading ends there or before, so a part passed over is done as soon as the
// parts before it are.
SentenceGuide SentenceQuestion::guide(KeyIndex shown) const {
    return SentenceGuide{romajiGuide(*judge_, shown), judge_->nextPlace(), partsDone()};
}

int SentenceQuestion::partsDone() const {
    const int readingDone = judge_->nextPlace();
    const auto done =
        std::find_if(readingEnds_.begin(), readingEnds_.end(), [&](int end) { return end > readingDone; });
    return static_cast<int>(done - readingEnds_.begin());
}

int SentenceQuestion::charactersDone() const {
    if (!judge_) return 0;
    return std::accumulate(writtenCharacters_.begin(), writtenCharacters_.begin() + partsDone(), 0);
}

JudgedPress SentenceQuestion::judge(const Keystroke& key, std::string typed, double now, double askedAt) {
    JudgedPress press = judgeRomajiPress(*judge_, key, std::move(typed), now, lastPressAt_.value_or(askedAt), written_);
    lastPressAt_ = now;
    return press;
}

}  // namespace yubimaru
