#include "practice/romaji_question.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "practice/question_draw.h"
#include "practice/romaji_press.h"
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
    index_ = nextInList(mode, number, questions_.size(), weights_, index_, random);
    judge_ = RomajiJudge::forQuestion(asked().kana);  // romajiQuestions() kept only such questions
    lastPressAt_.reset();
}

void RomajiQuestion::show(PracticeView& view, KeyIndex shown) const { view.textQuestionAsked(asked(), guide(shown)); }

void RomajiQuestion::showProgress(PracticeView& view, KeyIndex shown) const { view.guideMoved(guide(shown)); }

RomajiGuide RomajiQuestion::guide(KeyIndex shown) const { return romajiGuide(*judge_, shown); }

// A かな question is one kana however many characters it has (しゃ), counted once answered; a
// word counts its kana typed in full.
int RomajiQuestion::charactersDone() const {
    if (!judge_) return 0;
    if (kind_ == QuestionKind::Kana) return judge_->answered() ? static_cast<int>(judge_->kana().size()) : 0;
    return judge_->nextPlace();
}

// A press in a かな question belongs to the kana asked, however many characters it has (しゃ).
JudgedPress RomajiQuestion::judge(const Keystroke& key, std::string typed, double now, double askedAt) {
    JudgedPress press =
        judgeRomajiPress(*judge_, key, std::move(typed), now, lastPressAt_.value_or(askedAt), asked().kana);
    if (kind_ == QuestionKind::Kana) press.kana = asked().kana;
    lastPressAt_ = now;
    return press;
}

}  // namespace yubimaru
