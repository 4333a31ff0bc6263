#pragma once
// What the store reads back: the latest presses of each key and of each kana (for the weak-key
// weights) and a period's overview (for the records window), from the file's tables and from runs not yet
// in the file, merged.
//
// The readers run inside one read transaction of `db`. On a failure they return it and leave
// what they already added: a caller that shows what it has loses nothing else.

#include <cstdint>
#include <map>
#include <optional>

#include "common/local_time.h"
#include "history/history_overview.h"
#include "history/history_period.h"
#include "history/recorded_run.h"
#include "history/run_tally.h"
#include "history/sqlite_database.h"
#include "practice/key_history.h"

namespace yubimaru {

// Adds a run's presses to the keys of `history` that still have room, newest first. Call it
// for the newest run first, then for older ones.
void addRecentPresses(const RecordedRun& run, std::int64_t nowMs, KeyHistory& history);

// Adds the file's latest presses to the keys that still have room, newest first. The file's
// runs must all be older than those already added.
[[nodiscard]] std::optional<SqlFailure> readRecentPresses(SqliteDatabase& db, std::int64_t nowMs, KeyHistory& history);

// Adds a run's presses to the kana of `history` that still have room, newest first, each for
// the kana it belongs to (JudgedPress::kana); a キー run has none. Call it for the newest run
// first, then for older ones.
void addRecentKanaPresses(const RecordedRun& run, std::int64_t nowMs, KanaHistory& history);

// Adds the file's latest presses of every kana in it to the kana that still have room, newest
// first. The file's runs must all be older than those already added.
[[nodiscard]] std::optional<SqlFailure> readRecentKanaPresses(SqliteDatabase& db, std::int64_t nowMs,
                                                              KanaHistory& history);

// The statements readRecentKanaPresses runs: the first kana in the file after ?1, and the
// latest ?2 presses of kana ?1. Both find their rows through presses_by_kana, one step each,
// never by a scan of the presses; that index holds the kana presses only, and SQLite takes it
// for a query whose WHERE says `kana <> ''` as its own does.
inline constexpr const char* nextKanaSql =
    "SELECT kana FROM presses WHERE kana > ?1 AND kana <> '' ORDER BY kana LIMIT 1";
inline constexpr const char* latestKanaPressesSql =
    "SELECT p.hit, p.answer_seconds, r.mode, r.started_ms + p.since_start_ms FROM presses p "
    "JOIN runs r ON r.id = p.run_id WHERE p.kana = ?1 AND p.kana <> '' ORDER BY p.run_id DESC, p.seq DESC LIMIT ?2";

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
