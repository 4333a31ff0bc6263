#include "history/best_exam.h"

#include <variant>

#include "history/history_schema.h"
#include "history/sqlite_database.h"

namespace yubimaru {
namespace {

// A read waits this long for a run's write at most; the 検定 is about to start.
constexpr int busyTimeoutMs = 500;

// The best of time ?1 among the 検定 (mode ?2) that ran to the end, found through runs_of_exams;
// its net characters as netCharacters counts them.
constexpr const char* bestExamSql =
    "SELECT presses, hits, characters, seconds FROM runs "
    "WHERE exam_minutes = ?1 AND exam_minutes > 0 AND mode = ?2 AND finished <> 0 "
    "AND characters IS NOT NULL AND seconds IS NOT NULL "
    "ORDER BY max(characters - (presses - hits), 0) DESC, started_ms, id LIMIT 1";

std::optional<RunFigures> bestInFile(const std::filesystem::path& file, int minutes) {
    auto opened = openForReading(file, busyTimeoutMs);
    auto* db = std::get_if<SqliteDatabase>(&opened);
    if (!db) return std::nullopt;
    auto applicationId = db->queryInteger("PRAGMA application_id");
    if (!std::holds_alternative<std::int64_t>(applicationId) ||
        std::get<std::int64_t>(applicationId) != historyApplicationId) {
        return std::nullopt;
    }
    auto prepared = db->prepare(bestExamSql);
    auto* statement = std::get_if<SqliteStatement>(&prepared);
    if (!statement) return std::nullopt;
    statement->bind(1, std::int64_t{minutes}).bind(2, modeCode(PracticeMode::Exam));
    auto stepped = statement->step();
    if (!std::holds_alternative<bool>(stepped) || !std::get<bool>(stepped)) return std::nullopt;
    return RunFigures{static_cast<int>(statement->integer(0)), static_cast<int>(statement->integer(1)),
                      static_cast<int>(statement->integer(2)), statement->real(3)};
}

}  // namespace

std::optional<RunFigures> readBestExam(const BestExamRequest& request) {
    std::optional<RunFigures> best;
    if (request.history) best = bestInFile(*request.history, request.minutes);
    for (const RecordedRun& run : request.pendingRuns) {
        const bool counts = run.opening.mode == PracticeMode::Exam && run.opening.examMinutes == request.minutes &&
                            run.closing.finished;
        if (counts && (!best || netCharacters(run.closing.figures) > netCharacters(*best))) {
            best = run.closing.figures;
        }
    }
    return best;
}

}  // namespace yubimaru
