#pragma once
// The tables of "History.db" and the steps that bring an older file up to the current version.
// A file carries historyApplicationId and its schema version in `user_version`; a version n
// file becomes n + 1 in one transaction, so a failed step leaves the file at n. What each table
// holds is said beside its SQL in history_schema.cpp.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <variant>

#include "history/sqlite_database.h"
#include "practice/practice_mode.h"
#include "practice/question_kind.h"

namespace yubimaru {

// "YUBI" in ASCII, at offset 68 of the file's header.
inline constexpr std::int32_t historyApplicationId = 0x59554249;
inline constexpr int historySchemaVersion = 3;

// How the mode is stored: its row's historyCode (0 sequential, 1 timed, 2 weak keys, 3 検定). A number
// this version does not know reads as a timed run.
std::int64_t modeCode(PracticeMode mode);
PracticeMode modeOfCode(std::int64_t code);
// How the kind is stored: its row's historyCode (0 キー, 1 かな, 2 ことば, 3 文章). A number this version
// does not know reads as キー.
std::int64_t kindCode(QuestionKind kind);
QuestionKind kindOfCode(std::int64_t code);

// How long a write waits for another program's lock on the file: a run's end must not freeze
// the window for long; a run that cannot be written then waits in memory for the next chance.
inline constexpr int historyBusyMs = 100;
// How long the program's end waits, when it is the last chance for the runs waiting in memory.
inline constexpr int historyLastChanceBusyMs = 1000;

// Opening settings of every connection to the file: the default rollback journal (a WAL file
// can be read neither in a read-only folder nor on a network share), full syncs and a short
// wait for another program's lock.
[[nodiscard]] std::optional<SqlFailure> applyConnectionSettings(SqliteDatabase& db);

// Whether the file's tables, indexes, triggers and views are exactly those of `version`
// (0 ≤ version ≤ historySchemaVersion; 0 has none), and nothing else: a trigger or a view
// planted under this program's application id would delete or swallow presses, and a step
// cannot bring a file up whose tables are not the ones it was written for.
std::variant<bool, SqlFailure> hasSchemaOf(SqliteDatabase& db, int version);

// A read-only connection to `file` that reads it as the current version, waiting `busyMs` at
// most for another program's lock. An older file is read through TEMP views named and shaped
// like the current tables (version 1: every run a キー run, no press in a kana; versions 1 and 2:
// no run a 検定, none with its characters and seconds measured), which stand in front of its own
// tables for every unqualified name: the current queries read it unchanged, and nothing is
// written to it. A file of another version is read as it is.
[[nodiscard]] std::variant<SqliteDatabase, SqlFailure> openForReading(const std::filesystem::path& file, int busyMs);

// Brings a file of version `from` to version `to` (0 ≤ from ≤ to ≤ historySchemaVersion), one
// transaction per step.
[[nodiscard]] std::optional<SqlFailure> migrateHistory(SqliteDatabase& db, int from, int to = historySchemaVersion);

}  // namespace yubimaru
