#pragma once
// Writes whole runs into "History.db": each run, every press, and the run's share of the
// per-day summaries, in one transaction. On any failure the transaction is rolled back, so the
// file holds all of the runs or none of them.

#include <optional>
#include <span>

#include "history/recorded_run.h"
#include "history/sqlite_database.h"

namespace yubimaru {

[[nodiscard]] std::optional<SqlFailure> writeRuns(SqliteDatabase& db, std::span<const RecordedRun> runs);
[[nodiscard]] std::optional<SqlFailure> writeRun(SqliteDatabase& db, const RecordedRun& run);

}  // namespace yubimaru
