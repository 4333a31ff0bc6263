#pragma once
// What the history holds for a period, as the records window shows it: per-key figures, the
// runs, the keys hit by mistake and the totals, of one kind of run or of every kind. Plain
// data, filled by the history store.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "practice/keyboard_model.h"
#include "practice/per_key.h"
#include "practice/practice_mode.h"
#include "practice/question_kind.h"
#include "practice/run_figures.h"

namespace yubimaru {

// The periods the window offers, each ending now and starting at a local midnight: today's,
// that of 6 days before (7 days in all), that of 29 days before, or the beginning of the history.
enum class HistoryPeriod { Today, SevenDays, ThirtyDays, All };

struct KeyFigures {
    std::int64_t presses = 0;  // presses made while the key was asked, in the runs of the kind chosen
    std::int64_t hits = 0;
    std::int64_t timedHits = 0;  // hits in timed and weak-key runs
    double timedHitSeconds = 0;  // their answer times added up
};

struct RunSummary {
    std::int64_t id = 0;
    std::int64_t startedMs = 0;  // Unix time of the start, milliseconds
    int utcOffsetMinutes = 0;    // the local time's offset from UTC at the start
    PracticeMode mode = PracticeMode::Timed;
    int questionCount = 0;
    bool finished = false;
    double time = 0;  // the run's time as shown, seconds (0 for a sequential run)
    std::int64_t presses = 0;
    std::int64_t hits = 0;
    QuestionKind kind = QuestionKind::Keys;
    int examMinutes = 0;  // a 検定's time chosen; 0 for any other run
    // The characters of the written text completed and the run clock at the end, seconds; none
    // for a run kept before the history measured them.
    std::optional<std::int64_t> characters{};
    std::optional<double> seconds{};
};

// A run's figures, when its characters and seconds were measured.
inline std::optional<RunFigures> figuresOf(const RunSummary& run) {
    if (!run.characters || !run.seconds) return std::nullopt;
    return RunFigures{static_cast<int>(run.presses), static_cast<int>(run.hits), static_cast<int>(*run.characters),
                      *run.seconds};
}

// An asked key and what was pressed instead, with how often: pressed is the drill key, or 0
// with typed holding what a key outside the drill types. In かな and ことば runs the same pair may
// happen in several kana: kana is the one it happened in most ('' when that was in キー runs).
struct MistakePair {
    KeyIndex asked = 0;
    KeyIndex pressed = 0;
    std::string typed;
    std::int64_t count = 0;
    std::string kana{};
};

struct HistoryTotals {
    std::int64_t runs = 0;
    std::int64_t presses = 0;
    std::int64_t hits = 0;
    double practiceSeconds = 0;  // the runs' times added up
};

struct HistoryOverview {
    PerKey<KeyFigures> keys;
    std::vector<RunSummary> runs;    // every run of the period, oldest first
    std::vector<MistakePair> pairs;  // the ten most frequent, most frequent first
    HistoryTotals totals;
};

}  // namespace yubimaru
