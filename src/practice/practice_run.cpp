#include "practice/practice_run.h"

#include <algorithm>
#include <cmath>

#include "common/counter.h"
#include "common/number_format.h"

namespace yubimaru {

PracticeRun::PracticeRun(PracticeView& view, KeyStats& stats, RandomSource& random)
    : view_(view), stats_(stats), random_(random) {}

void PracticeRun::setMode(PracticeMode mode) { state_.mode = mode; }

void PracticeRun::start(const std::string& countText) {
    view_.message("指をホームポジションに置いて、準備ができたら、Enter キーを押してください。");
    state_.questionLimit = parseCount(countText);
    state_.askedInRun = 0;
    view_.focusAnswerBox();
    state_.totalTime = 0;
    view_.setStartEnabled(false);
    nextQuestion();
    if (state_.mode == PracticeMode::Timed) view_.setTicking(true);
    view_.setEndCaption("中　断");
    state_.running = true;
}

void PracticeRun::nextQuestion() {
    state_.askedInRun = saturatingIncrement(state_.askedInRun);
    state_.currentKey = chooseKey();

    const Color previousColor = fingerColors[state_.previousFinger];
    view_.paintKey(state_.previousKey, black, previousColor);
    view_.paintFinger(state_.previousFinger, black, previousColor);

    state_.currentFinger = fingerOf(state_.currentKey);
    const Color color = fingerColors[state_.currentFinger];
    view_.paintFinger(state_.currentFinger, color, black);
    view_.paintKey(state_.currentKey, color, black);
    view_.repaintKey(state_.currentKey);

    view_.showQuestion(charOfKey(state_.currentKey));
    view_.showTyped("");
    state_.previousKey = state_.currentKey;
    state_.previousFinger = state_.currentFinger;
    stats_.addAsked(state_.currentKey);
    state_.questionTime = 0;
}

KeyIndex PracticeRun::chooseKey() {
    if (state_.mode == PracticeMode::Sequential) return practiceKey(state_.askedInRun);
    KeyIndex k;
    do {
        const double r = random_.next();
        k = static_cast<KeyIndex>(std::clamp(static_cast<int>(std::floor(r * keyCount)) + 1, 1, int{keyCount}));
    } while (k == state_.previousKey);
    return k;
}

void PracticeRun::keystroke(const Keystroke& key) {
    if (!state_.running) return;
    // Only the drill's own keys give a drill character; any other key is shown as what it
    // types and is a miss, even when that text looks like the asked key (a keypad "5").
    const auto typed = translateKeyCode(key.code);
    view_.showTyped(typed ? std::string(1, *typed) : key.text);
    stats_.addStroke(state_.currentKey);
    if (!typed || std::string(1, *typed) != charOfKey(state_.currentKey)) {
        view_.playSound("failed.wav", true);
        view_.clearAnswerBox();
        return;
    }
    stats_.addTime(state_.currentKey, state_.questionTime);
    if (lastQuestionAnswered()) {
        endRun(Ending::Finished);
    } else {
        nextQuestion();
    }
}

bool PracticeRun::lastQuestionAnswered() const {
    if (state_.mode == PracticeMode::Timed) return state_.askedInRun >= state_.questionLimit;
    return state_.askedInRun >= keyCount;
}

void PracticeRun::endRun(Ending ending) {
    state_.running = false;
    view_.setTicking(false);
    view_.setEndCaption("終　了");
    view_.setStartEnabled(true);
    view_.setEndEnabled(true);
    state_.runNumber = saturatingIncrement(state_.runNumber);
    if (ending == Ending::Aborted) {
        view_.message(numberText(state_.runNumber) + "回目の練習が中断されました。");
        return;
    }
    view_.message(numberText(state_.runNumber) + "回目の練習が終わりました。");
    if (state_.mode == PracticeMode::Sequential) return;
    view_.showResults();
}

void PracticeRun::abort() { endRun(Ending::Aborted); }

void PracticeRun::tickTotal() {
    state_.totalTime += 0.1;
    view_.showTotalTime(formatNumber(state_.totalTime, "####0.0"));
}

void PracticeRun::tickQuestion() {
    state_.questionTime += 0.01;
    view_.showQuestionTime(formatNumber(state_.questionTime, "####0.00"));
}

}  // namespace yubimaru
