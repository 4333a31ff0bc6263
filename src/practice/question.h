#pragma once
// A run's questions, whatever their kind, as the engine asks them: which comes next, what the
// screen shows of it, the key the keyboard and finger row show as asked, how a press is judged
// and whether the question is answered. The engine keeps the clocks, the miss sound and the run's
// count; the question keeps its kind's list and where the learner is in the one asked now.
//
// A run makes its questions once, as it starts (questionsOf), and asks them one after another
// through the same object: first next(), then show(); then judge() for each press, and after a
// hit that leaves the question unanswered, showProgress().

#include <cstdint>
#include <memory>
#include <string>

#include "practice/keyboard_model.h"
#include "practice/keystroke.h"
#include "practice/practice_mode.h"
#include "practice/practice_view.h"
#include "practice/question_kind.h"
#include "practice/random_source.h"
#include "practice/run_log.h"
#include "practice/sentence.h"
#include "practice/weak_key_source.h"
#include "practice/word_list.h"

namespace yubimaru {

class Question {
public:
    virtual ~Question() = default;

    // How many questions a run that keeps no time asks: each of the list's once.
    virtual std::int16_t walkLength() const = 0;
    // Takes a 苦手克服 run's weights from `source`, once as the run starts.
    virtual void takeWeights(WeakKeySource& source) = 0;
    // Goes on to the run's `number`-th question (1 for the first) in `mode` (question_draw.h).
    // `shown` is the key the keyboard shows as asked, perhaps from the run before.
    virtual void next(PracticeMode mode, int number, RandomSource& random, KeyIndex shown) = 0;
    // Puts the question on screen; `shown` is the key shown before, back in its finger's colours.
    virtual void show(PracticeView& view, KeyIndex shown) const = 0;
    // After a hit that left the question unanswered: shows where the learner now stands.
    virtual void showProgress(PracticeView& view, KeyIndex shown) const = 0;
    // The key asked now, which the keyboard and the finger row show.
    virtual KeyIndex askedKey() const = 0;
    // Judges `key`, which typed `typed`, pressed at clock reading `now` while the question shown
    // at `askedAt` is asked; a hit is taken. The press is not yet judged for the miss sound.
    virtual JudgedPress judge(const Keystroke& key, std::string typed, double now, double askedAt) = 0;
    // Every key of the question has been hit.
    virtual bool answered() const = 0;
    // Which of the list's questions is asked now (a key's: the key - 1); -1 before the first.
    virtual int index() const = 0;
    // The characters of the written text the question has completed so far (run_figures.h): a
    // key once hit, a kana's characters once answered, a word's kana typed in full, a
    // sentence's written characters whose reading is typed in full.
    virtual int charactersDone() const = 0;
};

// The questions of a run of `kind`; ことば ones from `words`, 文章 ones from `sentences`. None when
// the kind has nothing to ask (ことば or 文章 without one the romaji judge can ask).
std::unique_ptr<Question> questionsOf(QuestionKind kind, const WordList& words, const SentenceList& sentences);

}  // namespace yubimaru
