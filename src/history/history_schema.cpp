#include "history/history_schema.h"

#include <array>
#include <string>
#include <vector>

namespace yubimaru {
namespace {

// What the current version's tables hold:
// runs          one row per kept run: its start (Unix ms and the local offset from UTC in
//               minutes), its local day, mode, question count, questions asked, finished or
//               not (a 検定 ended with 中断 is not), its time, its presses and hits (so the run
//               list needs no press), its kind (キー, かな, ことば, 文章), a 検定's time chosen
//               in minutes (0 for any other run), the characters of the written text completed
//               and the run clock at its end in seconds (both NULL in runs kept before version
//               3, which did not measure them).
// presses       one row per judged press, keyed by (run, order): the asked key, the drill key
//               pressed or 0, what it typed, hit, answer seconds, ms since the run's start,
//               whether the miss sound played; in a かな, ことば or 文章 run also the question
//               (the kana, the word or the sentence's written form), the place in it (in a
//               sentence, in its reading) and the kana at that place.
// key_days      per local day (of the run's start), kind and asked key: presses, hits, timed
//               hits and their seconds added up; written in the run's own transaction.
// mistake_days  per local day and kind: how often each (asked, pressed, typed) miss happened
//               in each kana ('' in a キー run). Every miss counts, silenced by the burst rule
//               or not.
// key_totals, mistake_totals
//               the same over the whole history, so "all" needs no adding up of days.
//
// user_version is transactional, so a step's transaction moves it with the tables. Version 0 is
// an empty database: the first step creates the tables.

// Version 1. Presses are stored without a rowid, clustered by run and order, so a run's
// presses (the export) are one range; presses_by_key serves "the latest presses of a key".
constexpr const char* createVersion1 = R"sql(
CREATE TABLE runs (
    id INTEGER PRIMARY KEY,
    started_ms INTEGER NOT NULL,
    utc_offset_minutes INTEGER NOT NULL,
    day INTEGER NOT NULL,
    mode INTEGER NOT NULL,
    question_count INTEGER NOT NULL,
    asked INTEGER NOT NULL,
    finished INTEGER NOT NULL,
    time REAL NOT NULL,
    presses INTEGER NOT NULL,
    hits INTEGER NOT NULL
);
CREATE INDEX runs_by_day ON runs (day, started_ms);
CREATE TABLE presses (
    run_id INTEGER NOT NULL REFERENCES runs (id),
    seq INTEGER NOT NULL,
    asked INTEGER NOT NULL,
    pressed INTEGER NOT NULL,
    typed TEXT NOT NULL,
    hit INTEGER NOT NULL,
    answer_seconds REAL NOT NULL,
    since_start_ms INTEGER NOT NULL,
    miss_sounded INTEGER NOT NULL,
    PRIMARY KEY (run_id, seq)
) WITHOUT ROWID;
CREATE INDEX presses_by_key ON presses (asked, run_id, seq);
CREATE TABLE key_days (
    day INTEGER NOT NULL,
    asked INTEGER NOT NULL,
    presses INTEGER NOT NULL,
    hits INTEGER NOT NULL,
    timed_hits INTEGER NOT NULL,
    timed_hit_seconds REAL NOT NULL,
    PRIMARY KEY (day, asked)
) WITHOUT ROWID;
CREATE TABLE mistake_days (
    day INTEGER NOT NULL,
    asked INTEGER NOT NULL,
    pressed INTEGER NOT NULL,
    typed TEXT NOT NULL,
    count INTEGER NOT NULL,
    PRIMARY KEY (day, asked, pressed, typed)
) WITHOUT ROWID;
CREATE TABLE key_totals (
    asked INTEGER PRIMARY KEY,
    presses INTEGER NOT NULL,
    hits INTEGER NOT NULL,
    timed_hits INTEGER NOT NULL,
    timed_hit_seconds REAL NOT NULL
);
CREATE TABLE mistake_totals (
    asked INTEGER NOT NULL,
    pressed INTEGER NOT NULL,
    typed TEXT NOT NULL,
    count INTEGER NOT NULL,
    PRIMARY KEY (asked, pressed, typed)
) WITHOUT ROWID;
)sql";

// Version 2: runs of kana and words. A run keeps its kind (a version 1 run asked keys); a
// press keeps the kana or word asked, the place in it and the kana at that place, with
// presses_by_kana serving "the latest presses of a kana" as presses_by_key does for keys. The
// summaries gain the kind, and the mistakes the kana they happened in ('' for keys), so a
// kind's figures and "in which kana" need no press. The summary tables are built anew from
// the old ones (their keys change); the old names are freed first so the new tables' SQL
// reads as written.
constexpr const char* createVersion2 = R"sql(
ALTER TABLE runs ADD COLUMN kind INTEGER NOT NULL DEFAULT 0;
ALTER TABLE presses ADD COLUMN question TEXT NOT NULL DEFAULT '';
ALTER TABLE presses ADD COLUMN place INTEGER NOT NULL DEFAULT 0;
ALTER TABLE presses ADD COLUMN kana TEXT NOT NULL DEFAULT '';
CREATE INDEX presses_by_kana ON presses (kana, run_id, seq) WHERE kana <> '';
ALTER TABLE key_days RENAME TO key_days_version1;
ALTER TABLE key_totals RENAME TO key_totals_version1;
ALTER TABLE mistake_days RENAME TO mistake_days_version1;
ALTER TABLE mistake_totals RENAME TO mistake_totals_version1;
CREATE TABLE key_days (
    day INTEGER NOT NULL,
    kind INTEGER NOT NULL,
    asked INTEGER NOT NULL,
    presses INTEGER NOT NULL,
    hits INTEGER NOT NULL,
    timed_hits INTEGER NOT NULL,
    timed_hit_seconds REAL NOT NULL,
    PRIMARY KEY (day, kind, asked)
) WITHOUT ROWID;
CREATE TABLE key_totals (
    kind INTEGER NOT NULL,
    asked INTEGER NOT NULL,
    presses INTEGER NOT NULL,
    hits INTEGER NOT NULL,
    timed_hits INTEGER NOT NULL,
    timed_hit_seconds REAL NOT NULL,
    PRIMARY KEY (kind, asked)
) WITHOUT ROWID;
CREATE TABLE mistake_days (
    day INTEGER NOT NULL,
    kind INTEGER NOT NULL,
    asked INTEGER NOT NULL,
    pressed INTEGER NOT NULL,
    typed TEXT NOT NULL,
    kana TEXT NOT NULL,
    count INTEGER NOT NULL,
    PRIMARY KEY (day, kind, asked, pressed, typed, kana)
) WITHOUT ROWID;
CREATE TABLE mistake_totals (
    kind INTEGER NOT NULL,
    asked INTEGER NOT NULL,
    pressed INTEGER NOT NULL,
    typed TEXT NOT NULL,
    kana TEXT NOT NULL,
    count INTEGER NOT NULL,
    PRIMARY KEY (kind, asked, pressed, typed, kana)
) WITHOUT ROWID;
INSERT INTO key_days SELECT day, 0, asked, presses, hits, timed_hits, timed_hit_seconds FROM key_days_version1;
INSERT INTO key_totals SELECT 0, asked, presses, hits, timed_hits, timed_hit_seconds FROM key_totals_version1;
INSERT INTO mistake_days SELECT day, 0, asked, pressed, typed, '', count FROM mistake_days_version1;
INSERT INTO mistake_totals SELECT 0, asked, pressed, typed, '', count FROM mistake_totals_version1;
DROP TABLE key_days_version1;
DROP TABLE key_totals_version1;
DROP TABLE mistake_days_version1;
DROP TABLE mistake_totals_version1;
)sql";

