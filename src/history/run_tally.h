#pragma once
// A run's presses added up the way the history's summaries hold them: per asked key (presses,
// hits, timed hits and their seconds) and per mistake (asked, pressed, typed, and the kana it
// happened in). Every miss
// counts as a mistake, the ones the burst rule silenced too. Plain data.

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "history/history_overview.h"
#include "history/recorded_run.h"

namespace yubimaru {

using MistakeKey =
    std::tuple<KeyIndex, KeyIndex, std::string, std::string>;  // asked, pressed, typed, kana ('' for keys)

struct RunTally {
    PerKey<KeyFigures> keys;
    std::map<MistakeKey, std::int64_t> mistakes;
    std::int64_t presses = 0;
    std::int64_t hits = 0;
};

// Adds `run`'s presses to `tally`. Presses of an asked key outside 1..39 count only in the
// run's totals.
void tallyRun(const RecordedRun& run, RunTally& tally);

}  // namespace yubimaru
