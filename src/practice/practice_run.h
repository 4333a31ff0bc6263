#pragma once
// The run engine: chooses the keys, judges the presses, counts the clocks, and opens and
// closes runs. It owns no window; everything it shows goes through PracticeView.

#include <cstdint>

#include "practice/key_stats.h"
#include "practice/keyboard_model.h"
#include "practice/keystroke.h"
#include "practice/practice_view.h"
#include "practice/random_source.h"

namespace yubimaru {

enum class PracticeMode { Sequential, Timed };

// The engine's whole state, plain data; the values are those of a fresh start.
struct RunState {
    bool running = false;
    PracticeMode mode = PracticeMode::Timed;
    std::int16_t questionLimit = 0;  // questions in a timed run, taken at each start
    std::int16_t askedInRun = 0;     // questions presented in the current run
    KeyIndex currentKey = 0;         // 0 until the first question
    KeyIndex previousKey = 1;        // its highlight is removed by the next question
    FingerIndex currentFinger = 0;
    FingerIndex previousFinger = 0;
    std::int16_t runNumber = 0;      // runs ended so far, finished or aborted
    double totalTime = 0;            // the run clock, seconds; kept after the run ends
    double questionTime = 0;         // the question clock, seconds
};

class PracticeRun {
public:
    PracticeRun(PracticeView& view, KeyStats& stats, RandomSource& random);

    void setMode(PracticeMode mode);
    void start(const std::string& countText);
    void keystroke(const Keystroke& key);
    void tickTotal();
    void tickQuestion();
    void abort();

    bool running() const { return state_.running; }
    PracticeMode mode() const { return state_.mode; }
    double totalTime() const { return state_.totalTime; }
    const RunState& state() const { return state_; }

private:
    enum class Ending { Finished, Aborted };

    void nextQuestion();
    KeyIndex chooseKey();
    bool lastQuestionAnswered() const;
    void endRun(Ending ending);

    PracticeView& view_;
    KeyStats& stats_;
    RandomSource& random_;
    RunState state_;
};

}  // namespace yubimaru
