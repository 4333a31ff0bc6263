#include "history/history_queries.h"

#include <algorithm>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

#include "common/local_time.h"
#include "history/history_period.h"
#include "history/history_schema.h"

namespace yubimaru {
namespace {

constexpr double msPerDay = 86'400'000.0;
constexpr std::size_t shownMistakes = 10;

constexpr const char* latestPressesSql =
    "SELECT p.hit, p.answer_seconds, r.mode, r.started_ms + p.since_start_ms FROM presses p "
    "JOIN runs r ON r.id = p.run_id WHERE p.asked = ? ORDER BY p.run_id DESC, p.seq DESC LIMIT ?";
// Every overview query takes the kind's code as ?1, or everyKind for all of them.
constexpr std::int64_t everyKind = -1;
// A period's runs are those that began at or after its start; the summaries hold them by the
// local day of their start, which lies within offsetDrift days of the period's first day.
constexpr const char* keyFiguresSql =
    "SELECT asked, SUM(presses), SUM(hits), SUM(timed_hits), SUM(timed_hit_seconds) FROM key_days "
    "WHERE day >= ?2 AND (?1 < 0 OR kind = ?1) GROUP BY asked";
constexpr const char* runsSql =
    "SELECT id, started_ms, utc_offset_minutes, mode, question_count, finished, time, presses, hits, kind, "
    "exam_minutes, characters, seconds FROM runs "
    "WHERE day >= ?2 AND started_ms >= ?3 AND (?1 < 0 OR kind = ?1) ORDER BY day, started_ms, id";
constexpr const char* runCountSql =
    "SELECT count(*) FROM runs WHERE day >= ?2 AND started_ms >= ?3 AND (?1 < 0 OR kind = ?1)";
constexpr const char* mistakesSql =
    "SELECT asked, pressed, typed, kana, SUM(count) FROM mistake_days WHERE day >= ?2 AND (?1 < 0 OR kind = ?1) "
    "GROUP BY asked, pressed, typed, kana";
// The runs near the period's first day that its summaries count wrongly, made under another
// offset than now's: those of its days that began before its start, those of the days before
// that began after it. Their presses are counted again.
constexpr const char* strayRunsSql =
    "SELECT id, mode, day >= ?2 FROM runs WHERE day >= ?4 AND day < ?5 AND (day >= ?2) <> (started_ms >= ?3) "
    "AND (?1 < 0 OR kind = ?1)";
constexpr const char* runPressesSql =
    "SELECT asked, pressed, typed, hit, answer_seconds, kana FROM presses WHERE run_id = ? ORDER BY seq";
// The whole history: the totals, and the runs in the order they were kept (a plain scan).
constexpr const char* allKeyFiguresSql =
    "SELECT asked, presses, hits, timed_hits, timed_hit_seconds FROM key_totals WHERE ?1 < 0 OR kind = ?1";
constexpr const char* allRunsSql =
    "SELECT id, started_ms, utc_offset_minutes, mode, question_count, finished, time, presses, hits, kind, "
    "exam_minutes, characters, seconds FROM runs "
    "WHERE ?1 < 0 OR kind = ?1";
constexpr const char* allMistakesSql =
    "SELECT asked, pressed, typed, kana, count FROM mistake_totals WHERE ?1 < 0 OR kind = ?1";
constexpr const char* allRunCountSql = "SELECT count(*) FROM runs WHERE ?1 < 0 OR kind = ?1";

double ageDays(std::int64_t nowMs, std::int64_t pressMs) {
    return std::max(0.0, static_cast<double>(nowMs - pressMs) / msPerDay);
}

std::vector<PastPress>* roomIn(std::vector<PastPress>& presses) {
    return presses.size() < KeyHistory::recentLimit ? &presses : nullptr;
}

std::vector<PastPress>* roomFor(KeyHistory& history, std::int64_t key) {
    if (!isDrillKey(key)) return nullptr;
    return roomIn(history.keys[static_cast<KeyIndex>(key)]);
}

std::vector<PastPress>* roomFor(KanaHistory& history, const std::string& kana) {
    if (kana.empty()) return nullptr;
    return roomIn(history.kana[kana]);
}

// Adds the presses of `run` to the lists `room(press)` gives, newest first.
template <typename Room>
void addRunPresses(const RecordedRun& run, std::int64_t nowMs, Room room) {
    const bool timed = keepsTime(run.opening.mode);
    for (auto press = run.presses.rbegin(); press != run.presses.rend(); ++press) {
        if (auto* presses = room(press->judged)) {
            presses->push_back({press->judged.hit, timed, press->judged.answerSeconds,
                                ageDays(nowMs, run.startedMs + press->sinceStartMs)});
        }
    }
}

// Steps `statement` through its rows, handing each to `row`.
template <typename Row>
std::optional<SqlFailure> eachRow(SqliteStatement& statement, Row row) {
    for (;;) {
        auto stepped = statement.step();
        if (auto* failure = std::get_if<SqlFailure>(&stepped)) return std::move(*failure);
        if (!std::get<bool>(stepped)) break;
        row(statement);
    }
    statement.reset();
    return std::nullopt;
}

// Prepares `sql`, binds `parameters` to ?1, ?2, … and hands each row to `row`.
template <typename Row>
std::optional<SqlFailure> eachRowFrom(SqliteDatabase& db, const char* sql, const std::vector<std::int64_t>& parameters,
                                      Row row) {
    auto prepared = db.prepare(sql);
    if (auto* failure = std::get_if<SqlFailure>(&prepared)) return std::move(*failure);
    auto& statement = std::get<SqliteStatement>(prepared);
    int index = 1;
    for (const std::int64_t parameter : parameters) statement.bind(index++, parameter);
    return eachRow(statement, row);
}

// Adds the rows of a latest-presses statement (hit, answer time, run mode, moment) to `presses`.
std::optional<SqlFailure> addLatestPresses(SqliteStatement& statement, std::int64_t nowMs,
                                           std::vector<PastPress>& presses) {
    statement.bind(2, static_cast<std::int64_t>(KeyHistory::recentLimit - presses.size()));
    return eachRow(statement, [&](const SqliteStatement& row) {
        presses.push_back(
            {row.integer(0) != 0, keepsTime(modeOfCode(row.integer(2))), row.real(1), ageDays(nowMs, row.integer(3))});
    });
}

// A row of runsSql or allRunsSql.
RunSummary runSummaryOf(const SqliteStatement& row) {
    RunSummary run{row.integer(0),
                   row.integer(1),
                   static_cast<int>(row.integer(2)),
                   modeOfCode(row.integer(3)),
                   static_cast<int>(row.integer(4)),
                   row.integer(5) != 0,
                   row.real(6),
                   row.integer(7),
                   row.integer(8),
                   kindOfCode(row.integer(9)),
                   static_cast<int>(row.integer(10))};
    if (!row.isNull(11) && !row.isNull(12)) {
        run.characters = row.integer(11);
        run.seconds = row.real(12);
    }
    return run;
}

std::int64_t kindParameter(std::optional<QuestionKind> kind) { return kind ? kindCode(*kind) : everyKind; }

void addFigures(KeyFigures& to, const KeyFigures& from, int sign = 1) {
    to.presses += sign * from.presses;
    to.hits += sign * from.hits;
    to.timedHits += sign * from.timedHits;
    to.timedHitSeconds += sign * from.timedHitSeconds;
}

void addTally(const RunTally& run, OverviewTally& tally, int sign) {
    for (const KeyIndex k : drillKeys) addFigures(tally.overview.keys[k], run.keys[k], sign);
    for (const auto& [mistake, count] : run.mistakes) tally.mistakes[mistake] += sign * count;
}

// Counts again the presses of the runs the summaries of the period's days count wrongly: a run
// of those days that began before the period is taken out, one of the days before that began in
// it is added.
std::optional<SqlFailure> recountStrayRuns(SqliteDatabase& db, OverviewTally& tally) {
    std::vector<std::tuple<std::int64_t, PracticeMode, int>> strays;
    auto failure =
        eachRowFrom(db, strayRunsSql,
                    {kindParameter(tally.kind), tally.start.day, tally.start.ms, tally.start.day - offsetDrift,
                     tally.start.day + offsetDrift},
                    [&](const SqliteStatement& row) {
                        strays.emplace_back(row.integer(0), modeOfCode(row.integer(1)), row.integer(2) != 0 ? -1 : 1);
                    });
    if (failure || strays.empty()) return failure;
    auto prepared = db.prepare(runPressesSql);
    if (auto* failed = std::get_if<SqlFailure>(&prepared)) return std::move(*failed);
    auto& statement = std::get<SqliteStatement>(prepared);
    for (const auto& [id, mode, sign] : strays) {
        RecordedRun run;
        run.opening.mode = mode;
        statement.bind(1, id);
        failure = eachRow(statement, [&](const SqliteStatement& row) {
            JudgedPress press;
            press.asked = static_cast<KeyIndex>(row.integer(0));
            press.pressed = static_cast<KeyIndex>(row.integer(1));
            press.typed = row.text(2);
            press.hit = row.integer(3) != 0;
            press.answerSeconds = row.real(4);
            press.kana = row.text(5);
            run.presses.push_back({std::move(press), 0});
        });
        if (failure) return failure;
        RunTally runTally;
        tallyRun(run, runTally);
        addTally(runTally, tally, sign);
    }
    return std::nullopt;
}

}  // namespace

void addRecentPresses(const RecordedRun& run, std::int64_t nowMs, KeyHistory& history) {
    addRunPresses(run, nowMs, [&](const JudgedPress& press) { return roomFor(history, press.asked); });
}

void addRecentKanaPresses(const RecordedRun& run, std::int64_t nowMs, KanaHistory& history) {
    addRunPresses(run, nowMs, [&](const JudgedPress& press) { return roomFor(history, press.kana); });
}

std::optional<SqlFailure> readRecentPresses(SqliteDatabase& db, std::int64_t nowMs, KeyHistory& history) {
    auto prepared = db.prepare(latestPressesSql);
    if (auto* failure = std::get_if<SqlFailure>(&prepared)) return std::move(*failure);
    auto& statement = std::get<SqliteStatement>(prepared);
    for (const KeyIndex k : drillKeys) {
        auto* presses = roomFor(history, k);
        if (presses == nullptr) continue;
        statement.bind(1, std::int64_t{k});
        if (auto failure = addLatestPresses(statement, nowMs, *presses)) return failure;
    }
    return std::nullopt;
}

// The file's kana are found one after another, each by one step in presses_by_kana, so the
// read costs a few steps per kana however long the history.
std::optional<SqlFailure> readRecentKanaPresses(SqliteDatabase& db, std::int64_t nowMs, KanaHistory& history) {
    auto preparedNext = db.prepare(nextKanaSql);
    if (auto* failure = std::get_if<SqlFailure>(&preparedNext)) return std::move(*failure);
    auto preparedLatest = db.prepare(latestKanaPressesSql);
    if (auto* failure = std::get_if<SqlFailure>(&preparedLatest)) return std::move(*failure);
    auto& next = std::get<SqliteStatement>(preparedNext);
    auto& latest = std::get<SqliteStatement>(preparedLatest);
    std::string kana;
    for (;;) {
        std::optional<std::string> found;
        next.bind(1, std::string_view(kana));
        if (auto failure = eachRow(next, [&](const SqliteStatement& row) { found = row.text(0); })) return failure;
        if (!found) return std::nullopt;
        kana = std::move(*found);
        auto* presses = roomFor(history, kana);
        if (presses == nullptr) continue;
        latest.bind(1, std::string_view(kana));
        if (auto failure = addLatestPresses(latest, nowMs, *presses)) return failure;
    }
}

std::optional<SqlFailure> readOverview(SqliteDatabase& db, OverviewTally& tally) {
    HistoryOverview& overview = tally.overview;
    const bool all = tally.start.ms == std::numeric_limits<std::int64_t>::min();
    using Parameters = std::vector<std::int64_t>;
    const std::int64_t kind = kindParameter(tally.kind);
    const Parameters days = all ? Parameters{kind} : Parameters{kind, tally.start.day};
    const Parameters moments = all ? Parameters{kind} : Parameters{kind, tally.start.day - offsetDrift, tally.start.ms};
    auto failure = eachRowFrom(db, all ? allKeyFiguresSql : keyFiguresSql, days, [&](const SqliteStatement& row) {
        const std::int64_t key = row.integer(0);
        if (!isDrillKey(key)) return;
        addFigures(overview.keys[static_cast<KeyIndex>(key)],
                   KeyFigures{row.integer(1), row.integer(2), row.integer(3), row.real(4)});
    });
    if (failure) return failure;
    // Room for the runs at once: a five-year list would otherwise be copied a dozen times.
    failure = eachRowFrom(db, all ? allRunCountSql : runCountSql, moments, [&](const SqliteStatement& row) {
        overview.runs.reserve(overview.runs.size() + static_cast<std::size_t>(row.integer(0)));
    });
    if (failure) return failure;
    failure = eachRowFrom(db, all ? allRunsSql : runsSql, moments,
                          [&](const SqliteStatement& row) { overview.runs.push_back(runSummaryOf(row)); });
    if (failure) return failure;
    failure = eachRowFrom(db, all ? allMistakesSql : mistakesSql, days, [&](const SqliteStatement& row) {
        tally.mistakes[{static_cast<KeyIndex>(row.integer(0)), static_cast<KeyIndex>(row.integer(1)), row.text(2),
                        row.text(3)}] += row.integer(4);
    });
    if (failure || all) return failure;
    return recountStrayRuns(db, tally);
}

void addRunToOverview(const RecordedRun& run, OverviewTally& tally) {
    if (run.startedMs < tally.start.ms || (tally.kind && run.opening.kind != *tally.kind)) return;
    RunTally runTally;
    tallyRun(run, runTally);
    addTally(runTally, tally, 1);
    tally.overview.runs.push_back(RunSummary{0, run.startedMs, run.utcOffsetMinutes, run.opening.mode,
                                             run.opening.questionCount, run.closing.finished, run.closing.time,
                                             runTally.presses, runTally.hits, run.opening.kind, run.opening.examMinutes,
                                             run.closing.figures.characters, run.closing.figures.seconds});
}

HistoryOverview finishOverview(OverviewTally tally) {
    HistoryOverview overview = std::move(tally.overview);
    const auto earlier = [](const RunSummary& a, const RunSummary& b) { return a.startedMs < b.startedMs; };
    if (!std::is_sorted(overview.runs.begin(), overview.runs.end(), earlier)) {
        std::stable_sort(overview.runs.begin(), overview.runs.end(), earlier);
    }
    for (const RunSummary& run : overview.runs) {
        ++overview.totals.runs;
        overview.totals.presses += run.presses;
        overview.totals.hits += run.hits;
        overview.totals.practiceSeconds += run.time;
    }
    // The same pair in several kana is one pair, shown with the kana it happened in most; on a
    // tie a kana wins over the キー runs' '', else the first in kana order.
    struct Merged {
        std::int64_t count = 0;
        std::int64_t kanaCount = 0;
        std::string kana;
    };
    std::map<std::tuple<KeyIndex, KeyIndex, std::string>, Merged> merged;
    for (auto& [mistake, count] : tally.mistakes) {
        if (count <= 0) continue;  // all of them in runs taken out again
        auto& [asked, pressed, typed, kana] = mistake;
        Merged& pair = merged[{asked, pressed, typed}];
        pair.count += count;
        if (count > pair.kanaCount || (count == pair.kanaCount && pair.kana.empty())) {
            pair.kanaCount = count;
            pair.kana = kana;
        }
    }
    std::vector<MistakePair> pairs;
    pairs.reserve(merged.size());
    for (auto& [mistake, pair] : merged) {
        pairs.push_back(
            {std::get<0>(mistake), std::get<1>(mistake), std::get<2>(mistake), pair.count, std::move(pair.kana)});
    }
    // The map is in key order, so a stable sort by count keeps ties in key order.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const MistakePair& a, const MistakePair& b) { return a.count > b.count; });
    if (pairs.size() > shownMistakes) pairs.resize(shownMistakes);
    overview.pairs = std::move(pairs);
    return overview;
}

}  // namespace yubimaru
