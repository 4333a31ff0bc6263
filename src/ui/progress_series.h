#pragma once
// The points of the progress chart, worked out from a period's runs without a window: one
// point per finished timed or weak-key run, oldest first, with its seconds per question, the
// moving average of that figure over the last `movingAverageRuns` runs up to it, its accuracy,
// and which run was the best (fewest seconds per question; the earliest of equals). Sequential
// and aborted runs have no time to compare and are left out.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "history/history_overview.h"

namespace yubimaru {

inline constexpr int movingAverageRuns = 10;

struct ProgressPoint {
    RunSummary run;
    double secondsPerQuestion = 0;
    double movingAverage = 0;
    std::optional<double> accuracy;  // hits ÷ presses; nothing for a run without presses
};

struct ProgressSeries {
    std::vector<ProgressPoint> points;
    std::optional<std::size_t> best;  // index into points
};

ProgressSeries progressSeries(const std::vector<RunSummary>& runs);

// The tooltip of a point: date and time, kind, question count, time and accuracy, one a line.
std::string pointTooltip(const ProgressPoint& point);

}  // namespace yubimaru
