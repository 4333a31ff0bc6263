#include "ui/progress_series.h"

#include <algorithm>

#include "common/number_format.h"
#include "ui/records_texts.h"

namespace yubimaru {

namespace {

// The point's figure, or nothing for a run the measure leaves out.
std::optional<double> figureOf(const RunSummary& run, ProgressMeasure measure) {
    if (!run.finished) return std::nullopt;
    if (measure == ProgressMeasure::SecondsPerQuestion) {
        if (run.questionCount <= 0 || !keepsTime(run.mode)) return std::nullopt;
        return run.time / run.questionCount;
    }
    const std::optional<RunFigures> figures = figuresOf(run);
    if (!figures || figures->seconds <= 0) return std::nullopt;
    return charactersPerMinute(*figures);
}

}  // namespace

ProgressMeasure progressMeasureOf(std::optional<QuestionKind> kind) {
    return kind && *kind != QuestionKind::Keys ? ProgressMeasure::CharactersPerMinute
                                               : ProgressMeasure::SecondsPerQuestion;
}

bool betterThan(ProgressMeasure measure, double a, double b) {
    return measure == ProgressMeasure::SecondsPerQuestion ? a < b : a > b;
}

ProgressSeries progressSeries(const std::vector<RunSummary>& runs, ProgressMeasure measure) {
    ProgressSeries series;
    series.measure = measure;
    // Five years of runs are some 180 000 points: room for them at once, not by doubling.
    series.points.reserve(runs.size());
    for (const RunSummary& run : runs) {
        const std::optional<double> figure = figureOf(run, measure);
        if (!figure) continue;
        ProgressPoint point;
        point.run = run;
        point.value = *figure;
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
        windowSum += series.points[i].value;
        if (i >= movingAverageRuns) windowSum -= series.points[i - movingAverageRuns].value;
        const std::size_t inWindow = std::min<std::size_t>(i + 1, movingAverageRuns);
        series.points[i].movingAverage = windowSum / static_cast<double>(inWindow);
        if (!series.best || betterThan(measure, series.points[i].value, series.points[*series.best].value)) {
            series.best = i;
        }
    }
    return series;
}

std::string measureText(ProgressMeasure measure, double value) {
    if (measure == ProgressMeasure::SecondsPerQuestion) return secondsText(value) + "秒";
    return formatNumber(value, "####0.0") + "文字/分";
}

std::string pointTooltip(const ProgressPoint& point, ProgressMeasure measure) {
    const RunSummary& run = point.run;
    std::string text = dateTimeText(localTimeOf(run.startedMs, run.utcOffsetMinutes));
    // Appended piece by piece: "\n" + std::string(…) makes GCC 12 warn falsely (-Wrestrict).
    text.append("\n").append(modeName(run.mode)).append("・");
    if (run.mode == PracticeMode::Exam) {
        text.append(std::to_string(run.examMinutes)).append("分");
    } else {
        text.append(std::to_string(run.questionCount)).append("問");
    }
    if (measure == ProgressMeasure::SecondsPerQuestion) {
        text += "\nタイム " + formatNumber(run.time, "####0.0") + "秒（1問 " + secondsText(point.value) + "秒）";
    } else {
        text += "\n" + measureText(measure, point.value) + "（" + std::to_string(run.characters.value_or(0)) + "文字 " +
                formatNumber(run.seconds.value_or(0), "####0.0") + "秒）";
    }
    text += "\n正解率 " + ratioText(run.hits, run.presses);
    return text;
}

}  // namespace yubimaru
