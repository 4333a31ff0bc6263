#pragma once
// A PracticeView that writes down every call as one line of text, so tests can check
// both what the engine showed and in which order.

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "practice/practice_view.h"
#include "practice/random_source.h"

namespace yubimaru::testing {

inline std::string hex(Color c) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%06X", static_cast<unsigned>(c));
    return buffer;
}

class RecordingView : public PracticeView {
public:
    std::vector<std::string> calls;

    void showQuestion(const std::string& text) override { calls.push_back("showQuestion " + text); }
    void showTyped(const std::string& text) override { calls.push_back("showTyped " + text); }
    void paintKey(KeyIndex k, Color fore, Color back) override {
        calls.push_back("paintKey " + std::to_string(k) + " " + hex(fore) + " " + hex(back));
    }
    void repaintKey(KeyIndex k) override { calls.push_back("repaintKey " + std::to_string(k)); }
    void paintFinger(FingerIndex f, Color fore, Color back) override {
        calls.push_back("paintFinger " + std::to_string(f) + " " + hex(fore) + " " + hex(back));
    }
    void showTotalTime(const std::string& text) override { calls.push_back("showTotalTime " + text); }
    void showQuestionTime(const std::string& text) override { calls.push_back("showQuestionTime " + text); }
    void setStartEnabled(bool enabled) override { calls.push_back(std::string("setStartEnabled ") + (enabled ? "1" : "0")); }
    void setEndEnabled(bool enabled) override { calls.push_back(std::string("setEndEnabled ") + (enabled ? "1" : "0")); }
    void setEndCaption(const std::string& text) override { calls.push_back("setEndCaption " + text); }
    void focusAnswerBox() override { calls.emplace_back("focusAnswerBox"); }
    void clearAnswerBox() override { calls.emplace_back("clearAnswerBox"); }
    void setTicking(bool on) override { calls.push_back(std::string("setTicking ") + (on ? "1" : "0")); }
    void message(const std::string& text) override { calls.push_back("message " + text); }
    void playSound(const std::string& file, bool wait) override {
        calls.push_back("playSound " + file + (wait ? " wait" : " nowait"));
    }
    void showResults() override { calls.emplace_back("showResults"); }

    // The calls whose text starts with prefix, in order.
    std::vector<std::string> only(const std::string& prefix) const {
        std::vector<std::string> picked;
        for (const auto& call : calls) {
            if (call.rfind(prefix, 0) == 0) picked.push_back(call);
        }
        return picked;
    }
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

// The draw that makes the timed mode ask key k.
inline double drawFor(KeyIndex k) { return (k - 1 + 0.5) / keyCount; }

}  // namespace yubimaru::testing
