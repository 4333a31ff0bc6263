#pragma once
// The texts the records window prints for the history's figures, plain C++ so they can be
// checked without a window: ratios and times as the statistics window prints them, a length
// of practice, a moment of local time and a key pressed by mistake.

#include <cstdint>
#include <string>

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

}  // namespace yubimaru
