// What the records window computes before it draws: the progress chart's points, the heat
// map's figures and scale, and the texts it prints.

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "practice/key_stats.h"
#include "ui/heat_scale.h"
#include "ui/progress_series.h"
#include "ui/records_texts.h"

namespace yubimaru {
namespace {

constexpr std::int64_t minuteMs = 60'000;
constexpr std::int64_t hourMs = 60 * minuteMs;
// 2026-12-13 00:00 UTC.
constexpr std::int64_t dayStartMs = 1'797'120'000'000;

RunSummary run(std::int64_t startedMs, PracticeMode mode, int questions, bool finished, double time,
               std::int64_t presses, std::int64_t hits) {
    RunSummary r;
    r.startedMs = startedMs;
    r.utcOffsetMinutes = 9 * 60;
    r.mode = mode;
    r.questionCount = questions;
    r.finished = finished;
    r.time = time;
    r.presses = presses;
    r.hits = hits;
    return r;
}

TEST(ProgressSeriesTest, OnePointPerFinishedTimedOrWeakKeyRunInTimeOrder) {
    const std::vector<RunSummary> runs{
        run(dayStartMs + 3 * hourMs, PracticeMode::Timed, 20, true, 30.0, 25, 20),      // 1.50 s a question
        run(dayStartMs + 1 * hourMs, PracticeMode::WeakKeys, 10, true, 12.0, 10, 10),   // earlier, 1.20
        run(dayStartMs + 2 * hourMs, PracticeMode::Sequential, 39, true, 0.0, 45, 39),  // no time: left out
        run(dayStartMs + 4 * hourMs, PracticeMode::Timed, 30, false, 9.9, 8, 7),        // aborted: left out
        run(dayStartMs + 5 * hourMs, PracticeMode::Timed, 30, true, 27.0, 32, 30),      // 0.90, the best
        run(dayStartMs + 6 * hourMs, PracticeMode::Timed, 0, true, 0.0, 0, 0),          // no question: left out
    };
    const ProgressSeries series = progressSeries(runs);

    struct Expected {
        std::int64_t startedMs;
        double value;
        double movingAverage;
        double accuracy;
    };
    const std::vector<Expected> expected{
        {dayStartMs + 1 * hourMs, 1.2, 1.2, 1.0},
        {dayStartMs + 3 * hourMs, 1.5, 1.35, 0.8},
        {dayStartMs + 5 * hourMs, 0.9, 1.2, 30.0 / 32},
    };
    ASSERT_EQ(series.points.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(series.points[i].run.startedMs, expected[i].startedMs);
        EXPECT_DOUBLE_EQ(series.points[i].value, expected[i].value);
        EXPECT_NEAR(series.points[i].movingAverage, expected[i].movingAverage, 1e-12);
        ASSERT_TRUE(series.points[i].accuracy.has_value());
        EXPECT_DOUBLE_EQ(*series.points[i].accuracy, expected[i].accuracy);
    }
    EXPECT_EQ(series.best, 2u);
}

// The moving average takes the last ten runs only; the first of equal bests stays the best.
TEST(ProgressSeriesTest, MovingAverageOfTheLastTenAndTheFirstBestOfEquals) {
    std::vector<RunSummary> runs;
    // Seconds per question 1, 2, ..., 12, then 0.5 twice.
    for (int i = 1; i <= 12; ++i)
        runs.push_back(run(dayStartMs + i * hourMs, PracticeMode::Timed, 10, true, 10.0 * i, 10, 10));
    runs.push_back(run(dayStartMs + 13 * hourMs, PracticeMode::Timed, 10, true, 5.0, 10, 10));
    runs.push_back(run(dayStartMs + 14 * hourMs, PracticeMode::WeakKeys, 10, true, 5.0, 0, 0));
    const ProgressSeries series = progressSeries(runs);
    ASSERT_EQ(series.points.size(), 14u);

    const struct {
        std::size_t point;
        double average;
    } cases[] = {
        {0, 1.0},   // one run so far
        {9, 5.5},   // runs 1..10
        {10, 6.5},  // runs 2..11
        {11, 7.5},  // runs 3..12
        {12, (4 + 5 + 6 + 7 + 8 + 9 + 10 + 11 + 12 + 0.5) / 10},
        {13, (5 + 6 + 7 + 8 + 9 + 10 + 11 + 12 + 0.5 + 0.5) / 10},
    };
    for (const auto& c : cases) EXPECT_NEAR(series.points[c.point].movingAverage, c.average, 1e-9) << c.point;
    EXPECT_EQ(series.best, 12u);
    EXPECT_FALSE(series.points[13].accuracy.has_value());
}

TEST(ProgressSeriesTest, NoRunsNoPointsNoBest) {
    const ProgressSeries series = progressSeries({run(dayStartMs, PracticeMode::Sequential, 39, true, 0, 39, 39)});
    EXPECT_TRUE(series.points.empty());
    EXPECT_FALSE(series.best.has_value());
}

TEST(ProgressSeriesTest, TooltipNamesDateTimeModeQuestionsTimeAndAccuracy) {
    // 2026-12-13 21:05 in Japan is 12:05 UTC.
    const auto series =
        progressSeries({run(dayStartMs + 12 * hourMs + 5 * minuteMs, PracticeMode::WeakKeys, 30, true, 45.3, 32, 30)});
    ASSERT_EQ(series.points.size(), 1u);
    EXPECT_EQ(pointTooltip(series.points[0]),
              "2026-12-13 21:05\n苦手克服・30問\nタイム 45.3秒（1問 1.51秒）\n正解率 0.94");
}

// A run of text with its characters and seconds measured, or none when `seconds` is negative.
RunSummary textRun(std::int64_t startedMs, PracticeMode mode, bool finished, std::int64_t presses, std::int64_t hits,
                   std::int64_t characters, double seconds) {
    RunSummary r = run(startedMs, mode, 10, finished, seconds, presses, hits);
    r.kind = QuestionKind::Sentences;
    if (seconds >= 0) {
        r.characters = characters;
        r.seconds = seconds;
    }
    return r;
}

TEST(ProgressSeriesTest, EachKindByItsMeasure) {
    const struct {
        std::optional<QuestionKind> kind;
        ProgressMeasure measure;
    } cases[] = {
        {QuestionKind::Keys, ProgressMeasure::SecondsPerQuestion},
        {std::nullopt, ProgressMeasure::SecondsPerQuestion},
        {QuestionKind::Kana, ProgressMeasure::CharactersPerMinute},
        {QuestionKind::Words, ProgressMeasure::CharactersPerMinute},
        {QuestionKind::Sentences, ProgressMeasure::CharactersPerMinute},
    };
    for (const auto& c : cases) EXPECT_EQ(progressMeasureOf(c.kind), c.measure) << (c.kind ? kindName(*c.kind) : "");
}

// 文字/分: every finished run with its figures measured, of any mode, the most characters a
// minute the best; aborted runs, runs kept before the figures were measured and runs of no
// time are left out.
TEST(ProgressSeriesTest, CharactersPerMinuteOfEveryFinishedMeasuredRunTheMostTheBest) {
    RunSummary exam = textRun(dayStartMs + 5 * hourMs, PracticeMode::Exam, true, 330, 300, 300, 180.0);
    exam.examMinutes = 3;
    const std::vector<RunSummary> runs{
        textRun(dayStartMs + 1 * hourMs, PracticeMode::Sequential, true, 60, 50, 40, 30.0),  // 80 a minute
        textRun(dayStartMs + 2 * hourMs, PracticeMode::Timed, false, 60, 50, 90, 30.0),      // aborted
        textRun(dayStartMs + 3 * hourMs, PracticeMode::Timed, true, 60, 50, 90, -1),         // not measured
        textRun(dayStartMs + 4 * hourMs, PracticeMode::WeakKeys, true, 0, 0, 0, 0.0),        // no time
        exam,                                                                                // 100 a minute
        textRun(dayStartMs + 6 * hourMs, PracticeMode::Timed, true, 40, 40, 45, 30.0),       // 90
    };
    const ProgressSeries series = progressSeries(runs, ProgressMeasure::CharactersPerMinute);
    EXPECT_EQ(series.measure, ProgressMeasure::CharactersPerMinute);
    const struct {
        std::int64_t startedMs;
        double value;
        double movingAverage;
    } expected[] = {
        {dayStartMs + 1 * hourMs, 80.0, 80.0},
        {dayStartMs + 5 * hourMs, 100.0, 90.0},
        {dayStartMs + 6 * hourMs, 90.0, 90.0},
    };
    ASSERT_EQ(series.points.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(series.points[i].run.startedMs, expected[i].startedMs);
        EXPECT_DOUBLE_EQ(series.points[i].value, expected[i].value);
        EXPECT_DOUBLE_EQ(series.points[i].movingAverage, expected[i].movingAverage);
    }
    EXPECT_EQ(series.best, 1u);
    // Its tooltip: the 検定 by its time, the figure with the characters and seconds it comes from.
    EXPECT_EQ(pointTooltip(series.points[1], series.measure),
              "2026-12-13 14:00\n検定・3分\n100.0文字/分（300文字 180.0秒）\n正解率 0.91");
    EXPECT_EQ(pointTooltip(series.points[0], series.measure),
              "2026-12-13 10:00\n練習・10問\n80.0文字/分（40文字 30.0秒）\n正解率 0.83");
}

// The figures of runs of text: presses, misses and accuracy over every run; hits a second and
// characters a minute over the measured runs only.
TEST(RecordsTextsTest, FiguresOfRunsOfText) {
    const struct {
        const char* what;
        std::vector<RunSummary> runs;
        TextFigureTexts texts;
    } cases[] = {
        {"none", {}, {"0", "0", "---", "---", "---"}},
        {"measured",
         {textRun(dayStartMs, PracticeMode::Timed, true, 200, 190, 95, 60.0),
          textRun(dayStartMs + hourMs, PracticeMode::Exam, false, 100, 80, 35, 30.0)},
         {"300", "30", "90.0%", "3.00", "86.7"}},
        {"one kept before the figures",
         {textRun(dayStartMs, PracticeMode::Timed, true, 200, 190, 95, 60.0),
          textRun(dayStartMs + hourMs, PracticeMode::Timed, true, 100, 99, 0, -1)},
         {"300", "11", "96.3%", "3.17", "95.0"}},
        {"none measured",
         {textRun(dayStartMs, PracticeMode::Timed, true, 8, 7, 0, -1)},
         {"8", "1", "87.5%", "---", "---"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TextFigureTexts texts = textFigureTexts(c.runs);
        EXPECT_EQ(texts.presses, c.texts.presses);
        EXPECT_EQ(texts.misses, c.texts.misses);
        EXPECT_EQ(texts.accuracy, c.texts.accuracy);
        EXPECT_EQ(texts.hitsPerSecond, c.texts.hitsPerSecond);
        EXPECT_EQ(texts.charactersPerMinute, c.texts.charactersPerMinute);
    }
}

// The 検定 newest first, each with its time, net characters, characters a minute and grade:
// "中断" when ended early, "—" below the lowest grade; a shorter test graded on its ten-minute
// equivalent. Runs that are no 検定 are left out.
TEST(RecordsTextsTest, ExamRowsNewestFirstWithTheirGrades) {
    const auto exam = [](int hour, int minutes, bool ranToEnd, std::int64_t presses, std::int64_t hits,
                         std::int64_t characters) {
        RunSummary r = textRun(dayStartMs + hour * hourMs, PracticeMode::Exam, ranToEnd, presses, hits, characters,
                               ranToEnd ? minutes * 60.0 : minutes * 30.0);
        r.examMinutes = minutes;
        return r;
    };
    const std::vector<RunSummary> runs{
        exam(1, 10, true, 620, 610, 610),  // net 600: 2級
        exam(2, 1, true, 40, 36, 40),      // net 36, 360 in ten minutes: 3級
        textRun(dayStartMs + 3 * hourMs, PracticeMode::Timed, true, 50, 50, 50, 30.0),
        exam(4, 3, false, 500, 500, 500),  // ended early
        exam(5, 5, true, 30, 20, 20),      // net 10, 20 in ten minutes: none
    };
    const struct {
        const char* date;
        const char* minutes;
        const char* net;
        const char* perMinute;
        const char* grade;
    } expected[] = {
        {"2026-12-13 14:00", "5分", "10", "4.0", "—"},
        {"2026-12-13 13:00", "3分", "500", "333.3", "中断"},
        {"2026-12-13 11:00", "1分", "36", "40.0", "3級"},
        {"2026-12-13 10:00", "10分", "600", "61.0", "2級"},
    };
    const std::vector<ExamRow> rows = examRows(runs);
    ASSERT_EQ(rows.size(), std::size(expected));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].date, expected[i].date);
        EXPECT_EQ(rows[i].minutes, expected[i].minutes);
        EXPECT_EQ(rows[i].net, expected[i].net);
        EXPECT_EQ(rows[i].perMinute, expected[i].perMinute);
        EXPECT_EQ(rows[i].grade, expected[i].grade);
    }
}

TEST(RecordsTextsTest, LocalTimesAcrossDayAndYearEnds) {
    struct Case {
        std::int64_t unixMs;
        int offsetMinutes;
        const char* expected;
    };
    const Case cases[] = {
        {0, 0, "1970-01-01 00:00"},
        {dayStartMs, 0, "2026-12-13 00:00"},
        {dayStartMs - 1, 0, "2026-12-12 23:59"},
        {dayStartMs + 15 * hourMs, 9 * 60, "2026-12-14 00:00"},  // past midnight in Japan
        {dayStartMs + 2 * hourMs, -5 * 60, "2026-12-12 21:00"},  // behind UTC
        {1'709'164'800'000, 0, "2024-02-29 00:00"},              // a leap day
        {1'798'761'599'000, 0, "2026-12-31 23:59"},
        {1'798'761'600'000, 330, "2027-01-01 05:30"},  // a half-hour offset
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dateTimeText(localTimeOf(c.unixMs, c.offsetMinutes)), c.expected) << c.unixMs;
    }
    EXPECT_EQ(shortDateText(localTimeOf(dayStartMs, 0)), "12/13");
}

