#include "records/history_queries.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "records/history_schema.h"
#include "records/local_time.h"

namespace yubimaru {
namespace {

constexpr double msPerDay = 86'400'000.0;
constexpr std::size_t shownMistakes = 10;

constexpr const char* latestPressesSql =
    "SELECT p.hit, p.answer_seconds, r.mode, r.started_ms + p.since_start_ms FROM presses p "
    "JOIN runs r ON r.id = p.run_id WHERE p.asked = ? ORDER BY p.run_id DESC, p.seq DESC LIMIT ?";
constexpr const char* keyFiguresSql =
    "SELECT asked, SUM(presses), SUM(hits), SUM(timed_hits), SUM(timed_hit_seconds) FROM key_days "
    "WHERE day >= ? GROUP BY asked";
constexpr const char* runsSql =
    "SELECT id, started_ms, utc_offset_minutes, mode, question_count, finished, time, presses, hits FROM runs "
    "WHERE day >= ? ORDER BY day, started_ms, id";
constexpr const char* runCountSql = "SELECT count(*) FROM runs WHERE day >= ?";
constexpr const char* mistakesSql =
    "SELECT asked, pressed, typed, SUM(count) FROM mistake_days WHERE day >= ? GROUP BY asked, pressed, typed";
// The whole history: the totals, and the runs in the order they were kept (a plain scan).
constexpr const char* allKeyFiguresSql = "SELECT asked, presses, hits, timed_hits, timed_hit_seconds FROM key_totals";
constexpr const char* allRunsSql =
    "SELECT id, started_ms, utc_offset_minutes, mode, question_count, finished, time, presses, hits FROM runs";
constexpr const char* allMistakesSql = "SELECT asked, pressed, typed, count FROM mistake_totals";

double ageDays(std::int64_t nowMs, std::int64_t pressMs) {
    return std::max(0.0, static_cast<double>(nowMs - pressMs) / msPerDay);
}

std::vector<PastPress>* roomFor(KeyHistory& history, std::int64_t key) {
    if (!isDrillKey(key)) return nullptr;
    auto& presses = history.keys[static_cast<KeyIndex>(key)];
    return presses.size() < KeyHistory::recentLimit ? &presses : nullptr;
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

// Prepares `sql`, binds the period's first day to its one parameter (the whole history's
// queries have none) and hands each row to `row`.
template <typename Row>
std::optional<SqlFailure> eachRowFrom(SqliteDatabase& db, const char* sql, std::int64_t firstDay, Row row) {
    auto prepared = db.prepare(sql);
    if (auto* failure = std::get_if<SqlFailure>(&prepared)) return std::move(*failure);
    auto& statement = std::get<SqliteStatement>(prepared);
    if (statement.parameterCount() > 0) statement.bind(1, firstDay);
    return eachRow(statement, row);
}

void addFigures(KeyFigures& to, const KeyFigures& from) {
    to.presses += from.presses;
    to.hits += from.hits;
    to.timedHits += from.timedHits;
    to.timedHitSeconds += from.timedHitSeconds;
}

}  // namespace

void addRecentPresses(const RecordedRun& run, std::int64_t nowMs, KeyHistory& history) {
    const bool timed = keepsTime(run.opening.mode);
    for (auto press = run.presses.rbegin(); press != run.presses.rend(); ++press) {
        if (auto* presses = roomFor(history, press->judged.asked)) {
            presses->push_back({press->judged.hit, timed, press->judged.answerSeconds,
                                ageDays(nowMs, run.startedMs + press->sinceStartMs)});
        }
    }
}

std::optional<SqlFailure> readRecentPresses(SqliteDatabase& db, std::int64_t nowMs, KeyHistory& history) {
    auto prepared = db.prepare(latestPressesSql);
    if (auto* failure = std::get_if<SqlFailure>(&prepared)) return std::move(*failure);
    auto& statement = std::get<SqliteStatement>(prepared);
    for (const KeyIndex k : drillKeys) {
        auto* presses = roomFor(history, k);
        if (presses == nullptr) continue;
        statement.bind(1, std::int64_t{k})
            .bind(2, static_cast<std::int64_t>(KeyHistory::recentLimit - presses->size()));
        auto failure = eachRow(statement, [&](const SqliteStatement& row) {
            presses->push_back({row.integer(0) != 0, keepsTime(modeOfCode(row.integer(2))), row.real(1),
                                ageDays(nowMs, row.integer(3))});
        });
        if (failure) return failure;
    }
    return std::nullopt;
}

std::optional<SqlFailure> readOverview(SqliteDatabase& db, OverviewTally& tally) {
    HistoryOverview& overview = tally.overview;
    const bool all = tally.firstDay == std::numeric_limits<std::int64_t>::min();
    auto failure =
        eachRowFrom(db, all ? allKeyFiguresSql : keyFiguresSql, tally.firstDay, [&](const SqliteStatement& row) {
            const std::int64_t key = row.integer(0);
            if (!isDrillKey(key)) return;
            addFigures(overview.keys[static_cast<KeyIndex>(key)],
                       KeyFigures{row.integer(1), row.integer(2), row.integer(3), row.real(4)});
        });
    if (failure) return failure;
    // Room for the runs at once: a five-year list would otherwise be copied a dozen times.
    failure = eachRowFrom(db, runCountSql, tally.firstDay, [&](const SqliteStatement& row) {
        overview.runs.reserve(overview.runs.size() + static_cast<std::size_t>(row.integer(0)));
    });
    if (failure) return failure;
    failure = eachRowFrom(db, all ? allRunsSql : runsSql, tally.firstDay, [&](const SqliteStatement& row) {
        overview.runs.push_back(RunSummary{row.integer(0), row.integer(1), static_cast<int>(row.integer(2)),
                                           modeOfCode(row.integer(3)), static_cast<int>(row.integer(4)),
                                           row.integer(5) != 0, row.real(6), row.integer(7), row.integer(8)});
    });
    if (failure) return failure;
    return eachRowFrom(db, all ? allMistakesSql : mistakesSql, tally.firstDay, [&](const SqliteStatement& row) {
        tally.mistakes[{static_cast<KeyIndex>(row.integer(0)), static_cast<KeyIndex>(row.integer(1)), row.text(2)}] +=
            row.integer(3);
    });
}

void addRunToOverview(const RecordedRun& run, OverviewTally& tally) {
    if (localDay(run.startedMs, run.utcOffsetMinutes) < tally.firstDay) return;
    RunTally runTally;
    tallyRun(run, runTally);
    for (const KeyIndex k : drillKeys) addFigures(tally.overview.keys[k], runTally.keys[k]);
    for (const auto& [mistake, count] : runTally.mistakes) tally.mistakes[mistake] += count;
    tally.overview.runs.push_back(RunSummary{0, run.startedMs, run.utcOffsetMinutes, run.opening.mode,
                                             run.opening.questionCount, run.closing.finished, run.closing.time,
                                             runTally.presses, runTally.hits});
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
    std::vector<MistakePair> pairs;
    pairs.reserve(tally.mistakes.size());
    for (auto& [mistake, count] : tally.mistakes) {
        pairs.push_back({std::get<0>(mistake), std::get<1>(mistake), std::get<2>(mistake), count});
    }
    // The map is in key order, so a stable sort by count keeps ties in key order.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const MistakePair& a, const MistakePair& b) { return a.count > b.count; });
    if (pairs.size() > shownMistakes) pairs.resize(shownMistakes);
    overview.pairs = std::move(pairs);
    return overview;
}

}  // namespace yubimaru
