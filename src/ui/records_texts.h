#pragma once
// The texts the records window prints for the history's figures, plain C++ so they can be
// checked without a window: ratios and times as the statistics window prints them, a length
// of practice, a moment of local time, a key pressed by mistake, the figures of runs of text and
// the 検定 results.

#include <cstdint>
#include <string>
#include <vector>

#include "common/local_time.h"
#include "history/history_overview.h"
#include "practice/practice_mode.h"

namespace yubimaru {

// hits ÷ presses, held as a float like the statistics window's figure so both print the same
// digits; presses must be at least 1.
float hitRatio(std::int64_t hits, std::int64_t presses);

// hits ÷ presses with two decimals, rounded as the statistics window rounds it; "---" for no press.
std::string ratioText(std::int64_t hits, std::int64_t presses);

// Seconds with two decimals ("1.25").
std::string secondsText(double seconds);

// A length of practice: "42.5秒" under a minute, "12分05秒" under an hour, else "3時間07分".
std::string durationText(double seconds);

// A moment of local time.
std::string dateText(const LocalTime& t);       // "2026-12-13"
std::string shortDateText(const LocalTime& t);  // "12/13"
std::string dateTimeText(const LocalTime& t);   // "2026-12-13 21:05"

// What was pressed instead of the asked key: the drill key's character, else the text the key
// types, with blanks and control keys named so they can be seen and read aloud ("スペース",
// "Tab", "Enter"); "(不明)" when it typed nothing.
std::string pressedKeyText(const MistakePair& pair);

// A share as a percentage with one decimal ("96.5%"); "---" for none.
std::string percentText(std::int64_t part, std::int64_t whole);

// The figures of a period's runs of text: 打鍵数, ミス and 正確率 over every run; 打鍵/秒 and 文字/分
// over the runs whose characters and run clock were measured ("---" when there is none).
struct TextFigureTexts {
    std::string presses;
    std::string misses;
    std::string accuracy;
    std::string hitsPerSecond;        // "3.21"
    std::string charactersPerMinute;  // "123.4"
};
TextFigureTexts textFigureTexts(const std::vector<RunSummary>& runs);

// A 検定 as the records list it: its start, the time chosen ("3分"), 純字数, 文字/分, and its
// grade ("中断" when ended early, "—" when it reached none).
struct ExamRow {
    std::string date;
    std::string minutes;
    std::string net;
    std::string perMinute;
    std::string grade;
};
// The 検定 among `runs`, newest first; a run without measured figures is left out.
std::vector<ExamRow> examRows(const std::vector<RunSummary>& runs);

}  // namespace yubimaru
