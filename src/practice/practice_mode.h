#pragma once
// The kinds of run the drill offers, and the list that names each of them everywhere: on the
// main window, in the records, in "History.db" and in the CSV export. Every part of the program
// reads a mode's words and rules from its row here, so a new mode is one more row. The stored
// words and codes are what files already written hold: a row's are never changed.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "practice/enum_rows.h"

namespace yubimaru {

enum class PracticeMode {
    Sequential,  // "練習モード": the 39 keys in practiceOrder, untimed
    Timed,       // "実践モード": the question count's number of random keys, timed, ranked
    WeakKeys,    // "苦手克服": like a timed run, but keys weighted by how weak they are; never ranked
    // "検定": 文章 for a chosen time, sentences drawn until it runs out; never ranked. Chosen in
    // the 文章 options, not in the モード frame.
    Exam,
};

struct PracticeModeRow {
    PracticeMode mode;
    std::string_view option;   // its option in the main window's モード frame; empty for none
    std::string_view name;     // its short name, as the records show it
    std::string_view csvWord;  // its word in the CSV export
    std::int64_t historyCode;  // its code in "History.db"
    bool keepsTime;            // both clocks run and every hit has an answer time
    bool ranked;               // a finished run's time may enter the ranking and "Key.conf" (see isRanked)
    bool drawsWeighted;        // the questions are drawn weighted by the learner's weak keys or kana

    bool operator==(const PracticeModeRow&) const = default;
};

// In the order of the enum, which is the order of the main window's options.
inline constexpr std::array<PracticeModeRow, 4> practiceModes{{
    {PracticeMode::Sequential, "練習モード", "練習", "練習", 0, false, false, false},
    {PracticeMode::Timed, "実践モード", "実践", "実践", 1, true, true, false},
    {PracticeMode::WeakKeys, "苦手克服", "苦手克服", "苦手克服", 2, true, false, true},
    {PracticeMode::Exam, "", "検定", "検定", 3, true, false, false},
}};

static_assert(inEnumOrder(practiceModes, &PracticeModeRow::mode),
              "practiceModes holds one row per mode, in the enum's order");

constexpr const PracticeModeRow& modeRow(PracticeMode mode) { return practiceModes.at(static_cast<std::size_t>(mode)); }

// The mode's short name, as the records show it.
constexpr std::string_view modeName(PracticeMode mode) { return modeRow(mode).name; }

// The run keeps time: both clocks run and every hit has an answer time (実践 and 苦手克服).
constexpr bool keepsTime(PracticeMode mode) { return modeRow(mode).keepsTime; }

// The questions are drawn weighted by the learner's weak keys (苦手克服 only).
constexpr bool drawsWeighted(PracticeMode mode) { return modeRow(mode).drawsWeighted; }

}  // namespace yubimaru