TEST(RecordsTextsTest, FiguresAsTheStatisticsWindowPrintsThem) {
    // The same hits and presses give the same text as the statistics window's accuracy.
    const struct {
        std::int16_t hits;
        std::int16_t presses;
    } ratios[] = {{46, 50}, {2, 3}, {1, 8}, {7, 7}, {0, 5}, {199, 200}};
    for (const auto& r : ratios) {
        KeyStats stats;
        for (int i = 0; i < r.presses; ++i) stats.addStroke(1);
        for (int i = 0; i < r.hits; ++i) stats.addHit(1);
        EXPECT_EQ(ratioText(r.hits, r.presses), stats.accuracyText(1)) << r.hits << "/" << r.presses;
    }
    EXPECT_EQ(ratioText(0, 0), "---");
    EXPECT_EQ(secondsText(0.625), "0.63");
    EXPECT_EQ(secondsText(12.0), "12.00");
}

TEST(RecordsTextsTest, PracticeTimeInSecondsMinutesOrHours) {
    const struct {
        double seconds;
        const char* expected;
    } cases[] = {
        {0, "0.0秒"},         {42.46, "42.5秒"},   {59.94, "59.9秒"},     {59.96, "1分00秒"},       {754, "12分34秒"},
        {3599.4, "59分59秒"}, {3600, "1時間00分"}, {11'220, "3時間07分"}, {400'000, "111時間06分"},
    };
    for (const auto& c : cases) EXPECT_EQ(durationText(c.seconds), c.expected) << c.seconds;
}

