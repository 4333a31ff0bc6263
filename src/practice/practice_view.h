#pragma once
// What the screen shows of the drill: a run opening and closing, each question, each key
// typed, the two clocks and the results. The main window implements it and turns these into
// colours and repaints; tests implement it with a recorder. What a run means for the records
// goes to the RunLog instead.

#include <string>

#include "practice/keyboard_model.h"
#include "practice/practice_mode.h"
#include "practice/run_figures.h"
#include "practice/sentence.h"
#include "practice/word_list.h"

namespace yubimaru {

// Where the learner stands in a かな or ことば question.
struct RomajiGuide {
    std::string typed;   // the romaji typed so far for this question ("gakk")
    std::string rest;    // the rest of the spelling the guide follows ("ou"); empty once answered
    KeyIndex next = 0;   // the key to press next, shown as an asked key is
    KeyIndex shown = 0;  // the key shown before it, back in its finger's colours
};

// Where the learner stands in a 文章 question.
struct SentenceGuide {
    RomajiGuide romaji;    // the romaji of the reading, as for a word
    int readingDone = 0;   // the reading's characters typed in full, from its start
    int partsDone = 0;     // the sentence's parts whose whole reading is typed, from its start
};

class PracticeView {
public:
    virtual ~PracticeView() = default;

    // A modal message box titled "ゆびまる"; returns when it is dismissed.
    virtual void message(const std::string& text) = 0;
    // A run has begun: the keyboard goes to the answer box, Start is off, End reads
    // "中　断", the mode can no longer be changed, and a timed run's clocks start showing.
    virtual void runStarted(PracticeMode mode) = 0;
    // `asked` is the question now: its key and finger stand inverted, and the key asked
    // before (`previous`, the previous run's last one at a run's first question) is back in
    // its finger's colours. The typed display is emptied.
    virtual void questionAsked(KeyIndex asked, KeyIndex previous) = 0;
    // A かな or ことば question is asked: the question box shows `question.kana` (and a word's
    // `written` form, empty for a kana), and the guide starts on its first key with nothing
    // typed. It takes the place of questionAsked for these kinds.
    virtual void textQuestionAsked(const Word& question, const RomajiGuide& guide) {
        static_cast<void>(question);
        static_cast<void>(guide);
    }
    // A hit moved the guide on within the question; the hit that answers it brings the next
    // question (or the run's end) instead.
    virtual void guideMoved(const RomajiGuide& guide) { static_cast<void>(guide); }
    // A 文章 question is asked: the sentence strip shows it, nothing typed, the guide on its
    // first key. It takes the place of questionAsked for this kind.
    virtual void sentenceAsked(const Sentence& sentence, const SentenceGuide& guide) {
        static_cast<void>(sentence);
        static_cast<void>(guide);
    }
    // A hit moved the guide on within the sentence.
    virtual void sentenceGuideMoved(const SentenceGuide& guide) { static_cast<void>(guide); }
    // What the last key press typed, on screen at once (before it is judged).
    virtual void keyTyped(const std::string& text) = 0;
    // The clocks as they read now; each is called only when its text changed.
    virtual void showRunClock(const std::string& text) = 0;
    virtual void showQuestionClock(const std::string& text) = 0;
    // The run is over: the clocks stop showing, End reads "終　了", Start and End are on and
    // the mode can be chosen again. Comes before the end message.
    virtual void runEnded() = 0;
    // A finished timed run's results are to show, after its end message: the statistics,
    // then the ranking.
    virtual void showResults() = 0;
    // A 検定 is over, run out or ended with 中断: its result is to show, after the end message.
    virtual void showExamResult(const ExamResult& result) { static_cast<void>(result); }
};

}  // namespace yubimaru
