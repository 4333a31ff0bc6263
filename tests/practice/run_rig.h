#pragma once
// The run engine among the stand-ins of recording_view.h, as the run tests drive it: a scripted
// draw, a clock moved by hand and a miss sound that takes a quarter of a second.

#include <string>

#include "practice/practice_run.h"
#include "practice/recording_view.h"

namespace yubimaru::testing {

struct RunRig {
    RecordingView view;
    RecordingLog log;
    KeyStats stats;
    ScriptedRandom random{{}};
    ScriptedClock clock;
    TimedSound sound{clock, 0.25};
    FixedWeights weights;
    PracticeRun run{view, log, stats, random, sound, clock, weights};

    // Presses the keys that type `keys` (pressOf), a second apart: far enough for every miss to sound.
    void type(const std::string& keys) {
        for (const char c : keys) {
            clock.advance(1.0);
            run.keystroke(pressOf(c));
        }
    }
};

// Answers the question now as the guide spells it.
inline void answerByGuide(PracticeRun& run) {
    const auto question = run.state().askedInRun;
    while (run.running() && run.state().askedInRun == question) run.keystroke(Keystroke{run.state().currentKey, ""});
}

}  // namespace yubimaru::testing
