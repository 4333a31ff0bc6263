#pragma once
// Stand-ins for what the run engine talks to: a view that writes down every call as one line
// of text, so tests can check both what the engine showed and in which order; a run log that
// keeps every event (and can write it among the view's lines); a clock the test moves by
// hand; a sound player that takes time to play; a scripted random draw; and the weak-key
// weights the test chooses.

#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "practice/clock.h"
#include "practice/keystroke.h"
#include "practice/practice_view.h"
#include "practice/random_source.h"
#include "practice/run_log.h"
#include "practice/sound_player.h"
#include "practice/weak_key_source.h"

namespace yubimaru::testing {

inline std::string modeText(PracticeMode mode) {
    switch (mode) {
    case PracticeMode::Sequential: return "sequential";
    case PracticeMode::Timed: return "timed";
    case PracticeMode::WeakKeys: return "weak keys";
    case PracticeMode::Exam: return "exam";
    }
    return "?";
}

// A clock reading or a time as the shortest text that reads back the same.
inline std::string secondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", seconds);
    return text;
}

// "P presses H hits C characters S s".
inline std::string figuresText(const RunFigures& figures) {
    return std::to_string(figures.presses) + " presses " + std::to_string(figures.hits) + " hits " +
           std::to_string(figures.characters) + " characters " + secondsText(figures.seconds) + " s";
}

class RecordingView : public PracticeView {
public:
    std::vector<std::string> calls;

    void message(const std::string& text) override { calls.push_back("message " + text); }
    void runStarted(PracticeMode mode) override { calls.push_back("runStarted " + modeText(mode)); }
    void questionAsked(KeyIndex asked, KeyIndex previous) override {
        calls.push_back("questionAsked " + charOfKey(asked) + " after " + charOfKey(previous));
    }
    void textQuestionAsked(const Word& question, const RomajiGuide& guide) override {
        calls.push_back("textQuestionAsked " + question.kana + " " + question.written + " " + guideText(guide));
    }
    void guideMoved(const RomajiGuide& guide) override { calls.push_back("guideMoved " + guideText(guide)); }
    void sentenceAsked(const Sentence& sentence, const SentenceGuide& guide) override {
        calls.push_back("sentenceAsked " + sentence.written() + " " + guideText(guide));
    }
    void sentenceGuideMoved(const SentenceGuide& guide) override {
        calls.push_back("sentenceGuideMoved " + guideText(guide));
    }
    void keyTyped(const std::string& text) override { calls.push_back("keyTyped " + text); }
    void showRunClock(const std::string& text) override { calls.push_back("showRunClock " + text); }
    void showQuestionClock(const std::string& text) override { calls.push_back("showQuestionClock " + text); }
    void runEnded() override { calls.emplace_back("runEnded"); }
    void showResults() override { calls.emplace_back("showResults"); }
    void showExamResult(const ExamResult& result) override {
        calls.push_back("showExamResult " + std::to_string(result.minutes) +
                        (result.ranToEnd ? " ran to end " : " ended early ") + figuresText(result.figures));
    }

    // "typed|rest N after M": the romaji typed and to type, the key shown next and the one before.
    static std::string guideText(const RomajiGuide& guide) {
        return guide.typed + "|" + guide.rest + " " + charOfKey(guide.next) + " after " + charOfKey(guide.shown);
    }

    // "typed|rest N after M, R read P parts": the romaji guide, the reading's characters and the
    // parts typed in full.
    static std::string guideText(const SentenceGuide& guide) {
        return guideText(guide.romaji) + ", " + std::to_string(guide.readingDone) + " read " +
               std::to_string(guide.partsDone) + " parts";
    }

    // The calls whose text starts with prefix, in order.
    std::vector<std::string> only(const std::string& prefix) const {
        std::vector<std::string> picked;
        for (const auto& call : calls) {
            if (call.rfind(prefix, 0) == 0) picked.push_back(call);
        }
        return picked;
    }
};

// Keeps every event the engine logs. With `lines` set, it also writes each there as a line
// starting with "log", so a test sees the log's place among the view's calls.
class RecordingLog : public RunLog {
public:
    std::vector<RunOpening> openings;
    std::vector<JudgedPress> presses;
    std::vector<RunClosing> closings;
    std::vector<std::string>* lines = nullptr;
    std::function<void()> onEnded;  // called as the end arrives, to look at what shows then

    void runBegan(const RunOpening& opening) override {
        openings.push_back(opening);
        write("log runBegan " + modeText(opening.mode) + " " + std::to_string(opening.questionCount));
    }
    void pressJudged(const JudgedPress& press) override {
        presses.push_back(press);
        write("log press " + charOfKey(press.asked) + (press.hit ? " hit" : " miss"));
    }
    void runEnded(const RunClosing& closing) override {
        closings.push_back(closing);
        write(std::string("log runEnded ") + (closing.finished ? "finished " : "aborted ") + modeText(closing.mode) +
              " " + secondsText(closing.time));
        if (onEnded) onEnded();
    }

private:
    void write(const std::string& line) const {
        if (lines) lines->push_back(line);
    }
};

// A clock that stands still until the test moves it.
class ScriptedClock : public Clock {
public:
    double now() const override { return now_; }
    void advance(double seconds) { now_ += seconds; }

private:
    double now_ = 1000.0;  // any start: the engine must only use differences
};

// Writes down what it plays; a waited sound takes `length` seconds of the clock, as a real
// one holds the caller until it has played.
class TimedSound : public SoundPlayer {
public:
    TimedSound(ScriptedClock& clock, double length) : clock_(clock), length_(length) {}
    std::vector<std::string> played;

    void play(const std::string& path, bool wait) override {
        played.push_back(path + (wait ? " wait" : " nowait"));
        if (wait) clock_.advance(length_);
    }

private:
    ScriptedClock& clock_;
    double length_;
};

// Hands out the values it was given, then draws that walk through the keys in turn
// (so a run never gets stuck re-drawing the key it just asked).
class ScriptedRandom : public RandomSource {
public:
    explicit ScriptedRandom(std::vector<double> values) { script(std::move(values)); }
    double next() override {
        ++drawn_;
        if (values_.empty()) return (fallback_++ % keyCount + 0.5) / keyCount;
        const double value = values_.front();
        values_.pop_front();
        return value;
    }
    void script(std::vector<double> values) {
        values_.assign(values.begin(), values.end());
        drawn_ = 0;
    }
    std::size_t drawn() const { return drawn_; }

private:
    std::deque<double> values_;
    std::size_t drawn_ = 0;
    int fallback_ = 0;
};

// Weights chosen by the test (every key 1 unless set; no kana weighed unless set, so every
// kana and word alike), and how often a run asked for them.
class FixedWeights : public WeakKeySource {
public:
    FixedWeights() { weights.fill(1.0); }
    KeyWeights currentWeights() override {
        ++asked;
        return weights;
    }
    KanaWeights currentKanaWeights() override {
        ++kanaAsked;
        return kanaWeights;
    }

    KeyWeights weights{};
    KanaWeights kanaWeights;
    int asked = 0;
    int kanaAsked = 0;
};

// The press of the key that types letter or sign c ('a' and 'A' alike); '!' is a key outside
// the drill.
inline Keystroke pressOf(char c) {
    if (c == '!') return Keystroke{0, "!"};
    const std::string letter(1, c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    return Keystroke{keyOfChar(letter), letter};
}

// The draw that makes the timed mode ask key k.
inline double drawFor(KeyIndex k) { return (k - 1 + 0.5) / keyCount; }

}  // namespace yubimaru::testing
