#include "practice/key_question.h"

#include <optional>
#include <span>
#include <utility>

#include "practice/question_draw.h"

namespace yubimaru {

void KeyQuestion::takeWeights(WeakKeySource& source) { weights_ = source.currentWeights(); }

// Key k is question k - 1 of the list.
void KeyQuestion::next(PracticeMode mode, int number, RandomSource& random, KeyIndex shown) {
    const auto previous =
        isDrillKey(shown) ? std::optional<std::size_t>(static_cast<std::size_t>(shown - 1)) : std::nullopt;
    const std::size_t inTurn = static_cast<std::size_t>(practiceKey(number) - 1);
    const std::size_t chosen = chooseQuestion(
        mode, inTurn, keyCount, std::span<const double>(weights_.begin(), weights_.end()), previous, random);
    key_ = static_cast<KeyIndex>(chosen + 1);
    answered_ = false;
}

void KeyQuestion::show(PracticeView& view, KeyIndex shown) const { view.questionAsked(key_, shown); }

void KeyQuestion::showProgress(PracticeView& view, KeyIndex shown) const {
    static_cast<void>(view);
    static_cast<void>(shown);
}

JudgedPress KeyQuestion::judge(const Keystroke& key, std::string typed, double now, double askedAt) {
    JudgedPress press{key_, key.key, std::move(typed), key.key == key_, now - askedAt, now, false};
    answered_ = answered_ || press.hit;
    return press;
}

}  // namespace yubimaru