TEST(RecordsTextsTest, PressedKeysReadable) {
    const struct {
        KeyIndex pressed;
        const char* typed;
        const char* expected;
    } cases[] = {
        {19, "S", "S"},                     // a drill key: its character
        {28, ".", "."},     {0, ";", ";"},  // a key outside the drill: what it types
        {0, "^", "^"},      {0, " ", "スペース"},  {0, "\t", "Tab"},          {0, "\r", "Enter"},
        {0, "\x1b", "Esc"}, {0, "\x01", "U+0001"}, {0, "　", "全角スペース"}, {0, "ー", "ー"},
        {0, "", "(不明)"},
    };
    for (const auto& c : cases) {
        MistakePair pair;
        pair.asked = 1;
        pair.pressed = c.pressed;
        pair.typed = c.typed;
        EXPECT_EQ(pressedKeyText(pair), c.expected) << c.expected;
    }
    EXPECT_EQ(modeName(PracticeMode::Sequential), "練習");
    EXPECT_EQ(modeName(PracticeMode::Timed), "実践");
    EXPECT_EQ(modeName(PracticeMode::WeakKeys), "苦手克服");
}

HistoryOverview keysOverview(const std::vector<std::pair<KeyIndex, KeyFigures>>& keys) {
    HistoryOverview overview;
    for (const auto& [k, figures] : keys) overview.keys[k] = figures;
    return overview;
}

