#pragma once
// A whole run as the history keeps it: how it began, when by the wall clock, every judged
// press with its moment, and how it ended. Plain data; RunRecorder fills it from the run's
// log, HistoryStore writes it.

#include <cstdint>
#include <vector>

#include "practice/run_log.h"

namespace yubimaru {

struct RecordedPress {
    JudgedPress judged;
    std::int64_t sinceStartMs = 0;  // from the run's first question to the press
};

struct RecordedRun {
    RunOpening opening;
    std::int64_t startedMs = 0;  // Unix time of the run's first question, milliseconds
    int utcOffsetMinutes = 0;    // the local time's offset from UTC then
    std::vector<RecordedPress> presses;
    RunClosing closing;
};

}  // namespace yubimaru
