#pragma once
// What the screen shows of the drill: a run opening and closing, each question, each key
// typed and the two clocks. The main window implements it and turns these into colours and
// repaints; tests implement it with a recorder.

#include <string>

#include "practice/keyboard_model.h"
#include "practice/practice_mode.h"

namespace yubimaru {

// How a run ended, for the screen and for whoever takes the time on to the ranking.
struct RunEnd {
    bool finished = false;  // the last question was answered; false when the run was aborted
    PracticeMode mode = PracticeMode::Timed;
    double totalTime = 0;  // the run clock as last shown, seconds; 0 in a sequential run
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
    // What the last key press typed, on screen at once (before it is judged).
    virtual void keyTyped(const std::string& text) = 0;
    // The clocks as they read now; each is called only when its text changed.
    virtual void showRunClock(const std::string& text) = 0;
    virtual void showQuestionClock(const std::string& text) = 0;
    // The run is over: the clocks stop showing, End reads "終　了", Start and End are on and
    // the mode can be chosen again. Comes before the end message.
    virtual void runEnded(const RunEnd& end) = 0;
    // Hands a finished timed run over to the statistics and ranking windows.
    virtual void showResults() = 0;
};

}  // namespace yubimaru
