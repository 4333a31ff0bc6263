#pragma once
// "History.db" as version 1 of the program left it, before runs of kana and words: version 1's
// tables, made by its own step, holding runs that the current writer wrote into a file beside
// it. Version 1 knew キー runs only, so every run given must be one.

#include <filesystem>
#include <optional>
#include <span>

#include "records/history_schema.h"
#include "records/history_writer.h"
#include "records/recorded_run.h"
#include "records/sqlite_database.h"

namespace yubimaru::testing {

// Every row of the current version's file `from` into a new version-1 file `to`, written without
// waiting for the disk. A run of kana or words becomes a キー run of the same presses, its
// summaries added to those of the キー runs (the five-year file of the bench holds such runs).
[[nodiscard]] inline std::optional<SqlFailure> copyAsVersion1(const std::filesystem::path& from,
                                                              const std::filesystem::path& to) {
    auto opened = SqliteDatabase::open(to, SqliteDatabase::Access::ReadWriteCreate);
    if (auto* failure = std::get_if<SqlFailure>(&opened)) return *failure;
    auto& db = std::get<SqliteDatabase>(opened);
    if (auto failure = db.execute("PRAGMA synchronous = OFF; PRAGMA cache_size = -200000")) return failure;
    if (auto failure = migrateHistory(db, 0, 1)) return failure;
    auto attach = db.prepare("ATTACH DATABASE ?1 AS newer");
    if (auto* failure = std::get_if<SqlFailure>(&attach)) return *failure;
    if (auto failure = std::get<SqliteStatement>(attach).bind(1, from.string()).run()) return failure;
    return db.execute(R"sql(
BEGIN;
INSERT INTO runs SELECT id, started_ms, utc_offset_minutes, day, mode, question_count, asked, finished, time,
    presses, hits FROM newer.runs;
INSERT INTO presses SELECT run_id, seq, asked, pressed, typed, hit, answer_seconds, since_start_ms, miss_sounded
    FROM newer.presses;
INSERT INTO key_days SELECT day, asked, SUM(presses), SUM(hits), SUM(timed_hits), SUM(timed_hit_seconds)
    FROM newer.key_days GROUP BY day, asked;
INSERT INTO key_totals SELECT asked, SUM(presses), SUM(hits), SUM(timed_hits), SUM(timed_hit_seconds)
    FROM newer.key_totals GROUP BY asked;
INSERT INTO mistake_days SELECT day, asked, pressed, typed, SUM(count) FROM newer.mistake_days
    GROUP BY day, asked, pressed, typed;
INSERT INTO mistake_totals SELECT asked, pressed, typed, SUM(count) FROM newer.mistake_totals
    GROUP BY asked, pressed, typed;
COMMIT;
DETACH DATABASE newer;
)sql");
}

// `runs` (キー runs only) in a new version-1 file.
[[nodiscard]] inline std::optional<SqlFailure> writeVersion1(const std::filesystem::path& file,
                                                             std::span<const RecordedRun> runs) {
    const std::filesystem::path current = std::filesystem::path(file) += ".current";
    {
        auto opened = SqliteDatabase::open(current, SqliteDatabase::Access::ReadWriteCreate);
        if (auto* failure = std::get_if<SqlFailure>(&opened)) return *failure;
        auto& db = std::get<SqliteDatabase>(opened);
        if (auto failure = migrateHistory(db, 0)) return failure;
        if (auto failure = writeRuns(db, runs)) return failure;
    }
    auto failure = copyAsVersion1(current, file);
    std::filesystem::remove(current);
    return failure;
}

}  // namespace yubimaru::testing