// Version 3: runs of sentences and the 検定. A run keeps a 検定's time and the figures its
// characters per minute need; runs kept before have no such figures, which stay NULL rather
// than be guessed from their presses. runs_of_exams serves a 検定's best of each time without
// a scan of the runs. Adding columns rewrites no row, so the step takes a moment on any file.
constexpr const char* createVersion3 = R"sql(
ALTER TABLE runs ADD COLUMN exam_minutes INTEGER NOT NULL DEFAULT 0;
ALTER TABLE runs ADD COLUMN characters INTEGER;
ALTER TABLE runs ADD COLUMN seconds REAL;
CREATE INDEX runs_of_exams ON runs (exam_minutes, mode) WHERE exam_minutes > 0;
)sql";

// Version 1 read as the current version: what its steps would make of each table, without writing.
constexpr const char* version1AsCurrent = R"sql(
CREATE TEMP VIEW runs AS SELECT id, started_ms, utc_offset_minutes, day, mode, question_count, asked, finished, time,
    presses, hits, 0 AS kind, 0 AS exam_minutes, NULL AS characters, NULL AS seconds FROM main.runs;
CREATE TEMP VIEW presses AS SELECT run_id, seq, asked, pressed, typed, hit, answer_seconds, since_start_ms,
    miss_sounded, '' AS question, 0 AS place, '' AS kana FROM main.presses;
CREATE TEMP VIEW key_days AS SELECT day, 0 AS kind, asked, presses, hits, timed_hits, timed_hit_seconds
    FROM main.key_days;
CREATE TEMP VIEW key_totals AS SELECT 0 AS kind, asked, presses, hits, timed_hits, timed_hit_seconds
    FROM main.key_totals;
CREATE TEMP VIEW mistake_days AS SELECT day, 0 AS kind, asked, pressed, typed, '' AS kana, count
    FROM main.mistake_days;
CREATE TEMP VIEW mistake_totals AS SELECT 0 AS kind, asked, pressed, typed, '' AS kana, count
    FROM main.mistake_totals;
)sql";

