#pragma once
// A かな or ことば run's questions: a kana or a word typed in romaji, judged key by key by a
// RomajiJudge, which also guides. A press is a hit when its key continues some accepted
// spelling; it then counts for the key pressed, which may not be the one the guide showed ("si"
// for し). A miss counts for the guide's key and does not move on. The answer time of a press
// runs from the press before it in the same question, hit or miss (from the question's
// appearance for its first).

#include <optional>
#include <string>
#include <vector>

#include "practice/question.h"
#include "practice/romaji_judge.h"

namespace yubimaru {

class RomajiQuestion : public Question {
public:
    // `questions`: the run's list (romaji_questions.h), at least one, each one the judge can ask.
    RomajiQuestion(QuestionKind kind, WordList questions);

    std::int16_t walkLength() const override;
    void takeWeights(WeakKeySource& source) override;
    // In turn: the list's order. Drawn: never the question just asked in this run.
    void next(PracticeMode mode, int number, RandomSource& random, KeyIndex shown) override;
    void show(PracticeView& view, KeyIndex shown) const override;
    void showProgress(PracticeView& view, KeyIndex shown) const override;
    KeyIndex askedKey() const override { return judge_->nextKey(); }
    JudgedPress judge(const Keystroke& key, std::string typed, double now, double askedAt) override;
    bool answered() const override { return judge_->answered(); }
    int index() const override { return index_; }
    int charactersDone() const override;

private:
    const Word& asked() const { return questions_[static_cast<std::size_t>(index_)]; }
    RomajiGuide guide(KeyIndex shown) const;

    QuestionKind kind_;
    WordList questions_;
    std::vector<double> weights_;  // a 苦手克服 run's, one for each question, taken as it started
    int index_ = -1;
    std::optional<RomajiJudge> judge_;
    std::optional<double> lastPressAt_;  // the question's last press; none before its first
};

}  // namespace yubimaru
