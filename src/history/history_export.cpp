#include "history/history_export.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <utility>

#include "common/local_time.h"
#include "history/history_messages.h"
#include "history/history_period.h"
#include "history/history_schema.h"
#include "history/sqlite_database.h"

namespace yubimaru {
namespace {

constexpr std::size_t runsPerRead = 256;
constexpr std::size_t bufferBytes = 1 << 20;

// The period's presses of the kind (?2, or every kind when it is -1) as its days' summaries
// count them: enough for the progress.
constexpr const char* totalSql =
    "SELECT COALESCE(SUM(presses), 0) FROM key_days WHERE day >= ?1 AND (?2 = -1 OR kind = ?2)";
// The runs of the kind (?4, or every kind when it is -1) that began at or after the period's
// start (?3), whose local start days lie within offsetDrift days of its first day (?2 is the
// earliest of them).
constexpr const char* runsSql =
    "SELECT id, started_ms, utc_offset_minutes, mode, kind, presses FROM runs "
    "WHERE day >= ?2 AND started_ms >= ?3 AND (?4 = -1 OR kind = ?4) ORDER BY day, started_ms, id";
constexpr const char* pressesSql =
    "SELECT asked, question, typed, hit, answer_seconds, since_start_ms FROM presses WHERE run_id = ? ORDER BY seq";

struct RunHeader {
    std::int64_t id = 0;  // 0 for a run not in the file
    std::int64_t startedMs = 0;
    int utcOffsetMinutes = 0;
    PracticeMode mode = PracticeMode::Timed;
    QuestionKind kind = QuestionKind::Keys;
    std::int64_t presses = 0;  // as the run counted them when it was kept
};

// What a row shows of a press.
struct PressFields {
    std::int64_t asked = 0;
    std::string_view question;  // the kana or word asked; empty in a キー run
    std::string_view typed;
    bool hit = false;
    double seconds = 0;
    std::int64_t sinceStartMs = 0;
};

RunHeader headerOf(const RecordedRun& run) {
    return {0,
            run.startedMs,
            run.utcOffsetMinutes,
            run.opening.mode,
            run.opening.kind,
            static_cast<std::int64_t>(run.presses.size())};
}

std::int64_t kindFilterCode(const std::optional<QuestionKind>& kind) { return kind ? kindCode(*kind) : -1; }

void appendField(std::string& out, std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

std::string_view typedText(std::string_view typed) {
    return typed == " " || typed == "\t" || typed == "\r" || typed == "\n" || typed == "\r\n" ? std::string_view()
                                                                                              : typed;
}

// The rows of a file being written beside its target; removed unless finished.
class CsvFile {
public:
    explicit CsvFile(std::unique_ptr<FileBeingWritten> out) : out_(std::move(out)) {
        buffer_.reserve(bufferBytes + 4096);
        buffer_ += "\xEF\xBB\xBF";
        buffer_ += csvHeader;
        buffer_ += "\r\n";
    }

    void row(const RunHeader& run, const PressFields& press) {
        appendLocalTime(buffer_, localTimeOf(run.startedMs + press.sinceStartMs, run.utcOffsetMinutes),
                        "YYYY-MM-DD hh:mm:ss.fff");
        buffer_ += ',';
        buffer_ += modeRow(run.mode).csvWord;
        buffer_ += ',';
        buffer_ += kindRow(run.kind).csvWord;
        buffer_ += ',';
        const std::string askedKey = charOfKey(static_cast<KeyIndex>(press.asked));
        appendField(buffer_, run.kind == QuestionKind::Keys ? std::string_view(askedKey) : press.question);
        buffer_ += ',';
        appendField(buffer_, askedKey);
        buffer_ += ',';
        appendField(buffer_, typedText(press.typed));
        buffer_ += press.hit ? ",○," : ",×,";
        char number[64];
        const auto written = std::to_chars(number, number + sizeof number, press.seconds, std::chars_format::fixed, 3);
        buffer_.append(number, written.ptr);
        buffer_ += "\r\n";
        ++rows_;
        if (buffer_.size() >= bufferBytes) write();
    }

    std::int64_t rows() const { return rows_; }

    // Writes what is buffered; false (with the system's reason kept) when the system refused it.
    bool write() {
        const Status appended = out_->append(buffer_);
        buffer_.clear();
        if (!appended.ok()) reason_ = appended.failure().words();
        return appended.ok();
    }

    // Closes the file and moves it to the target; false when either failed.
    bool finish() {
        if (!write()) return false;
        if (const Status placed = out_->putInPlace(); !placed.ok()) {
            reason_ = placed.failure().words();
            return false;
        }
        return true;
    }

    const std::string& reason() const { return reason_; }

private:
    std::unique_ptr<FileBeingWritten> out_;
    std::string buffer_;
    std::int64_t rows_ = 0;
    std::string reason_;
};


// How long a read waits for a run's write.
constexpr int readerBusyMs = 5000;

// The file's side of the export: its runs of the period, a few hundred per read transaction.
class HistoryReader {
public:
    explicit HistoryReader(SqliteDatabase db) : db_(std::move(db)) { db_.setBusyTimeout(readerBusyMs); }

    std::optional<SqlFailure> readRuns(const PeriodStart& start, std::int64_t kind) {
        auto begun = SqliteTransaction::begin(db_, SqliteTransaction::Kind::Read);
        if (auto* failure = std::get_if<SqlFailure>(&begun)) return std::move(*failure);
        auto total = prepareFor(totalSql, {start.day, kind});
        if (auto* failure = std::get_if<SqlFailure>(&total)) return std::move(*failure);
        auto stepped = std::get<SqliteStatement>(total).step();
        if (auto* failure = std::get_if<SqlFailure>(&stepped)) return std::move(*failure);
        total_ = std::get<SqliteStatement>(total).integer(0);
        const bool all = start.day == std::numeric_limits<std::int64_t>::min();
        auto runs = prepareFor(runsSql, {start.day, all ? start.day : start.day - offsetDrift, start.ms, kind});
        if (auto* failure = std::get_if<SqlFailure>(&runs)) return std::move(*failure);
        auto& statement = std::get<SqliteStatement>(runs);
        for (;;) {
            auto row = statement.step();
            if (auto* failure = std::get_if<SqlFailure>(&row)) return std::move(*failure);
            if (!std::get<bool>(row)) break;
            runs_.push_back({statement.integer(0), statement.integer(1), static_cast<int>(statement.integer(2)),
                             modeOfCode(statement.integer(3)), kindOfCode(statement.integer(4)), statement.integer(5)});
        }
        return std::nullopt;
    }

    std::int64_t total() const { return total_; }
    std::size_t runCount() const { return runs_.size(); }

    // Whether the runs read include `run`: a run still waiting in memory when the export took
    // its copy may have reached the file before the file's runs were read.
    bool holds(const RecordedRun& run) const {
        return std::any_of(runs_.begin(), runs_.end(), [&run](const RunHeader& header) {
            return header.startedMs == run.startedMs && header.mode == run.opening.mode &&
                   header.kind == run.opening.kind;
        });
    }

    // Writes the presses of runs [from, to) in one read transaction.
    std::optional<SqlFailure> writeRuns(std::size_t from, std::size_t to, CsvFile& csv) {
        auto begun = SqliteTransaction::begin(db_, SqliteTransaction::Kind::Read);
        if (auto* failure = std::get_if<SqlFailure>(&begun)) return std::move(*failure);
        auto prepared = db_.prepare(pressesSql);
        if (auto* failure = std::get_if<SqlFailure>(&prepared)) return std::move(*failure);
        auto& statement = std::get<SqliteStatement>(prepared);
        for (std::size_t i = from; i < to; ++i) {
            const RunHeader& run = runs_[i];
            statement.bind(1, run.id);
            std::int64_t read = 0;
            for (;;) {
                auto row = statement.step();
                if (auto* failure = std::get_if<SqlFailure>(&row)) return std::move(*failure);
                if (!std::get<bool>(row)) break;
                const std::string question = statement.text(1);
                const std::string typed = statement.text(2);
                csv.row(run, {statement.integer(0), question, typed, statement.integer(3) != 0, statement.real(4),
                              statement.integer(5)});
                ++read;
            }
            statement.reset();
            // Damage may cost rows without SQLite noticing: a run whose presses are not all
            // there fails the export rather than leave them out.
            if (read != run.presses) return SqlFailure{SqlProblem::Corrupt, "記録の一部が欠けています"};
        }
        return std::nullopt;
    }

private:
    // Prepares `sql` with `parameters` bound to ?1, ?2, …
    std::variant<SqliteStatement, SqlFailure> prepareFor(const char* sql, const std::vector<std::int64_t>& parameters) {
        auto prepared = db_.prepare(sql);
        auto* statement = std::get_if<SqliteStatement>(&prepared);
        if (!statement) return prepared;
        int index = 1;
        for (const std::int64_t parameter : parameters) statement->bind(index++, parameter);
        return prepared;
    }

    SqliteDatabase db_;
    std::vector<RunHeader> runs_;
    std::int64_t total_ = 0;
};

Expected<std::optional<HistoryReader>> openReader(const CsvExportRequest& request, const PeriodStart& start) {
    if (!request.history) return std::optional<HistoryReader>();
    auto opened = openForReading(*request.history, readerBusyMs);
    if (auto* failure = std::get_if<SqlFailure>(&opened)) return exportCannotReadHistory(*request.history, *failure);
    std::optional<HistoryReader> reader(std::in_place, std::move(std::get<SqliteDatabase>(opened)));
    if (auto failure = reader->readRuns(start, kindFilterCode(request.kind))) {
        return exportCannotReadHistory(*request.history, *failure);
    }
    return reader;
}

}  // namespace

Expected<CsvExportResult> exportHistoryCsv(const CsvExportRequest& request, const FileAccess& files,
                                           const CsvExportProgress& progress) {
    const PeriodStart start = periodStart(request.period, request.nowMs, request.utcOffsetMinutes);
    auto opened = openReader(request, start);
    if (!opened.ok()) return opened.failure();
    auto& reader = opened.value();

    std::vector<const RecordedRun*> pending;
    std::int64_t total = reader ? reader->total() : 0;
    for (const RecordedRun& run : request.pendingRuns) {
        if (run.startedMs < start.ms || (request.kind && run.opening.kind != *request.kind)) continue;
        if (reader && reader->holds(run)) continue;
        pending.push_back(&run);
        total += static_cast<std::int64_t>(run.presses.size());
    }

    auto out = files.writeBeside(request.target);
    if (!out.ok()) return exportNotWritten(request.target, "書き込み用に開けません: " + out.failure().words());
    CsvFile csv(std::move(out).value());
    if (progress && !progress(0, total)) return exportCancelled();
    const std::size_t runCount = reader ? reader->runCount() : 0;
    for (std::size_t from = 0; from < runCount; from += runsPerRead) {
        if (auto failure = reader->writeRuns(from, std::min(from + runsPerRead, runCount), csv)) {
            return exportNotWritten(request.target, *failure);
        }
        if (!csv.write()) return exportNotWritten(request.target, csv.reason());
        if (progress && !progress(csv.rows(), total)) return exportCancelled();
    }
    for (const RecordedRun* run : pending) {
        const RunHeader header = headerOf(*run);
        for (const RecordedPress& press : run->presses) {
            const JudgedPress& judged = press.judged;
            csv.row(header, {judged.asked, judged.question, judged.typed, judged.hit, judged.answerSeconds,
                             press.sinceStartMs});
        }
    }
    if (!csv.finish()) return exportNotWritten(request.target, csv.reason());
    if (progress) progress(csv.rows(), total);
    return CsvExportResult{csv.rows()};
}

}  // namespace yubimaru
