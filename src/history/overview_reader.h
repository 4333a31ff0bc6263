#pragma once
// A period's overview gathered away from the store, for a worker thread: what the store holds is
// copied by the caller (the file to read and the runs not yet in it), and the file is read
// through a read-only connection of its own, so the program can go on writing runs meanwhile.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "history/history_overview.h"
#include "history/recorded_run.h"

namespace yubimaru {

struct OverviewRequest {
    std::optional<std::filesystem::path> history;  // HistoryStore::readableFile(), or none
    std::vector<RecordedRun> pendingRuns;          // HistoryStore::pendingRuns()
    HistoryPeriod period = HistoryPeriod::All;
    std::int64_t nowMs = 0;
    int utcOffsetMinutes = 0;
    std::optional<QuestionKind> kind;  // none: every kind
};

// As HistoryStore::overview: the file's figures when it can be read (else none), and the runs
// not yet in it; a pending run that reached the file after the copy counts once.
HistoryOverview readOverview(const OverviewRequest& request);

}  // namespace yubimaru
