#include "practice/practice_run.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "common/counter.h"
#include "common/number_format.h"

namespace yubimaru {
namespace {

// A clock reading cut down to the steps its display shows (0.1 s or 0.01 s), never rounded
// up: a display must not show a time that has not yet passed. The small allowance keeps a
// reading such as 12.3 (held as 12.2999…) on its own step.
double truncated(double seconds, double steps) { return std::floor(seconds * steps + 1e-7) / steps; }

std::string runClockText(double shown) { return formatNumber(shown, "####0.0"); }

// A 検定's clock: the time left as m:ss, a second counted off only once it has passed in full.
std::string examClockText(double limit, double shown) {
    const int left = std::max(static_cast<int>(limit - std::floor(shown)), 0);
    const int seconds = left % 60;
    return std::to_string(left / 60) + (seconds < 10 ? ":0" : ":") + std::to_string(seconds);
}

}  // namespace

PracticeRun::PracticeRun(PracticeView& view, RunLog& log, KeyStats& stats, RandomSource& random, SoundPlayer& sound,
                         const Clock& clock, WeakKeySource& weakKeys)
    : view_(view), log_(log), stats_(stats), random_(random), sound_(sound), clock_(clock), weakKeys_(weakKeys) {}

void PracticeRun::setMode(PracticeMode mode) { selectedMode_ = mode; }

void PracticeRun::setKind(QuestionKind kind) { selectedKind_ = kind; }

void PracticeRun::setWords(const WordList& words) { words_ = words; }

void PracticeRun::setSentences(const SentenceList& sentences) { sentences_ = sentences; }

void PracticeRun::setExamMinutes(int minutes) { examMinutes_ = minutes; }

void PracticeRun::start(const std::string& countText) {
    // A kind without questions (ことば before a word list was read) has nothing to ask.
    std::unique_ptr<Question> question = questionsOf(selectedKind_, words_, sentences_);
    if (!question) return;
    question_ = std::move(question);
    view_.message("指をホームポジションに置いて、準備ができたら、Enter キーを押してください。");
    const bool isExam = selectedKind_ == QuestionKind::Sentences && examMinutes_ > 0;
    state_.examMinutes = isExam ? examMinutes_ : 0;
    state_.mode = isExam ? PracticeMode::Exam : selectedMode_;
    state_.questionLimit = isExam ? 0 : parseCount(countText);  // a 検定 asks until its time is up
    state_.askedInRun = 0;
    state_.kind = selectedKind_;
    state_.totalTime = 0;
    state_.quietUntil = 0;
    state_.figures = RunFigures{};
    state_.running = true;
    runClockText_.clear();
    questionClockText_.clear();
    // Taken once, so the whole run drills the keys or kana that were weak as it began.
    if (drawsWeighted(state_.mode)) question_->takeWeights(weakKeys_);
    stats_.addRun(state_.kind);
    log_.runBegan(RunOpening{state_.mode, questionsInRun(), clock_.now(), state_.kind, state_.examMinutes});
    view_.runStarted(state_.mode);
    state_.runStartedAt = clock_.now();
    nextQuestion();
}

// A sequential run walks all 39 keys, or all its kana, words or sentences; a timed one asks its
// count, and at least the one question whose hit ends it. A 検定 asks until its time is up, so
// none is counted on.
std::int16_t PracticeRun::questionsInRun() const {
    if (exam()) return 0;
    if (timed()) return std::max<std::int16_t>(state_.questionLimit, 1);
    return question_->walkLength();
}

void PracticeRun::nextQuestion() {
    state_.askedInRun = saturatingIncrement(state_.askedInRun);
    question_->next(state_.mode, state_.askedInRun, random_, state_.previousKey);
    state_.currentKey = question_->askedKey();
    question_->show(view_, state_.previousKey);
    state_.previousKey = state_.currentKey;
    stats_.addAsked(state_.currentKey);
    state_.questionAskedAt = clock_.now();
}

void PracticeRun::keystroke(const Keystroke& key) {
    if (!state_.running) return;
    // A press after a 検定's time is up comes too late: the test ends without it.
    if (examTimeUp()) {
        endRun(Ending::Finished);
        return;
    }
    // Only the drill's own keys count as one; any other key is shown as what it types and is
    // a miss, even when that text looks like the asked key (a keypad "5").
    std::string typed = key.key != 0 ? charOfKey(key.key) : key.text;
    view_.keyTyped(typed);
    JudgedPress press = question_->judge(key, std::move(typed), clock_.now(), state_.questionAskedAt);
    stats_.addStroke(press.asked);
    ++state_.figures.presses;
    if (press.hit) {
        hit(press);
    } else {
        miss(std::move(press));
    }
}

void PracticeRun::hit(const JudgedPress& press) {
    if (timed()) {
        stats_.addTimedHit(press.asked, press.answerSeconds);
    } else {
        stats_.addHit(press.asked);
    }
    ++state_.figures.hits;
    log_.pressJudged(press);
    if (!question_->answered()) {
        moveGuide();
        return;
    }
    state_.figures.characters += question_->charactersDone();
    if (lastQuestionAnswered()) {
        endRun(Ending::Finished);
    } else {
        nextQuestion();
    }
}

void PracticeRun::miss(JudgedPress press) {
    press.missSounded = missSounds(press.at);
    log_.pressJudged(press);
    if (!press.missSounded) return;
    sound_.play("failed.wav", true);
    state_.quietUntil = clock_.now() + settleTime;
}

// A miss plays the miss sound to its end, and no event is handled meanwhile, so presses made
// during it wait in the window system's queue and all arrive the moment it ends. Those are
// still shown and counted, but play nothing: otherwise each would wait for a sound of its
// own, and a burst of presses would hold the window for as many sounds. A miss is taken to
// be one of them when it comes within settleTime of the sound's end or of the silenced miss
// before it; the keyboard has to rest that long before a miss sounds again.
bool PracticeRun::missSounds(double now) {
    if (now < state_.quietUntil) {
        state_.quietUntil = now + settleTime;
        return false;
    }
    return true;
}

// The guide goes on to the question's next key, which is asked from now on.
void PracticeRun::moveGuide() {
    state_.currentKey = question_->askedKey();
    question_->showProgress(view_, state_.previousKey);
    state_.previousKey = state_.currentKey;
    stats_.addAsked(state_.currentKey);
}

bool PracticeRun::lastQuestionAnswered() const {
    if (exam()) return false;
    if (timed()) return state_.askedInRun >= state_.questionLimit;
    return state_.askedInRun >= questionsInRun();
}

// With the allowance the clock's reading gets (truncated), so a minute held as 59.9999… is up.
bool PracticeRun::examTimeUp() const { return exam() && clock_.now() - state_.runStartedAt + 1e-7 >= examSeconds(); }

void PracticeRun::refreshClocks() {
    if (!state_.running || !timed()) return;
    if (examTimeUp()) {
        endRun(Ending::Finished);
        return;
    }
    readRunClock();
    showRunClock();
    const double question = truncated(clock_.now() - state_.questionAskedAt, 100);
    const std::string text = formatNumber(question, "####0.00");
    if (text == questionClockText_) return;
    questionClockText_ = text;
    view_.showQuestionClock(text);
}

// The run clock as it reads now, cut to the tenth it shows: at the run's end, its time. A 検定's
// never reads past its time.
void PracticeRun::readRunClock() { state_.totalTime = runSeconds(); }

double PracticeRun::runSeconds() const {
    if (examTimeUp()) return examSeconds();
    return truncated(clock_.now() - state_.runStartedAt, 10);
}

// Shows the run clock as last read, if its text changed: a 検定's shows the time left.
void PracticeRun::showRunClock() {
    const std::string text = exam() ? examClockText(examSeconds(), state_.totalTime) : runClockText(state_.totalTime);
    if (text == runClockText_) return;
    runClockText_ = text;
    view_.showRunClock(text);
}

// A finished timed run's results show after its end message, and a 検定's result after its
// own, however it ended.
void PracticeRun::endRun(Ending ending) {
    closeRun(ending);
    if (ending == Ending::Aborted) {
        view_.message(numberText(state_.runNumber) + "回目の練習が中断されました。");
    } else {
        view_.message(numberText(state_.runNumber) + "回目の練習が終わりました。");
    }
    if (exam()) {
        view_.showExamResult(ExamResult{state_.examMinutes, ending == Ending::Finished, state_.figures});
    } else if (timed() && ending == Ending::Finished) {
        view_.showResults();
    }
}

// The run's time is the run clock as it reads at its end, shown as such; a run that shows no
// clock measures it the same way for its figures. The log hears of the end before the screen
// does.
void PracticeRun::closeRun(Ending ending) {
    if (timed()) {
        readRunClock();
        showRunClock();
    }
    state_.running = false;
    if (!question_->answered()) state_.figures.characters += question_->charactersDone();
    state_.figures.seconds = timed() ? state_.totalTime : runSeconds();
    log_.runEnded(RunClosing{state_.mode, ending == Ending::Finished, state_.totalTime, state_.askedInRun, state_.kind,
                             state_.examMinutes, state_.figures});
    view_.runEnded();
    state_.runNumber = saturatingIncrement(state_.runNumber);
}

// 中断 after a 検定's time is up comes too late as a press does: the test ran to its end.
void PracticeRun::abort() {
    if (state_.running) endRun(examTimeUp() ? Ending::Finished : Ending::Aborted);
}

void PracticeRun::abortForExit() {
    if (state_.running) closeRun(Ending::Aborted);
}

}  // namespace yubimaru
