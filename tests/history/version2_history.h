#pragma once
// "History.db" as version 2 of the program left it, before sentences and the 検定: version 2's
// tables, made by its own steps, holding the rows that the current writer wrote into a file
// beside it, less what version 3 added to a run (a 検定's time, its characters and seconds).
// Version 2 knew runs of keys, kana and words only, so every run given must be one of them.

#include <filesystem>
#include <optional>
#include <span>

#include "history/history_schema.h"
#include "history/history_writer.h"
#include "history/recorded_run.h"
#include "history/sqlite_database.h"

namespace yubimaru::testing {

[[nodiscard]] inline std::optional<SqlFailure> writeVersion2(const std::filesystem::path& file,
                                                             std::span<const RecordedRun> runs) {
    const std::filesystem::path current = std::filesystem::path(file) += ".current";
    {
        auto opened = SqliteDatabase::open(current, SqliteDatabase::Access::ReadWriteCreate);
        if (auto* failure = std::get_if<SqlFailure>(&opened)) return *failure;
        auto& db = std::get<SqliteDatabase>(opened);
        if (auto failure = migrateHistory(db, 0)) return failure;
        if (auto failure = writeRuns(db, runs)) return failure;
    }
    std::optional<SqlFailure> failure;
    {
        auto opened = SqliteDatabase::open(file, SqliteDatabase::Access::ReadWriteCreate);
        if (auto* openFailure = std::get_if<SqlFailure>(&opened)) return *openFailure;
        auto& db = std::get<SqliteDatabase>(opened);
        failure = migrateHistory(db, 0, 2);
        auto attach = db.prepare("ATTACH DATABASE ?1 AS newer");
        if (auto* attachFailure = std::get_if<SqlFailure>(&attach); !failure && attachFailure) failure = *attachFailure;
        if (!failure) failure = std::get<SqliteStatement>(attach).bind(1, current.string()).run();
        if (!failure) {
            failure = db.execute(R"sql(
BEGIN;
INSERT INTO runs SELECT id, started_ms, utc_offset_minutes, day, mode, question_count, asked, finished, time,
    presses, hits, kind FROM newer.runs;
INSERT INTO presses SELECT * FROM newer.presses;
INSERT INTO key_days SELECT * FROM newer.key_days;
INSERT INTO key_totals SELECT * FROM newer.key_totals;
INSERT INTO mistake_days SELECT * FROM newer.mistake_days;
INSERT INTO mistake_totals SELECT * FROM newer.mistake_totals;
COMMIT;
DETACH DATABASE newer;
)sql");
        }
    }
    std::filesystem::remove(current);
    return failure;
}

}  // namespace yubimaru::testing
