#pragma once
// The kinds of run the drill offers.

#include <string_view>

namespace yubimaru {

enum class PracticeMode {
    Sequential,  // "練習モード": the 39 keys in practiceOrder, untimed
    Timed,       // "実践モード": the question count's number of random keys, timed, ranked
    WeakKeys,    // "苦手克服": like a timed run, but keys weighted by how weak they are; never ranked
};

// The kind's short name, as the records show it and the CSV export writes it.
constexpr std::string_view modeName(PracticeMode mode) {
    switch (mode) {
    case PracticeMode::Sequential: return "練習";
    case PracticeMode::Timed: return "実践";
    case PracticeMode::WeakKeys: return "苦手克服";
    }
    return "実践";
}

// The run keeps time: both clocks run and every hit has an answer time (実践 and 苦手克服).
constexpr bool keepsTime(PracticeMode mode) { return mode != PracticeMode::Sequential; }

// A finished run's time enters the ranking and "Key.conf" (実践 only).
constexpr bool isRanked(PracticeMode mode) { return mode == PracticeMode::Timed; }

// The questions are drawn weighted by the learner's weak keys (苦手克服 only).
constexpr bool drawsWeighted(PracticeMode mode) { return mode == PracticeMode::WeakKeys; }

}  // namespace yubimaru
