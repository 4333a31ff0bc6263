#include "practice/practice_run.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/counter.h"
#include "common/number_format.h"
#include "practice/romaji_questions.h"
#include "practice/weak_kana.h"
#include "practice/weighted_draw.h"

namespace yubimaru {
namespace {

// A clock reading cut down to the steps its display shows (0.1 s or 0.01 s), never rounded
// up: a display must not show a time that has not yet passed. The small allowance keeps a
// reading such as 12.3 (held as 12.2999…) on its own step.
double truncated(double seconds, double steps) { return std::floor(seconds * steps + 1e-7) / steps; }

std::string runClockText(double shown) { return formatNumber(shown, "####0.0"); }

}  // namespace

PracticeRun::PracticeRun(PracticeView& view, RunLog& log, KeyStats& stats, RandomSource& random, SoundPlayer& sound,
                         const Clock& clock, WeakKeySource& weakKeys)
    : view_(view), log_(log), stats_(stats), random_(random), sound_(sound), clock_(clock), weakKeys_(weakKeys) {}

void PracticeRun::setMode(PracticeMode mode) { selectedMode_ = mode; }

void PracticeRun::setKind(QuestionKind kind) { selectedKind_ = kind; }

void PracticeRun::setWords(const WordList& words) { words_ = words; }

void PracticeRun::start(const std::string& countText) {
    // A kind without questions (ことば before a word list was read) has nothing to ask.
    WordList questions = romajiQuestions(selectedKind_, words_);
    if (selectedKind_ != QuestionKind::Keys && questions.empty()) return;
    questions_ = std::move(questions);
    view_.message("指をホームポジションに置いて、準備ができたら、Enter キーを押してください。");
    state_.questionLimit = parseCount(countText);
    state_.askedInRun = 0;
    state_.mode = selectedMode_;
    state_.kind = selectedKind_;
    state_.questionIndex = -1;
    judge_.reset();
    state_.totalTime = 0;
    state_.quietUntil = 0;
    state_.running = true;
    runClockText_.clear();
    questionClockText_.clear();
    // Taken once, so the whole run drills the keys or kana that were weak as it began.
    if (drawsWeighted(state_.mode)) {
        if (state_.kind == QuestionKind::Keys) {
            weights_ = weakKeys_.currentWeights();
        } else {
            questionWeights_ = weakQuestionWeights(state_.kind, questions_, weakKeys_.currentKanaWeights());
        }
    }
    stats_.addRun(state_.kind);
    log_.runBegan(RunOpening{state_.mode, questionsInRun(), clock_.now(), state_.kind});
    view_.runStarted(state_.mode);
    state_.runStartedAt = clock_.now();
    nextQuestion();
}

// A sequential run walks all 39 keys, or all its kana or words; a timed one asks its count,
// and at least the one question whose hit ends it.
std::int16_t PracticeRun::questionsInRun() const {
    if (timed()) return std::max<std::int16_t>(state_.questionLimit, 1);
    if (state_.kind == QuestionKind::Keys) return keyCount;
    return static_cast<std::int16_t>(std::min<std::size_t>(questions_.size(), INT16_MAX));
}

void PracticeRun::nextQuestion() {
    state_.askedInRun = saturatingIncrement(state_.askedInRun);
    if (state_.kind == QuestionKind::Keys) {
        state_.currentKey = chooseKey();
        view_.questionAsked(state_.currentKey, state_.previousKey);
        state_.previousKey = state_.currentKey;
        stats_.addAsked(state_.currentKey);
    } else {
        askRomajiQuestion();
    }
    state_.questionAskedAt = clock_.now();
    state_.lastPressAt = state_.questionAskedAt;
}

// The question's judge guides from here on: the key it shows next is the key asked.
void PracticeRun::askRomajiQuestion() {
    state_.questionIndex = chooseQuestion();
    const Word& question = questions_[static_cast<std::size_t>(state_.questionIndex)];
    judge_ = RomajiJudge::forQuestion(question.kana);  // romajiQuestions() kept only such questions
    state_.currentKey = judge_->nextKey();
    view_.textQuestionAsked(question, guide());
    state_.previousKey = state_.currentKey;
    stats_.addAsked(state_.currentKey);
}

// In turn for a sequential run; drawn for a timed one, never the question just asked: evenly
// in 実践モード, by the questions' weights in 苦手克服.
int PracticeRun::chooseQuestion() {
    const int count = static_cast<int>(questions_.size());
    if (!timed()) return std::min(state_.askedInRun - 1, count - 1);
    if (count < 2) return 0;
    if (drawsWeighted(state_.mode)) {
        const auto previous = state_.questionIndex >= 0
                                  ? std::optional<std::size_t>(static_cast<std::size_t>(state_.questionIndex))
                                  : std::nullopt;
        return static_cast<int>(drawWeighted(questionWeights_, random_, previous));
    }
    int i;
    do {
        i = std::clamp(static_cast<int>(std::floor(random_.next() * count)), 0, count - 1);
    } while (i == state_.questionIndex);
    return i;
}

RomajiGuide PracticeRun::guide() const {
    return RomajiGuide{judge_->typed(), judge_->rest(), state_.currentKey, state_.previousKey};
}

KeyIndex PracticeRun::chooseKey() {
    if (!timed()) return practiceKey(state_.askedInRun);
    if (drawsWeighted(state_.mode)) return drawWeightedKey(weights_, random_, state_.previousKey);
    KeyIndex k;
    do {
        const double r = random_.next();
        k = static_cast<KeyIndex>(std::clamp(static_cast<int>(std::floor(r * keyCount)) + 1, 1, int{keyCount}));
    } while (k == state_.previousKey);
    return k;
}

void PracticeRun::keystroke(const Keystroke& key) {
    if (!state_.running) return;
    // Only the drill's own keys count as one; any other key is shown as what it types and is
    // a miss, even when that text looks like the asked key (a keypad "5").
    const std::string typed = key.key != 0 ? charOfKey(key.key) : key.text;
    view_.keyTyped(typed);
    if (state_.kind != QuestionKind::Keys) {
        romajiKeystroke(key, typed);
        return;
    }
    stats_.addStroke(state_.currentKey);
    const double now = clock_.now();
    JudgedPress press{
        state_.currentKey, key.key, typed, key.key == state_.currentKey, now - state_.questionAskedAt, now, false};
    if (press.hit) {
        hit(press);
    } else {
        miss(press);
    }
}

// The kana a press belongs to: a かな question is one kana however many characters it has
// (しゃ); in a word it is the character at the press's place, katakana as hiragana.
std::string PracticeRun::kanaAt(const std::string& question, int place) const {
    if (state_.kind == QuestionKind::Kana) return question;
    const std::vector<std::string>& kana = judge_->kana();
    if (place < 0 || static_cast<std::size_t>(place) >= kana.size()) return {};
    return kana[static_cast<std::size_t>(place)];
}

// A press is a hit when its key continues some accepted spelling; it then counts for the key
// pressed, which may not be the one the guide showed ("si" for し). A miss counts for the
// guide's key and does not move on.
void PracticeRun::romajiKeystroke(const Keystroke& key, const std::string& typed) {
    const double now = clock_.now();
    const bool accepted = key.key != 0 && judge_->accepts(key.key);
    const std::string& question = questions_[static_cast<std::size_t>(state_.questionIndex)].kana;
    const int place = judge_->nextPlace();
    JudgedPress press{accepted ? key.key : state_.currentKey,
                      key.key,
                      typed,
                      accepted,
                      now - state_.lastPressAt,
                      now,
                      false,
                      question,
                      place,
                      kanaAt(question, place)};
    state_.lastPressAt = now;
    stats_.addStroke(press.asked);
    if (!accepted) {
        miss(std::move(press));
        return;
    }
    judge_->press(key.key);
    hit(press);
}

void PracticeRun::hit(const JudgedPress& press) {
    if (timed()) {
        stats_.addTimedHit(press.asked, press.answerSeconds);
    } else {
        stats_.addHit(press.asked);
    }
    log_.pressJudged(press);
    if (judge_ && !judge_->answered()) {
        moveGuide();
    } else if (lastQuestionAnswered()) {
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
    state_.currentKey = judge_->nextKey();
    view_.guideMoved(guide());
    state_.previousKey = state_.currentKey;
    stats_.addAsked(state_.currentKey);
}

bool PracticeRun::lastQuestionAnswered() const {
    if (timed()) return state_.askedInRun >= state_.questionLimit;
    return state_.askedInRun >= questionsInRun();
}

void PracticeRun::refreshClocks() {
    if (!state_.running || !timed()) return;
    readRunClock();
    showRunClock();
    const double question = truncated(clock_.now() - state_.questionAskedAt, 100);
    const std::string text = formatNumber(question, "####0.00");
    if (text == questionClockText_) return;
    questionClockText_ = text;
    view_.showQuestionClock(text);
}

// The run clock as it reads now, cut to the tenth it shows: at the run's end, its time.
void PracticeRun::readRunClock() { state_.totalTime = truncated(clock_.now() - state_.runStartedAt, 10); }

// Shows the run clock as last read, if its text changed.
void PracticeRun::showRunClock() {
    const std::string text = runClockText(state_.totalTime);
    if (text == runClockText_) return;
    runClockText_ = text;
    view_.showRunClock(text);
}

void PracticeRun::endRun(Ending ending) {
    closeRun(ending);
    if (ending == Ending::Aborted) {
        view_.message(numberText(state_.runNumber) + "回目の練習が中断されました。");
        return;
    }
    view_.message(numberText(state_.runNumber) + "回目の練習が終わりました。");
    if (!timed()) return;
    view_.showResults();
}

// The run's time is the run clock as it reads at its end, shown as such; the log hears of the
// end before the screen does.
void PracticeRun::closeRun(Ending ending) {
    if (timed()) {
        readRunClock();
        showRunClock();
    }
    state_.running = false;
    log_.runEnded(
        RunClosing{state_.mode, ending == Ending::Finished, state_.totalTime, state_.askedInRun, state_.kind});
    view_.runEnded();
    state_.runNumber = saturatingIncrement(state_.runNumber);
}

void PracticeRun::abort() {
    if (state_.running) endRun(Ending::Aborted);
}

void PracticeRun::abortForExit() {
    if (state_.running) closeRun(Ending::Aborted);
}

}  // namespace yubimaru