// Version 2 read as the current version: its runs without a 検定 or measured figures.
constexpr const char* version2AsCurrent = R"sql(
CREATE TEMP VIEW runs AS SELECT id, started_ms, utc_offset_minutes, day, mode, question_count, asked, finished, time,
    presses, hits, kind, 0 AS exam_minutes, NULL AS characters, NULL AS seconds FROM main.runs;
)sql";

// Step n creates version n + 1 from version n.
constexpr std::array<const char*, historySchemaVersion> steps = {createVersion1, createVersion2, createVersion3};

// What stands in front of an older version's tables, by version (0 and the current have none).
constexpr std::array<const char*, historySchemaVersion> asCurrent = {nullptr, version1AsCurrent, version2AsCurrent};

// Every entry of sqlite_master, in name order, its SQL with each run of white space made one
// space (a file written by an earlier build of this version may differ in layout only).
std::variant<std::vector<std::string>, SqlFailure> schemaOf(SqliteDatabase& db) {
    auto prepared = db.prepare("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name");
    if (auto* failure = std::get_if<SqlFailure>(&prepared)) return std::move(*failure);
    auto& statement = std::get<SqliteStatement>(prepared);
    std::vector<std::string> entries;
    for (;;) {
        auto stepped = statement.step();
        if (auto* failure = std::get_if<SqlFailure>(&stepped)) return std::move(*failure);
        if (!std::get<bool>(stepped)) break;
        std::string entry = statement.text(0) + '\n' + statement.text(1) + '\n' + statement.text(2) + '\n';
        bool space = false;
        for (char c : statement.text(3)) {
            const bool white = c == ' ' || c == '\n' || c == '\t' || c == '\r';
            if (white && !space) entry += ' ';
            if (!white) entry += c;
            space = white;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace

std::variant<bool, SqlFailure> hasSchemaOf(SqliteDatabase& db, int version) {
    auto found = schemaOf(db);
    if (auto* failure = std::get_if<SqlFailure>(&found)) return std::move(*failure);
    auto opened = SqliteDatabase::open(":memory:", SqliteDatabase::Access::ReadWriteCreate);
    if (auto* failure = std::get_if<SqlFailure>(&opened)) return std::move(*failure);
    auto& fresh = std::get<SqliteDatabase>(opened);
    if (auto failure = migrateHistory(fresh, 0, version)) return std::move(*failure);
    auto expected = schemaOf(fresh);
    if (auto* failure = std::get_if<SqlFailure>(&expected)) return std::move(*failure);
    return std::get<std::vector<std::string>>(found) == std::get<std::vector<std::string>>(expected);
}

std::int64_t modeCode(PracticeMode mode) { return modeRow(mode).historyCode; }

std::int64_t kindCode(QuestionKind kind) { return kindRow(kind).historyCode; }

QuestionKind kindOfCode(std::int64_t code) {
    for (const QuestionKindRow& row : questionKinds) {
        if (row.historyCode == code) return row.kind;
    }
    return QuestionKind::Keys;
}

PracticeMode modeOfCode(std::int64_t code) {
    for (const PracticeModeRow& row : practiceModes) {
        if (row.historyCode == code) return row.mode;
    }
    return PracticeMode::Timed;
}

std::optional<SqlFailure> applyConnectionSettings(SqliteDatabase& db) {
    db.setBusyTimeout(historyBusyMs);
    return db.execute("PRAGMA synchronous = FULL");
}

std::variant<SqliteDatabase, SqlFailure> openForReading(const std::filesystem::path& file, int busyMs) {
    auto opened = SqliteDatabase::open(file, SqliteDatabase::Access::ReadOnly);
    if (auto* failure = std::get_if<SqlFailure>(&opened)) return std::move(*failure);
    auto& db = std::get<SqliteDatabase>(opened);
    db.setBusyTimeout(busyMs);
    auto version = db.queryInteger("PRAGMA user_version");
    if (auto* failure = std::get_if<SqlFailure>(&version)) return std::move(*failure);
    const std::int64_t v = std::get<std::int64_t>(version);
    if (v > 0 && v < historySchemaVersion) {
        if (auto failure = db.execute(asCurrent[static_cast<std::size_t>(v)])) return std::move(*failure);
    }
    return opened;
}

std::optional<SqlFailure> migrateHistory(SqliteDatabase& db, int from, int to) {
    for (int version = from; version < to; ++version) {
        auto begun = SqliteTransaction::begin(db, SqliteTransaction::Kind::Write);
        if (auto* failure = std::get_if<SqlFailure>(&begun)) return std::move(*failure);
        const std::string stamp = "PRAGMA application_id = " + std::to_string(historyApplicationId) +
                                  "; PRAGMA user_version = " + std::to_string(version + 1) + ";";
        if (auto failure = db.execute(steps[static_cast<std::size_t>(version)])) return failure;
        if (auto failure = db.execute(stamp.c_str())) return failure;
        if (auto failure = std::get<SqliteTransaction>(begun).commit()) return failure;
    }
    return std::nullopt;
}

}  // namespace yubimaru
