#pragma once
// A 文章 run's questions: a sentence whose reading is typed in romaji, judged key by key by a
// RomajiJudge over the whole reading, as a word is (romaji_question.h). Parts with no reading
// are shown and passed over: nothing is typed for them and their characters never count. The
// question knows how far the learner is: the reading's characters typed in full, and from them
// the parts whose whole reading is typed, which are the written characters completed.

#include <optional>
#include <string>
#include <vector>

#include "practice/question.h"
#include "practice/romaji_judge.h"
#include "practice/sentence.h"

namespace yubimaru {

// The sentences of `sentences` the romaji judge can ask, in their order: a sentence with no
// reading, or one with a character no spelling types, is left out.
SentenceList askableSentences(const SentenceList& sentences);

class SentenceQuestion : public Question {
public:
    // `questions`: at least one, each one the judge can ask (askableSentences).
    explicit SentenceQuestion(SentenceList questions);

    std::int16_t walkLength() const override;
    void takeWeights(WeakKeySource& source) override;
    // In turn: the list's order. Drawn: never the sentence just asked in this run.
    void next(PracticeMode mode, int number, RandomSource& random, KeyIndex shown) override;
    void show(PracticeView& view, KeyIndex shown) const override;
    void showProgress(PracticeView& view, KeyIndex shown) const override;
    KeyIndex askedKey() const override { return judge_->nextKey(); }
    // The press belongs to a character of the reading: its place there, the character in hiragana.
    JudgedPress judge(const Keystroke& key, std::string typed, double now, double askedAt) override;
    bool answered() const override { return judge_->answered(); }
    int index() const override { return index_; }
    int charactersDone() const override;

    // Where the learner stands in the sentence asked; `shown` is the key shown before.
    SentenceGuide guide(KeyIndex shown) const;

private:
    const Sentence& asked() const { return questions_[static_cast<std::size_t>(index_)]; }
    int partsDone() const;

    SentenceList questions_;
    std::vector<double> weights_;  // a 苦手克服 run's, one for each sentence, taken as it started
    int index_ = -1;
    std::optional<RomajiJudge> judge_;
    std::string written_;  // the sentence asked as it is read, which the log names
    // For each part of the sentence asked: where its reading ends, in reading characters from the
    // sentence's start, and the written characters it completes (none for a part passed over).
    std::vector<int> readingEnds_;
    std::vector<int> writtenCharacters_;
    std::optional<double> lastPressAt_;  // the sentence's last press; none before its first
};

}  // namespace yubimaru
