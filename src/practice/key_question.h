#pragma once
// A キー run's questions: one drill key each, hit by pressing that key. The answer time runs from
// the moment the key was shown; a miss does not move on.

#include "practice/question.h"
#include "practice/weak_keys.h"

namespace yubimaru {

class KeyQuestion : public Question {
public:
    std::int16_t walkLength() const override { return keyCount; }
    void takeWeights(WeakKeySource& source) override;
    // In turn: the practiceOrder walk. Drawn: never the key shown, even one of the run before.
    void next(PracticeMode mode, int number, RandomSource& random, KeyIndex shown) override;
    void show(PracticeView& view, KeyIndex shown) const override;
    // A key question is answered by its hit, so nothing moves within it.
    void showProgress(PracticeView& view, KeyIndex shown) const override;
    KeyIndex askedKey() const override { return key_; }
    JudgedPress judge(const Keystroke& key, std::string typed, double now, double askedAt) override;
    bool answered() const override { return answered_; }
    int index() const override { return key_ - 1; }
    // A key types one character.
    int charactersDone() const override { return answered_ ? 1 : 0; }

private:
    KeyWeights weights_{};  // a 苦手克服 run's, taken as it started
    KeyIndex key_ = 0;
    bool answered_ = false;
};

}  // namespace yubimaru
