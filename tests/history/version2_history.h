#pragma once
// "History.db" as version 2 of the program left it, before sentences and the 検定: version 2's
// tables, made by its own steps, holding the rows that the current writer wrote into a file
// beside it, less what version 3 added to a run (a 検定's time, its characters and seconds).
// Version 2 knew runs of keys, kana and words only, so every run given must be one of them.

#include <filesystem>
#include <optional>
#include <span>

#include "history/recorded_run.h"
#include "history/sqlite_database.h"
#include "history/version1_history.h"

namespace yubimaru::testing {

// Every row of the current version's file `from` into a new version-2 file `to`.
[[nodiscard]] inline std::optional<SqlFailure> copyAsVersion2(const std::filesystem::path& from,
                                                              const std::filesystem::path& to) {
    return copyAsOlder(from, to, 2, R"sql(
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

// `runs` (of keys, kana and words only) in a new version-2 file.
[[nodiscard]] inline std::optional<SqlFailure> writeVersion2(const std::filesystem::path& file,
                                                             std::span<const RecordedRun> runs) {
    return writeAsOlder(file, runs, copyAsVersion2);
}

}  // namespace yubimaru::testing
