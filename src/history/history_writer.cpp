#include "history/history_writer.h"

#include <utility>

#include "common/local_time.h"
#include "history/history_schema.h"
#include "history/run_tally.h"

namespace yubimaru {
namespace {

constexpr const char* insertRunSql =
    "INSERT INTO runs (started_ms, utc_offset_minutes, day, mode, question_count, asked, finished, time, "
    "presses, hits, kind, exam_minutes, characters, seconds) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
    "RETURNING id";
constexpr const char* insertPressSql =
    "INSERT INTO presses (run_id, seq, asked, pressed, typed, hit, answer_seconds, since_start_ms, miss_sounded, "
    "question, place, kana) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
constexpr const char* addKeyDaySql =
    "INSERT INTO key_days (day, kind, asked, presses, hits, timed_hits, timed_hit_seconds) "
    "VALUES (?1, ?7, ?2, ?3, ?4, ?5, ?6) "
    "ON CONFLICT (day, kind, asked) DO UPDATE SET presses = presses + excluded.presses, hits = hits + excluded.hits, "
    "timed_hits = timed_hits + excluded.timed_hits, "
    "timed_hit_seconds = timed_hit_seconds + excluded.timed_hit_seconds";
constexpr const char* addKeyTotalSql =
    "INSERT INTO key_totals (kind, asked, presses, hits, timed_hits, timed_hit_seconds) "
    "VALUES (?7, ?2, ?3, ?4, ?5, ?6) "
    "ON CONFLICT (kind, asked) DO UPDATE SET presses = presses + excluded.presses, hits = hits + excluded.hits, "
    "timed_hits = timed_hits + excluded.timed_hits, "
    "timed_hit_seconds = timed_hit_seconds + excluded.timed_hit_seconds";
constexpr const char* addMistakeTotalSql =
    "INSERT INTO mistake_totals (kind, asked, pressed, typed, kana, count) VALUES (?7, ?2, ?3, ?4, ?6, ?5) "
    "ON CONFLICT (kind, asked, pressed, typed, kana) DO UPDATE SET count = count + excluded.count";
constexpr const char* addMistakeDaySql =
    "INSERT INTO mistake_days (day, kind, asked, pressed, typed, kana, count) VALUES (?1, ?7, ?2, ?3, ?4, ?6, ?5) "
    "ON CONFLICT (day, kind, asked, pressed, typed, kana) DO UPDATE SET count = count + excluded.count";

// Each step either succeeds or names the failure that ends the transaction.
class RunWriter {
public:
    RunWriter(SqliteDatabase& db, const RecordedRun& run)
        : db_(db), run_(run), day_(localDay(run.startedMs, run.utcOffsetMinutes)) {
        tallyRun(run, tally_);
    }

    std::optional<SqlFailure> add() {
        auto inserted = insertRun();
        if (auto* failure = std::get_if<SqlFailure>(&inserted)) return std::move(*failure);
        if (auto failure = insertPresses(std::get<std::int64_t>(inserted))) return failure;
        if (auto failure = addKeyFigures(addKeyDaySql)) return failure;
        if (auto failure = addKeyFigures(addKeyTotalSql)) return failure;
        if (auto failure = addMistakes(addMistakeDaySql)) return failure;
        return addMistakes(addMistakeTotalSql);
    }

private:
    std::variant<std::int64_t, SqlFailure> insertRun() {
        auto prepared = db_.prepare(insertRunSql);
        if (auto* failure = std::get_if<SqlFailure>(&prepared)) return std::move(*failure);
        auto& statement = std::get<SqliteStatement>(prepared);
        statement.bind(1, run_.startedMs)
            .bind(2, std::int64_t{run_.utcOffsetMinutes})
            .bind(3, day_)
            .bind(4, modeCode(run_.opening.mode))
            .bind(5, std::int64_t{run_.opening.questionCount})
            .bind(6, std::int64_t{run_.closing.asked})
            .bind(7, std::int64_t{run_.closing.finished})
            .bind(8, run_.closing.time)
            .bind(9, tally_.presses)
            .bind(10, tally_.hits)
            .bind(11, kindCode(run_.opening.kind))
            .bind(12, std::int64_t{run_.opening.examMinutes})
            .bind(13, std::int64_t{run_.closing.figures.characters})
            .bind(14, run_.closing.figures.seconds);
        auto stepped = statement.step();
        if (auto* failure = std::get_if<SqlFailure>(&stepped)) return std::move(*failure);
        const std::int64_t id = statement.integer(0);
        if (auto failure = statement.run()) return std::move(*failure);
        return id;
    }

