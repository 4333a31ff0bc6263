#pragma once
// "History.db" as version 1 of the program left it, before runs of kana and words: version 1's
// tables, made by its own step, holding runs that the current writer wrote into a file beside
// it. Version 1 knew キー runs only, so every run given must be one.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "history/history_schema.h"
#include "history/history_writer.h"
#include "history/recorded_run.h"
#include "history/sqlite_database.h"

namespace yubimaru::testing {

// A new file `to` of `version`'s tables, made by its own steps, filled by `fill` from the
// current version's file `from` (attached as "newer"), written without waiting for the disk.
[[nodiscard]] inline std::optional<SqlFailure> copyAsOlder(const std::filesystem::path& from,
                                                           const std::filesystem::path& to, int version,
                                                           const char* fill) {
    auto opened = SqliteDatabase::open(to, SqliteDatabase::Access::ReadWriteCreate);
    if (auto* failure = std::get_if<SqlFailure>(&opened)) return *failure;
    auto& db = std::get<SqliteDatabase>(opened);
    if (auto failure = db.execute("PRAGMA synchronous = OFF; PRAGMA cache_size = -200000")) return failure;
    if (auto failure = migrateHistory(db, 0, version)) return failure;
    auto attach = db.prepare("ATTACH DATABASE ?1 AS newer");
    if (auto* failure = std::get_if<SqlFailure>(&attach)) return *failure;
    if (auto failure = std::get<SqliteStatement>(attach).bind(1, from.string()).run()) return failure;
    return db.execute(fill);
}

// Every row of the current version's file `from` into a new version-1 file `to`. A run of kana
// or words becomes a キー run of the same presses, its summaries added to those of the キー runs
// (the five-year file of the bench holds such runs).
[[nodiscard]] inline std::optional<SqlFailure> copyAsVersion1(const std::filesystem::path& from,
                                                              const std::filesystem::path& to) {
    return copyAsOlder(from, to, 1, R"sql(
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

// `runs` written by the current writer into a file beside `file`, then copied into `file` as an
// older version by `copy` (from, to); the file beside is removed.
using CopyAsOlder = std::optional<SqlFailure> (*)(const std::filesystem::path& from, const std::filesystem::path& to);
[[nodiscard]] inline std::optional<SqlFailure> writeAsOlder(const std::filesystem::path& file,
                                                            std::span<const RecordedRun> runs, CopyAsOlder copy) {
    const std::filesystem::path current = std::filesystem::path(file) += ".current";
    {
        auto opened = SqliteDatabase::open(current, SqliteDatabase::Access::ReadWriteCreate);
        if (auto* failure = std::get_if<SqlFailure>(&opened)) return *failure;
        auto& db = std::get<SqliteDatabase>(opened);
        if (auto failure = migrateHistory(db, 0)) return failure;
        if (auto failure = writeRuns(db, runs)) return failure;
    }
    auto failure = copy(current, file);
    std::filesystem::remove(current);
    return failure;
}

// `runs` (キー runs only) in a new version-1 file.
[[nodiscard]] inline std::optional<SqlFailure> writeVersion1(const std::filesystem::path& file,
                                                             std::span<const RecordedRun> runs) {
    return writeAsOlder(file, runs, copyAsVersion1);
}

// A version-1 file of `runs` timed キー runs of `pressesPerRun` presses each (a miss in every
// fifth), started `apartMs` apart up to `lastMs` in Tokyo, its summaries as version 1 added them
// up: large files made quickly, for an opening that takes a while. A run's presses follow from
// its id modulo 39, so the summaries are added up from one run of each of the 39 patterns.
[[nodiscard]] inline std::optional<SqlFailure> writeLargeVersion1(const std::filesystem::path& file, int runs,
                                                                  int pressesPerRun, std::int64_t apartMs,
                                                                  std::int64_t lastMs) {
    auto opened = SqliteDatabase::open(file, SqliteDatabase::Access::ReadWriteCreate);
    if (auto* failure = std::get_if<SqlFailure>(&opened)) return *failure;
    auto& db = std::get<SqliteDatabase>(opened);
    if (auto failure = db.execute("PRAGMA synchronous = OFF; PRAGMA cache_size = -200000")) return failure;
    if (auto failure = migrateHistory(db, 0, 1)) return failure;
    const std::string counts = "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < " +
                               std::to_string(runs) + "), s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < " +
                               std::to_string(pressesPerRun) + ") ";
    const std::string started =
        std::to_string(lastMs) + " - (" + std::to_string(runs) + " - r.n) * " + std::to_string(apartMs);
    const std::string day = "(" + started + " + 540 * 60000) / 86400000";
    const std::string hits = "(" + std::to_string(pressesPerRun) + " - " + std::to_string(pressesPerRun) + " / 5)";
    const std::string press =
        "SELECT r.n AS run_id, s.n AS seq, 1 + (r.n + s.n) % 39 AS asked, CASE WHEN s.n % 5 = 0 "
        "THEN 1 + (r.n + s.n + 1) % 39 ELSE 1 + (r.n + s.n) % 39 END AS pressed, 'a' AS typed, s.n % 5 <> 0 AS hit";
    const std::string fill = "BEGIN; " + counts + "INSERT INTO runs SELECT r.n, " + started + ", 540, " + day +
                             ", 1, " + hits + ", " + hits + ", 1, 30.0, " + std::to_string(pressesPerRun) + ", " +
                             hits + " FROM r; DROP INDEX presses_by_key; " + counts + "INSERT INTO presses " + press +
                             ", 0.5, s.n * 500, 0 FROM r, s; CREATE INDEX presses_by_key ON presses (asked, run_id, "
                             "seq); CREATE TEMP TABLE pattern AS " +
                             counts + press + " FROM r, s WHERE r.n <= 39; " +
                             R"sql(
CREATE TEMP TABLE days AS SELECT day, id % 39 AS kind, count(*) AS runs FROM runs GROUP BY day, kind;
CREATE TEMP TABLE summed AS SELECT d.day, p.asked, p.pressed, p.typed, p.hit, sum(d.runs) AS count
    FROM days d JOIN pattern p ON p.run_id % 39 = d.kind GROUP BY d.day, p.asked, p.pressed, p.typed, p.hit;
INSERT INTO key_days SELECT day, asked, sum(count), sum(hit * count), sum(hit * count), total(hit * count * 0.5)
    FROM summed GROUP BY day, asked;
INSERT INTO key_totals SELECT asked, sum(presses), sum(hits), sum(timed_hits), total(timed_hit_seconds)
    FROM key_days GROUP BY asked;
INSERT INTO mistake_days SELECT day, asked, pressed, typed, sum(count) FROM summed WHERE NOT hit
    GROUP BY day, asked, pressed, typed;
INSERT INTO mistake_totals SELECT asked, pressed, typed, sum(count) FROM mistake_days GROUP BY asked, pressed, typed;
COMMIT;)sql";
    return db.execute(fill.c_str());
}

}  // namespace yubimaru::testing