TEST(HeatScaleTest, FiguresPrintedPerChoiceAndDashesWithoutData) {
    const HistoryOverview overview = keysOverview({
        {1, {50, 46, 40, 20.0}},  // A: 0.92, 0.50 s
        {19, {10, 10, 10, 6.2}},  // S: 1.00, 0.62 s
        {17, {4, 1, 0, 0.0}},     // Q: 0.25, no timed hit
    });
    KeyWeights weights;
    weights.fill(1.0);
    weights[1] = 2.0;
    weights[19] = 0.5;

    const struct {
        KeyFigure figure;
        const char* a;
        const char* s;
        const char* q;
        const char* z;
    } cases[] = {
        {KeyFigure::Accuracy, "0.92", "1.00", "0.25", "---"},
        {KeyFigure::AverageTime, "0.50", "0.62", "---", "---"},
        {KeyFigure::Weakness, "1.00", "0.25", "0.50", "0.50"},
    };
    for (const auto& c : cases) {
        const auto cells = keyFigureCells(overview, weights, c.figure);
        EXPECT_EQ(cells[1].text, c.a);
        EXPECT_EQ(cells[19].text, c.s);
        EXPECT_EQ(cells[17].text, c.q);
        EXPECT_EQ(cells[26].text, c.z);
        EXPECT_EQ(cells[26].hundredths.has_value(), std::string(c.z) != "---");
    }

    KeyWeights noWeights;
    for (const KeyFigureCell& cell : keyFigureCells(overview, noWeights, KeyFigure::Weakness)) {
        EXPECT_EQ(cell.text, "---");
    }
}

