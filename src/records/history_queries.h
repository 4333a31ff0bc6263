#pragma once
// What the store reads back: the latest presses of each key (for the weak-key weights) and a
// period's overview (for the records window), from the file's tables and from runs not yet
// in the file, merged.
//
// The readers run inside one read transaction of `db`. On a failure they return it and leave
// what they already added: a caller that shows what it has loses nothing else.

#include <cstdint>
#include <map>
#include <optional>

#include "practice/key_history.h"
#include "records/history_overview.h"
#include "records/local_time.h"
#include "records/recorded_run.h"
#include "records/run_tally.h"
#include "records/sqlite_database.h"

namespace yubimaru {

// Adds a run's presses to the keys of `history` that still have room, newest first. Call it
// for the newest run first, then for older ones.
void addRecentPresses(const RecordedRun& run, std::int64_t nowMs, KeyHistory& history);

// Adds the file's latest presses to the keys that still have room, newest first. The file's
// runs must all be older than those already added.
[[nodiscard]] std::optional<SqlFailure> readRecentPresses(SqliteDatabase& db, std::int64_t nowMs, KeyHistory& history);

// A period's overview while it is being gathered.
struct OverviewTally {
    PeriodStart start;                 // runs that began before it are left out
    std::optional<QuestionKind> kind;  // runs of other kinds are left out; none: every kind (すべて)
    HistoryOverview overview;          // keys and runs so far; pairs and totals come from finish
    std::map<MistakeKey, std::int64_t> mistakes;
};

// Adds the file's summaries and runs of the period and kind.
[[nodiscard]] std::optional<SqlFailure> readOverview(SqliteDatabase& db, OverviewTally& tally);

// Adds a run not yet in the file, when it falls in the period and is of the kind.
void addRunToOverview(const RecordedRun& run, OverviewTally& tally);

// The runs oldest first, the ten most frequent mistakes (most frequent first; ties in key
// order), each with the kana it happened in most, and the totals.
HistoryOverview finishOverview(OverviewTally tally);

}  // namespace yubimaru
