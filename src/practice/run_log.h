#pragma once
// What happened in a run, key by key, for whoever keeps it (the ranking, the history). The
// engine tells its log, in this order: the run began, each judged press, the run ended. It
// tells the log before it tells the screen anything that follows from the same event, so what
// the learner sees has already been handed on: a run's end reaches the log before the end
// message shows.
//
// Times are readings of the engine's Clock, in seconds: only their differences mean anything.
// Whoever keeps them as dates takes the wall-clock time once, when the run begins.

#include <cstdint>
#include <string>

#include "practice/keyboard_model.h"
#include "practice/practice_mode.h"
#include "practice/question_kind.h"
#include "practice/run_figures.h"

namespace yubimaru {

struct RunOpening {
    PracticeMode mode = PracticeMode::Timed;
    std::int16_t questionCount = 0;  // the questions the run will ask (39 for a sequential キー run)
    double at = 0;                   // clock reading as the run began, just before its first question
    QuestionKind kind = QuestionKind::Keys;
    int examMinutes = 0;             // a 検定's time chosen; 0 for any other run
};

struct JudgedPress {
    // The key that was asked. In a かな or ことば run: the key pressed for a hit, the guide's
    // next key for a miss.
    KeyIndex asked = 0;
    KeyIndex pressed = 0;  // the drill key pressed, or 0 for a key outside the drill
    std::string typed;     // what the pressed key types (UTF-8): its character for a drill key
    bool hit = false;
    // Since the asked key was asked; in a かな or ことば question, since the press before it in
    // the same question, hit or miss (since the question appeared, for its first press).
    double answerSeconds = 0;
    double at = 0;             // clock reading of the press
    bool missSounded = false;  // a miss that played the miss sound (not one silenced by the burst rule)
    // The kana or word asked (UTF-8), a sentence's written form; empty in a キー run.
    std::string question{};
    // Which kana of `question` the press belongs to, 0 for the first; in a sentence, which
    // character of its reading.
    int place = 0;
    // The kana the press belongs to: the question itself in a かな run, the character of the
    // word at `place` (katakana as hiragana) in a ことば run; empty in a キー run.
    std::string kana{};
};

struct RunClosing {
    PracticeMode mode = PracticeMode::Timed;
    bool finished = false;   // the last question was answered; false when the run was aborted
    double time = 0;         // the run's time as shown, seconds; 0 for a sequential run
    std::int16_t asked = 0;  // questions asked in the run
    QuestionKind kind = QuestionKind::Keys;
    int examMinutes = 0;     // a 検定's time chosen; 0 for any other run
    // Its presses, hits, characters completed and the run clock at its end (measured even in a
    // run that shows no clock). A 検定 that ran out its time is finished; one ended with 中断 is not.
    RunFigures figures{};
};

class RunLog {
public:
    virtual ~RunLog() = default;
    virtual void runBegan(const RunOpening& opening) = 0;
    virtual void pressJudged(const JudgedPress& press) = 0;
    virtual void runEnded(const RunClosing& closing) = 0;
};

}  // namespace yubimaru
