#pragma once
// The points of the progress chart, worked out from a period's runs without a window, by one of
// two measures:
//   - seconds per question, for キー runs and every kind together: one point per finished
//     timed or weak-key run (sequential and aborted runs have no time to compare); the best
//     run is the one of fewest seconds;
//   - characters per minute (文字/分), for runs of text (かな, ことば, 文章): one point per
//     finished run whose characters and run clock were measured, of any mode (a 検定 that ran
//     to the end included); the best run is the one of most characters a minute.
// Points are oldest first, each with its figure, the moving average of that figure over the
// last `movingAverageRuns` runs up to it and its accuracy; the earliest of equal bests is the
// best.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "history/history_overview.h"

namespace yubimaru {

inline constexpr int movingAverageRuns = 10;

enum class ProgressMeasure { SecondsPerQuestion, CharactersPerMinute };

// The measure the chart shows for the runs of `kind` (none: every kind).
ProgressMeasure progressMeasureOf(std::optional<QuestionKind> kind);

struct ProgressPoint {
    RunSummary run;
    double value = 0;  // seconds per question, or characters per minute
    double movingAverage = 0;
    std::optional<double> accuracy;  // hits ÷ presses; nothing for a run without presses
};

struct ProgressSeries {
    ProgressMeasure measure = ProgressMeasure::SecondsPerQuestion;
    std::vector<ProgressPoint> points;
    std::optional<std::size_t> best;  // index into points
};

ProgressSeries progressSeries(const std::vector<RunSummary>& runs,
                              ProgressMeasure measure = ProgressMeasure::SecondsPerQuestion);

// Whether `a` is a better figure than `b` under `measure`.
bool betterThan(ProgressMeasure measure, double a, double b);

// The tooltip of a point: date and time, mode with the question count (a 検定 with its time),
// the figure and accuracy, one a line.
std::string pointTooltip(const ProgressPoint& point, ProgressMeasure measure = ProgressMeasure::SecondsPerQuestion);

// The figure as the chart prints it: "1.25秒" a question, "123.4文字/分".
std::string measureText(ProgressMeasure measure, double value);

}  // namespace yubimaru
