#include "practice/romaji_question.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "practice/question_draw.h"
#include "practice/weak_kana.h"

namespace yubimaru {

RomajiQuestion::RomajiQuestion(QuestionKind kind, WordList questions) : kind_(kind), questions_(std::move(questions)) {}

std::int16_t RomajiQuestion::walkLength() const {
    return static_cast<std::int16_t>(std::min<std::size_t>(questions_.size(), INT16_MAX));
}

void RomajiQuestion::takeWeights(WeakKeySource& source) {
    weights_ = weakQuestionWeights(kind_, questions_, source.currentKanaWeights());
}

// The question's judge guides from here on: the key it shows next is the key asked.
void RomajiQuestion::next(PracticeMode mode, int number, RandomSource& random, KeyIndex shown) {
    static_cast<void>(shown);
    const std::size_t count = questions_.size();
    const auto previous = index_ >= 0 ? std::optional<std::size_t>(static_cast<std::size_t>(index_)) : std::nullopt;
    const std::size_t inTurn = std::min(static_cast<std::size_t>(std::max(number - 1, 0)), count - 1);
    index_ = static_cast<int>(chooseQuestion(mode, inTurn, count, weights_, previous, random));
    judge_ = RomajiJudge::forQuestion(asked().kana);  // romajiQuestions() kept only such questions
    lastPressAt_.reset();
}

void RomajiQuestion::show(PracticeView& view, KeyIndex shown) const { view.textQuestionAsked(asked(), guide(shown)); }

void RomajiQuestion::showProgress(PracticeView& view, KeyIndex shown) const { view.guideMoved(guide(shown)); }

RomajiGuide RomajiQuestion::guide(KeyIndex shown) const {
    return RomajiGuide{judge_->typed(), judge_->rest(), judge_->nextKey(), shown};
}

// The kana a press belongs to: a かな question is one kana however many characters it has
// (しゃ); in a word it is the character at the press's place, katakana as hiragana.
std::string RomajiQuestion::kanaAt(int place) const {
    if (kind_ == QuestionKind::Kana) return asked().kana;
    const std::vector<std::string>& kana = judge_->kana();
    if (place < 0 || static_cast<std::size_t>(place) >= kana.size()) return {};
    return kana[static_cast<std::size_t>(place)];
}

JudgedPress RomajiQuestion::judge(const Keystroke& key, std::string typed, double now, double askedAt) {
    const bool accepted = key.key != 0 && judge_->accepts(key.key);
    const int place = judge_->nextPlace();
    JudgedPress press{accepted ? key.key : judge_->nextKey(),
                      key.key,
                      std::move(typed),
                      accepted,
                      now - lastPressAt_.value_or(askedAt),
                      now,
                      false,
                      asked().kana,
                      place,
                      kanaAt(place)};
    lastPressAt_ = now;
    if (accepted) judge_->press(key.key);
    return press;
}

}  // namespace yubimaru
