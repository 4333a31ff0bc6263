#include "ui/progress_series.h"

#include <algorithm>

#include "common/number_format.h"
#include "ui/records_texts.h"

namespace yubimaru {

namespace {

bool charted(const RunSummary& run) { return run.finished && run.questionCount > 0 && keepsTime(run.mode); }

}  // namespace

ProgressSeries progressSeries(const std::vector<RunSummary>& runs) {
    ProgressSeries series;
    // Five years of runs are some 180 000 points: room for them at once, not by doubling.
    series.points.reserve(runs.size());
    for (const RunSummary& run : runs) {
        if (!charted(run)) continue;
        ProgressPoint point;
        point.run = run;
        point.secondsPerQuestion = run.time / run.questionCount;
        if (run.presses > 0) point.accuracy = static_cast<double>(run.hits) / static_cast<double>(run.presses);
        series.points.push_back(point);
    }
    // The history gives its runs in order already; only a list out of order is sorted.
    const auto earlier = [](const ProgressPoint& a, const ProgressPoint& b) {
        return a.run.startedMs < b.run.startedMs;
    };
    if (!std::is_sorted(series.points.begin(), series.points.end(), earlier)) {
        std::stable_sort(series.points.begin(), series.points.end(), earlier);
    }

    double windowSum = 0;
    for (std::size_t i = 0; i < series.points.size(); ++i) {
        windowSum += series.points[i].secondsPerQuestion;
        if (i >= movingAverageRuns) windowSum -= series.points[i - movingAverageRuns].secondsPerQuestion;
        const std::size_t inWindow = std::min<std::size_t>(i + 1, movingAverageRuns);
        series.points[i].movingAverage = windowSum / static_cast<double>(inWindow);
        if (!series.best || series.points[i].secondsPerQuestion < series.points[*series.best].secondsPerQuestion) {
            series.best = i;
        }
    }
    return series;
}

std::string pointTooltip(const ProgressPoint& point) {
    const RunSummary& run = point.run;
    std::string text = dateTimeText(localTimeOf(run.startedMs, run.utcOffsetMinutes));
    // Appended piece by piece: "\n" + std::string(…) makes GCC 12 warn falsely (-Wrestrict).
    text.append("\n").append(modeName(run.mode)).append("・").append(std::to_string(run.questionCount)).append("問");
    text +=
        "\nタイム " + formatNumber(run.time, "####0.0") + "秒（1問 " + secondsText(point.secondsPerQuestion) + "秒）";
    text += "\n正解率 " + ratioText(run.hits, run.presses);
    return text;
}

}  // namespace yubimaru
