#pragma once
// Writes a period of the history as a CSV file that Excel on Japanese Windows opens by a
// double click: UTF-8 with a byte-order mark, CR LF line ends, RFC 4180 quoting, "." as the
// decimal point whatever the locale, one row per press, under the header
//     日時,モード,出題,問題,求めたキー,入力,正誤,時間
// 日時 is the press's local time "YYYY-MM-DD HH:MM:SS.mmm" (the run's start and offset plus the
// press's ms since the start), モード 練習/実践/苦手克服/検定, 出題 キー/かな/ことば/文章, 問題 the question
// (the asked key's character in a キー run, the kana, the word or the sentence's written form
// otherwise), 求めたキー the character of the key the press was asked for, 入力 what the pressed
// key typed (empty for a space, tab or enter), 正誤 ○ or ×, 時間 the answer seconds with three
// decimals. A run belongs to the period when it began at or after the period's first midnight
// under the offset of now, whatever the offset it was made under; with a kind given, only runs of that kind are
// written.
//
// Meant for a worker thread: it reads the history through its own read-only connection, a few
// hundred runs per read transaction, so the program can still write a run meanwhile. The rows
// go to a new file beside the target, which is renamed into place only when whole, and keeps
// the permission bits of the file it replaces; a failure or a cancel leaves nothing behind.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/failure.h"
#include "common/file_access.h"
#include "history/history_overview.h"
#include "history/recorded_run.h"
#include "practice/question_kind.h"

namespace yubimaru {

struct CsvExportRequest {
    std::optional<std::filesystem::path> history;  // HistoryStore::readableFile(), or none
    std::vector<RecordedRun> pendingRuns;          // HistoryStore::pendingRuns(): written after the file's rows
    HistoryPeriod period = HistoryPeriod::All;
    std::int64_t nowMs = 0;
    int utcOffsetMinutes = 0;
    std::filesystem::path target;
    std::optional<QuestionKind> kind;  // the runs of this kind only; none: every run
};

struct CsvExportResult {
    std::int64_t rows = 0;  // press rows written (the header not counted)
};

// Told the rows written so far and the rows the period holds, every few thousand rows; returns
// false to cancel.
using CsvExportProgress = std::function<bool(std::int64_t done, std::int64_t total)>;

// `files` makes the file beside the target (FileAccess::writeBeside). A cancel is a failure
// with FailureCode::Cancelled.
Expected<CsvExportResult> exportHistoryCsv(const CsvExportRequest& request, const FileAccess& files,
                                           const CsvExportProgress& progress);

// The header row, without its line end.
inline constexpr std::string_view csvHeader = "日時,モード,出題,問題,求めたキー,入力,正誤,時間";

}  // namespace yubimaru