    std::optional<SqlFailure> insertPresses(std::int64_t runId) {
        auto prepared = db_.prepare(insertPressSql);
        if (auto* failure = std::get_if<SqlFailure>(&prepared)) return std::move(*failure);
        auto& statement = std::get<SqliteStatement>(prepared);
        std::int64_t seq = 0;
        for (const RecordedPress& recorded : run_.presses) {
            const JudgedPress& press = recorded.judged;
            statement.bind(1, runId)
                .bind(2, ++seq)
                .bind(3, std::int64_t{press.asked})
                .bind(4, std::int64_t{press.pressed})
                .bind(5, std::string_view(press.typed))
                .bind(6, std::int64_t{press.hit})
                .bind(7, press.answerSeconds)
                .bind(8, recorded.sinceStartMs)
                .bind(9, std::int64_t{press.missSounded})
                .bind(10, std::string_view(press.question))
                .bind(11, std::int64_t{press.place})
                .bind(12, std::string_view(press.kana));
            if (auto failure = statement.run()) return failure;
        }
        return std::nullopt;
    }

    // Adds the run's per-key figures to a summary; parameter 1 is the day, which the totals
    // leave out.
    std::optional<SqlFailure> addKeyFigures(const char* sql) {
        auto prepared = db_.prepare(sql);
        if (auto* failure = std::get_if<SqlFailure>(&prepared)) return std::move(*failure);
        auto& statement = std::get<SqliteStatement>(prepared);
        for (const KeyIndex k : drillKeys) {
            const KeyFigures& key = tally_.keys[k];
            if (key.presses == 0) continue;
            statement.bind(1, day_)
                .bind(2, std::int64_t{k})
                .bind(3, key.presses)
                .bind(4, key.hits)
                .bind(5, key.timedHits)
                .bind(6, key.timedHitSeconds)
                .bind(7, kindCode(run_.opening.kind));
            if (auto failure = statement.run()) return failure;
        }
        return std::nullopt;
    }

    std::optional<SqlFailure> addMistakes(const char* sql) {
        auto prepared = db_.prepare(sql);
        if (auto* failure = std::get_if<SqlFailure>(&prepared)) return std::move(*failure);
        auto& statement = std::get<SqliteStatement>(prepared);
        for (const auto& [mistake, count] : tally_.mistakes) {
            const auto& [asked, pressed, typed, kana] = mistake;
            statement.bind(1, day_)
                .bind(2, std::int64_t{asked})
                .bind(3, std::int64_t{pressed})
                .bind(4, std::string_view(typed))
                .bind(5, count)
                .bind(6, std::string_view(kana))
                .bind(7, kindCode(run_.opening.kind));
            if (auto failure = statement.run()) return failure;
        }
        return std::nullopt;
    }

    SqliteDatabase& db_;
    const RecordedRun& run_;
    const std::int64_t day_;
    RunTally tally_;
};

}  // namespace

std::optional<SqlFailure> writeRuns(SqliteDatabase& db, std::span<const RecordedRun> runs) {
    auto begun = SqliteTransaction::begin(db, SqliteTransaction::Kind::Write);
    if (auto* failure = std::get_if<SqlFailure>(&begun)) return std::move(*failure);
    for (const RecordedRun& run : runs) {
        if (auto failure = RunWriter(db, run).add()) return failure;
    }
    return std::get<SqliteTransaction>(begun).commit();
}

std::optional<SqlFailure> writeRun(SqliteDatabase& db, const RecordedRun& run) { return writeRuns(db, {&run, 1}); }

}  // namespace yubimaru
