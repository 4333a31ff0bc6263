#include "history/overview_reader.h"

#include <algorithm>
#include <utility>

#include "history/history_queries.h"
#include "history/history_schema.h"
#include "history/sqlite_database.h"

namespace yubimaru {
namespace {

// Long enough to wait out a run's write, short of holding up the window's figures for good.
constexpr int busyTimeoutMs = 2000;

bool readFile(const std::filesystem::path& file, OverviewTally& tally) {
    auto opened = openForReading(file, busyTimeoutMs);
    auto* db = std::get_if<SqliteDatabase>(&opened);
    if (!db) return false;
    auto begun = SqliteTransaction::begin(*db, SqliteTransaction::Kind::Read);
    return std::holds_alternative<SqliteTransaction>(begun) && !readOverview(*db, tally);
}

}  // namespace

HistoryOverview readOverview(const OverviewRequest& request) {
    OverviewTally tally;
    tally.start = periodStart(request.period, request.nowMs, request.utcOffsetMinutes);
    tally.kind = request.kind;
    if (request.history && !readFile(*request.history, tally)) tally = OverviewTally{tally.start, tally.kind, {}, {}};
    const std::size_t fileRuns = tally.overview.runs.size();
    for (const RecordedRun& run : request.pendingRuns) {
        const auto end = tally.overview.runs.begin() + static_cast<std::ptrdiff_t>(fileRuns);
        const bool inFile = std::any_of(tally.overview.runs.begin(), end, [&run](const RunSummary& kept) {
            return kept.startedMs == run.startedMs && kept.mode == run.opening.mode && kept.kind == run.opening.kind;
        });
        if (!inFile) addRunToOverview(run, tally);
    }
    return finishOverview(std::move(tally));
}

}  // namespace yubimaru
