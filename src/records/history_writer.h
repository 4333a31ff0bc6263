#pragma once
// Writes one whole run into "History.db": the run, every press, and the run's share of the
// per-day summaries, in one transaction. On any failure the transaction is rolled back, so the
// file holds the whole run or none of it.

#include <optional>

#include "records/recorded_run.h"
#include "records/sqlite_database.h"

namespace yubimaru {

std::optional<SqlFailure> writeRun(SqliteDatabase& db, const RecordedRun& run);

// The same inside a write transaction the caller holds and commits (to add many runs at once).
std::optional<SqlFailure> writeRunInTransaction(SqliteDatabase& db, const RecordedRun& run);

}  // namespace yubimaru