PerKey<KeyFigureCell> cellsOf(const std::vector<int>& hundredths) {
    PerKey<KeyFigureCell> cells;
    for (std::size_t i = 0; i < hundredths.size(); ++i) cells[static_cast<KeyIndex>(i + 1)].hundredths = hundredths[i];
    return cells;
}

TEST(HeatScaleTest, StepsSpanTheFiguresShownBestFirst) {
    struct Step {
        int low;
        int high;
    };
    const struct {
        const char* what;
        std::vector<int> figures;
        KeyFigure figure;
        std::vector<Step> steps;
    } cases[] = {
        {"accuracy 0.70..1.00: higher is better",
         {70, 100, 85, 91},
         KeyFigure::Accuracy,
         {{95, 100}, {90, 94}, {85, 89}, {80, 84}, {75, 79}, {70, 74}}},
        {"times: lower is better",
         {45, 120, 60},
         KeyFigure::AverageTime,
         {{45, 56}, {57, 69}, {70, 82}, {83, 94}, {95, 107}, {108, 120}}},
        {"fewer values than steps", {98, 100}, KeyFigure::Accuracy, {{100, 100}, {99, 99}, {98, 98}}},
        {"one value", {100, 100}, KeyFigure::Accuracy, {{100, 100}}},
        {"no figure", {}, KeyFigure::Accuracy, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const HeatScale scale = heatScale(cellsOf(c.figures), c.figure);
        ASSERT_EQ(scale.steps.size(), c.steps.size());
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            EXPECT_EQ(scale.steps[i].low, c.steps[i].low) << i;
            EXPECT_EQ(scale.steps[i].high, c.steps[i].high) << i;
        }
        // Every figure falls in exactly the step whose range holds it.
        for (int figure : c.figures) {
            const auto step = scale.stepOf(figure);
            ASSERT_TRUE(step.has_value()) << figure;
            EXPECT_GE(figure, scale.steps[*step].low);
            EXPECT_LE(figure, scale.steps[*step].high);
        }
    }
}

TEST(HeatScaleTest, BestStepLightEndWorstStepDarkEndTextReadableOnEach) {
    const HeatScale six = heatScale(cellsOf({0, 600}), KeyFigure::AverageTime);
    ASSERT_EQ(six.steps.size(), 6u);
    for (int step = 0; step < 6; ++step) {
        EXPECT_EQ(six.colorOf(step), viridis[5 - step]) << step;
        EXPECT_EQ(six.textColorOf(step), step < 3 ? 0x000000u : 0xFFFFFFu) << step;
    }
    const HeatScale three = heatScale(cellsOf({98, 100}), KeyFigure::Accuracy);
    EXPECT_EQ(three.colorOf(0), viridis[5]);
    EXPECT_EQ(three.colorOf(2), viridis[0]);
    const HeatScale one = heatScale(cellsOf({100}), KeyFigure::Accuracy);
    EXPECT_EQ(one.colorOf(0), viridis[5]);
    EXPECT_FALSE(one.stepOf(std::nullopt).has_value());

    EXPECT_EQ(stepRangeText({90, 93}), "0.90–0.93");
    EXPECT_EQ(stepRangeText({1234, 1234}), "12.34");
}

}  // namespace
}  // namespace yubimaru
