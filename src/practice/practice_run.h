#pragma once
// The run engine: chooses the keys, judges the presses, reads the clocks, and opens and
// closes runs. It owns no window; what it shows goes through PracticeView, what it plays
// through SoundPlayer, and the time comes from a Clock. What happened, press by press, goes
// to a RunLog, which hears of each event before the screen shows what follows from it. A
// 苦手克服 run takes its weights from a WeakKeySource once, as it starts. A run asks keys, kana
// or words (QuestionKind) through its Question, which judges the presses; the engine keeps the
// clocks, the miss sound and the count, the same for every kind.

#include <cstdint>
#include <memory>
#include <string>

#include "practice/clock.h"
#include "practice/key_stats.h"
#include "practice/keystroke.h"
#include "practice/practice_view.h"
#include "practice/question.h"
#include "practice/question_kind.h"
#include "practice/random_source.h"
#include "practice/run_figures.h"
#include "practice/run_log.h"
#include "practice/sentence.h"
#include "practice/sound_player.h"
#include "practice/weak_key_source.h"
#include "practice/word_list.h"

namespace yubimaru {

// The engine's whole state, plain data; the values are those of a fresh start. In a かな or
// ことば run the current key is the guide's next key, and moves on with every hit. Where the
// learner is within a question is the run's Question's.
struct RunState {
    bool running = false;
    PracticeMode mode = PracticeMode::Timed;  // the mode of the run in progress, or of the last one
    QuestionKind kind = QuestionKind::Keys;   // likewise its kind
    std::int16_t questionLimit = 0;           // the count asked for, taken at each start (timed runs)
    std::int16_t askedInRun = 0;              // questions presented in the current run
    KeyIndex currentKey = 0;                  // 0 until the first question
    KeyIndex previousKey = 1;                 // its highlight is removed by the next question
    std::int16_t runNumber = 0;               // runs ended so far, finished or aborted
    double totalTime = 0;                     // the run clock as last shown, seconds; kept after the run ends
    double runStartedAt = 0;                  // clock readings, seconds
    double questionAskedAt = 0;
    double quietUntil = 0;  // misses before this moment play no sound (see missSounds)
    int examMinutes = 0;    // a 検定's time; 0 for any other run
    // The run's presses and hits so far, the characters of the questions answered so far, and
    // its time once it ended; the question asked as the run ends adds its characters then.
    RunFigures figures{};
};

class PracticeRun {
public:
    // Misses this close (seconds) to the end of a waited miss sound, or to a miss silenced
    // by this rule, are presses that piled up while the sound played: they play nothing.
    static constexpr double settleTime = 0.1;

    PracticeRun(PracticeView& view, RunLog& log, KeyStats& stats, RandomSource& random, SoundPlayer& sound,
                const Clock& clock, WeakKeySource& weakKeys);

    // The mode the next run takes; a run in progress keeps the one it started with.
    void setMode(PracticeMode mode);
    // The kind the next run takes, likewise.
    void setKind(QuestionKind kind);
    // The words a ことば run asks from, in their order (as the word list's reader gives them).
    // Without a word the judge can ask, a ことば run does not start.
    void setWords(const WordList& words);
    // The sentences a 文章 run asks from, in their order; without one, a 文章 run does not start.
    void setSentences(const SentenceList& sentences);
    // The next 文章 run is a 検定 of `minutes` (one of examMinutes), whatever the mode and the
    // count: sentences drawn until the time is up, the run clock showing the time left as m:ss.
    // 0 for none; runs of other kinds are not changed by it.
    void setExamMinutes(int minutes);
    void start(const std::string& countText);
    void keystroke(const Keystroke& key);
    // Shows the clocks as they read now, each only when its text changed. The window calls
    // it as often as the screen can show a change; how often does not change the time. A 検定
    // whose time is up ends here, finished.
    void refreshClocks();
    void abort();
    // Ends a run in progress as aborted, as abort() does, but shows no message: the program is
    // closing (a stop signal, the end of the desktop session) and no box may wait for a click.
    void abortForExit();

    bool running() const { return state_.running; }
    PracticeMode selectedMode() const { return selectedMode_; }
    QuestionKind selectedKind() const { return selectedKind_; }
    // The questions of the run in progress, or of the last one; none before the first run.
    const Question* question() const { return question_.get(); }
    // The run clock as last shown: at a finished run's last hit, its time for the ranking.
    double totalTime() const { return state_.totalTime; }
    const RunState& state() const { return state_; }

private:
    enum class Ending { Finished, Aborted };

    bool timed() const { return keepsTime(state_.mode); }
    bool exam() const { return state_.mode == PracticeMode::Exam; }
    double examSeconds() const { return state_.examMinutes * 60.0; }
    bool examTimeUp() const;
    std::int16_t questionsInRun() const;
    void nextQuestion();
    void moveGuide();
    void hit(const JudgedPress& press);
    void miss(JudgedPress press);
    bool missSounds(double now);
    bool lastQuestionAnswered() const;
    void readRunClock();
    double runSeconds() const;
    void showRunClock();
    void endRun(Ending ending);
    void closeRun(Ending ending);

    PracticeView& view_;
    RunLog& log_;
    KeyStats& stats_;
    RandomSource& random_;
    SoundPlayer& sound_;
    const Clock& clock_;
    WeakKeySource& weakKeys_;
    PracticeMode selectedMode_ = PracticeMode::Timed;
    QuestionKind selectedKind_ = QuestionKind::Keys;
    WordList words_;
    SentenceList sentences_;
    int examMinutes_ = 0;
    std::unique_ptr<Question> question_;  // the run's questions, made as it starts
    RunState state_;
    std::string runClockText_;  // what the clocks show, so unchanged texts are not sent again
    std::string questionClockText_;
};

}  // namespace yubimaru
