#pragma once
// A 検定's "自己ベスト": of the 検定 of one time that ran to the end, the figures of the one with
// the most net characters (the earliest of equals), from the file and this start's runs not yet
// in it. Read on a connection of its own, as the records window's figures are.

#include <filesystem>
#include <optional>
#include <vector>

#include "history/recorded_run.h"
#include "practice/run_figures.h"

namespace yubimaru {

struct BestExamRequest {
    std::optional<std::filesystem::path> history;  // the file to read, when there is one
    std::vector<RecordedRun> pendingRuns;          // runs not yet in it, oldest first
    int minutes = 0;                               // the 検定's time chosen
};

// None when no such 検定 ran to the end. A file that cannot be read, or is not this program's,
// adds nothing.
std::optional<RunFigures> readBestExam(const BestExamRequest& request);

}  // namespace yubimaru
