#pragma once
// Per-key counters of every run since the program started, the kinds of question those runs
// asked, and the two figures the statistics window shows for each key.

#include <array>
#include <cstdint>
#include <string>

#include "practice/keyboard_model.h"
#include "practice/per_key.h"
#include "practice/question_kind.h"

namespace yubimaru {

class KeyStats {
public:
    // A run of `kind` began: its presses count from now on.
    void addRun(QuestionKind kind) { kindsCounted_.at(static_cast<std::size_t>(kind)) = true; }
    // Some run counted here asked questions of `kind`.
    bool counts(QuestionKind kind) const { return kindsCounted_.at(static_cast<std::size_t>(kind)); }

    // The key became the asked key.
    void addAsked(KeyIndex k);
    // A key was pressed, right or wrong, while k was asked.
    void addStroke(KeyIndex k);
    // k was hit in a sequential run, which keeps no time.
    void addHit(KeyIndex k);
    // k was hit in a timed run, `seconds` after it was asked.
    void addTimedHit(KeyIndex k, double seconds);

    std::int16_t asked(KeyIndex k) const { return asked_.at(k); }
    std::int16_t strokes(KeyIndex k) const { return strokes_.at(k); }
    std::int16_t hits(KeyIndex k) const { return hits_.at(k); }
    std::int16_t timedHits(KeyIndex k) const { return timedHits_.at(k); }
    double timeSum(KeyIndex k) const { return timeSum_.at(k); }

    // The average time of the timed hits with two decimals, "---" before the first.
    std::string averageTimeText(KeyIndex k) const;
    // hits / strokes held as a float with two decimals, "---" when never pressed. Every
    // hit is a press, so it never exceeds 1.
    std::string accuracyText(KeyIndex k) const;

private:
    PerKey<std::int16_t> asked_;
    PerKey<std::int16_t> strokes_;
    PerKey<std::int16_t> hits_;
    PerKey<std::int16_t> timedHits_;
    PerKey<double> timeSum_;
    std::array<bool, questionKinds.size()> kindsCounted_{};
};

}  // namespace yubimaru
