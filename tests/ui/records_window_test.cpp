// The records window over a fake history: what it shows for chosen figures, how it follows
// the period, its empty and damaged histories, the CSV export with its cancel and failure,
// how it keeps out of the drill's way, and the way the statistics window opens it.

#include "ui/records_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QToolTip>
#include <QTreeWidget>
#include <filesystem>
#include <string>

#include "app/run_connection.h"
#include "fake_records_source.h"
#include "platform/steady_clock.h"
#include "practice/key_relation.h"
#include "practice/key_stats.h"
#include "practice/practice_run.h"
#include "practice/random_source.h"
#include "practice/recording_view.h"
#include "support/sound_fakes.h"
#include "ui/csv_export.h"
#include "ui/form_layout.h"
#include "ui/main_window.h"
#include "ui/progress_chart.h"
#include "window_test_driver.h"
#include "working_folder.h"
#include "x_key_presses.h"

// Texts in failure messages as text.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace yubimaru {
namespace {

using testing::FakeRecordsSource;
using testing::MessageBoxHand;
using testing::WorkingFolder;

constexpr std::int64_t dayStartMs = 1'797'120'000'000;  // 2026-12-13 00:00 UTC
constexpr std::int64_t hourMs = 3'600'000;

constexpr KeyIndex keyA = 1;
constexpr KeyIndex keyQ = 17;
constexpr KeyIndex keyS = 19;
constexpr KeyIndex keyZ = 26;

RunSummary timedRun(int hour, int questions, double time, std::int64_t presses, std::int64_t hits) {
    RunSummary run;
    run.startedMs = dayStartMs + hour * hourMs;
    run.utcOffsetMinutes = 9 * 60;
    run.mode = PracticeMode::Timed;
    run.questionCount = questions;
    run.finished = true;
    run.time = time;
    run.presses = presses;
    run.hits = hits;
    return run;
}

// A week of practice: A mostly right, S always, Q mostly wrong; three pairs of mistakes.
HistoryOverview weekOverview() {
    HistoryOverview overview;
    overview.keys[keyA] = {50, 46, 40, 20.0};
    overview.keys[keyS] = {10, 10, 10, 6.2};
    overview.keys[keyQ] = {4, 1, 0, 0.0};
    overview.runs = {timedRun(1, 20, 30.0, 24, 20), timedRun(2, 20, 25.0, 21, 20), timedRun(3, 20, 28.0, 19, 17)};
    overview.runs[2].finished = false;  // aborted: counted in the totals, not charted
    overview.pairs = {{keyA, keyS, "S", 5}, {keyA, 0, " ", 2}, {keyQ, 0, ";", 1}};
    overview.totals = {3, 64, 57, 754.0};
    return overview;
}

class RecordsWindowTest : public ::testing::Test {
protected:
    RecordsWindowTest() {
        source_.overviews[HistoryPeriod::SevenDays] = weekOverview();
        source_.weights.fill(1.0);
        source_.weights[keyA] = 2.0;
        source_.weights[keyS] = 0.5;
    }

    template <typename Widget = QLabel>
    Widget& child(const QString& name) {
        auto* widget = window_.findChild<Widget*>(name);
        if (!widget) throw std::runtime_error("no control " + name.toStdString());
        return *widget;
    }
    QLabel& heatKey(KeyIndex k) { return child(QStringLiteral("heatKey_%1").arg(k - 1)); }
    QString text(const QString& name) { return child(name).text(); }
    // As the learner does, then until the figures are there.
    void choose(const QString& option) {
        child<QRadioButton>(option).click();
        waitForFigures();
    }
    void showRecords() {
        window_.showRecords();
        waitForFigures();
    }
    void waitForFigures() {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !window_.waiting(); }));
    }
    QTreeWidget& mistakes() { return child<QTreeWidget>(QStringLiteral("mistakeList")); }

    FakeRecordsSource source_;
    RecordsWindow window_{source_};
};

TEST_F(RecordsWindowTest, HeatMapPrintsEachKeysFigureForTheChosenFigure) {
    showRecords();
    const struct {
        const char* option;
        const char* name;
        const char* a;
        const char* s;
        const char* q;
        const char* z;
    } cases[] = {
        {"figureOption_1", "平均時間", "0.50", "0.62", "---", "---"},
        {"figureOption_2", "苦手度", "1.00", "0.25", "0.50", "0.50"},
        {"figureOption_0", "正解率", "0.92", "1.00", "0.25", "---"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        choose(QString::fromLatin1(c.option));
        const std::pair<KeyIndex, const char*> keys[] = {{keyA, c.a}, {keyS, c.s}, {keyQ, c.q}, {keyZ, c.z}};
        for (const auto& [k, figure] : keys) {
            const QString character = QString::fromStdString(charOfKey(k));
            EXPECT_EQ(heatKey(k).text(), character + "\n" + QString::fromUtf8(figure));
            EXPECT_EQ(heatKey(k).accessibleName(),
                      QStringLiteral("%1 %2 %3").arg(character, QString::fromUtf8(c.name), QString::fromUtf8(figure)));
        }
    }
    // 正解率 again: the best key in the light end of the scale, the worst in the dark end, a
    // key without data grey, and the legend's best step holds the best figure.
    const auto fill = [](QLabel& label) { return label.palette().color(QPalette::Window); };
    EXPECT_EQ(fill(heatKey(keyS)), toQColor(viridis.back()));
    EXPECT_EQ(fill(heatKey(keyQ)), toQColor(viridis.front()));
    EXPECT_EQ(heatKey(keyQ).palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(fill(heatKey(keyZ)), toQColor(noDataColor));
    EXPECT_EQ(text("heatLegend_0"), "0.88–1.00");
    EXPECT_EQ(text("heatLegend_5"), "0.25–0.36");
    EXPECT_EQ(text("heatLegendBest"), "良い");
}

TEST_F(RecordsWindowTest, PairRowsReadAskedPressedCountAndRelation) {
    showRecords();
    const struct {
        KeyIndex asked;
        KeyIndex pressed;
        const char* pair;
        const char* count;
    } rows[] = {
        {keyA, keyS, "A → S", "5"},
        {keyA, 0, "A → スペース", "2"},
        {keyQ, 0, "Q → ;", "1"},
    };
    ASSERT_EQ(mistakes().topLevelItemCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QTreeWidgetItem* item = mistakes().topLevelItem(i);
        const std::string_view relation = relationName(relationOf(rows[i].asked, rows[i].pressed));
        const QString relationText = QString::fromUtf8(relation.data(), static_cast<qsizetype>(relation.size()));
        EXPECT_EQ(item->text(0), QString::fromUtf8(rows[i].pair));
        EXPECT_EQ(item->text(1), QString::fromUtf8(rows[i].count));
        EXPECT_EQ(item->text(2), relationText);
        // A screen reader reads the whole row at any of its cells.
        const QString spoken = item->data(1, Qt::AccessibleTextRole).toString();
        for (const QString& part : {item->text(0).section(" → ", 0, 0), item->text(0).section(" → ", 1),
                                    QString::fromUtf8(rows[i].count) + "回", relationText}) {
            EXPECT_TRUE(spoken.contains(part)) << spoken.toStdString() << " lacks " << part.toStdString();
        }
    }
}

TEST_F(RecordsWindowTest, TotalsAndChartOfThePeriod) {
    showRecords();
    EXPECT_EQ(text("totalRuns"), "回数 3回");
    EXPECT_EQ(text("totalPresses"), "打鍵数 64");
    EXPECT_EQ(text("totalAccuracy"), "正解率 0.89");
    EXPECT_EQ(text("totalTime"), "練習時間 12分34秒");
    EXPECT_FALSE(child(QStringLiteral("emptyLabel")).isVisible());
    EXPECT_FALSE(child(QStringLiteral("problemLabel")).isVisible());

    auto& chart = child<ProgressChart>(QStringLiteral("progressChart"));
    ASSERT_EQ(chart.series().points.size(), 2u);  // the aborted run is not charted
    EXPECT_EQ(chart.series().best, 1u);
    const QString tip = chart.toolTipAt(chart.pointCenter(1).toPoint());
    EXPECT_TRUE(tip.startsWith("2026-12-13 11:00\n実践・20問\nタイム 25.0秒")) << tip.toStdString();
    EXPECT_TRUE(tip.endsWith("最高記録"));
    EXPECT_TRUE(chart.toolTipAt(QPoint(0, 0)).isEmpty());

    // Hovering the point shows that text as the tooltip.
    const QPoint at = chart.pointCenter(1).toPoint();
    QHelpEvent hover(QEvent::ToolTip, at, chart.mapToGlobal(at));
    QApplication::sendEvent(&chart, &hover);
    EXPECT_EQ(QToolTip::text(), tip);
}

TEST_F(RecordsWindowTest, EveryPartFollowsThePeriodChosen) {
    const struct {
        const char* option;
        HistoryPeriod period;
        std::int64_t runs;
    } cases[] = {
        {"periodOption_0", HistoryPeriod::Today, 1},
        {"periodOption_2", HistoryPeriod::ThirtyDays, 30},
        {"periodOption_3", HistoryPeriod::All, 400},
        {"periodOption_1", HistoryPeriod::SevenDays, 7},
    };
    for (const auto& c : cases) {
        HistoryOverview overview;
        overview.totals.runs = c.runs;
        overview.keys[keyZ] = {c.runs, c.runs, 0, 0};
        overview.pairs = {{keyZ, keyA, "A", c.runs}};
        source_.overviews[c.period] = overview;
    }
    showRecords();
    EXPECT_EQ(window_.period(), HistoryPeriod::SevenDays);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        source_.askedPeriods.clear();
        choose(QString::fromLatin1(c.option));
        ASSERT_EQ(source_.askedPeriods.size(), 1u);
        EXPECT_EQ(source_.askedPeriods[0], c.period);
        EXPECT_EQ(text("totalRuns"), QStringLiteral("回数 %1回").arg(c.runs));
        EXPECT_EQ(heatKey(keyZ).text(), "Z\n1.00");
        EXPECT_EQ(mistakes().topLevelItem(0)->text(1), QString::number(c.runs));
    }
}

// The kind starts at すべて; each kind chosen is asked of the history with the period, and every
// part shows what comes back: the totals, the heat map, the chart and the mistakes, these with
// the kana they happened in for かな and ことば. Another period keeps the kind.
TEST_F(RecordsWindowTest, EveryPartFollowsTheKindChosen) {
    const KeyIndex keyD = keyOfChar("D");
    const struct {
        const char* option;
        std::optional<QuestionKind> kind;
        std::int64_t runs;
        const char* kana;
        const char* pair;
    } cases[] = {
        {"kindOption_1", QuestionKind::Kana, 4, "し", "し: S → D"},
        {"kindOption_0", QuestionKind::Keys, 2, "", "S → D"},
        {"kindOption_2", QuestionKind::Words, 6, "っ", "っ: S → D"},
        {"kindOption_3", QuestionKind::Sentences, 3, "め", "め: S → D"},
        {"kindOption_4", std::nullopt, 12, "し", "し: S → D"},
    };
    for (const auto& c : cases) {
        HistoryOverview overview;
        overview.totals.runs = c.runs;
        overview.keys[keyZ] = {c.runs, c.runs, 0, 0};
        for (int hour = 0; hour < c.runs; ++hour) {
            RunSummary run = timedRun(hour, 20, 30.0, 20, 20);
            run.characters = 20;
            run.seconds = 30.0;
            overview.runs.push_back(run);
        }
        overview.pairs = {{keyS, keyD, "D", c.runs, c.kana}};
        source_.kindOverviews[{HistoryPeriod::SevenDays, c.kind}] = overview;
        source_.kindOverviews[{HistoryPeriod::All, c.kind}] = overview;
    }
    showRecords();
    EXPECT_EQ(window_.kind(), std::nullopt);
    EXPECT_TRUE(child<QRadioButton>(QStringLiteral("kindOption_4")).isChecked());
    EXPECT_EQ(child<QRadioButton>(QStringLiteral("kindOption_4")).text(), "すべて");
    EXPECT_EQ(source_.askedKinds.back(), std::nullopt);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        source_.askedKinds.clear();
        choose(QString::fromLatin1(c.option));
        ASSERT_EQ(source_.askedKinds.size(), 1u);
        EXPECT_EQ(source_.askedKinds[0], c.kind);
        EXPECT_EQ(window_.kind(), c.kind);
        EXPECT_EQ(text("totalRuns"), QStringLiteral("回数 %1回").arg(c.runs));
        EXPECT_EQ(heatKey(keyZ).text(), "Z\n1.00");
        EXPECT_EQ(child<ProgressChart>(QStringLiteral("progressChart")).series().points.size(),
                  static_cast<std::size_t>(c.runs));
        // Runs of text by their characters a minute, with their figures; a 検定 is a 文章 run.
        const bool ofText = c.kind && *c.kind != QuestionKind::Keys;
        EXPECT_EQ(child<ProgressChart>(QStringLiteral("progressChart")).series().measure,
                  ofText ? ProgressMeasure::CharactersPerMinute : ProgressMeasure::SecondsPerQuestion);
        EXPECT_EQ(text("chartHeading"), ofText ? "推移（文字/分）" : "推移（実践・苦手克服）");
        EXPECT_EQ(child<QWidget>(QStringLiteral("textFigures")).isVisible(), ofText);
        EXPECT_EQ(child<QWidget>(QStringLiteral("examResults")).isVisible(), c.kind == QuestionKind::Sentences);
        const QTreeWidgetItem* pair = mistakes().topLevelItem(0);
        EXPECT_EQ(pair->text(0), QString::fromUtf8(c.pair));
        EXPECT_EQ(pair->text(1), QString::number(c.runs));
        EXPECT_TRUE(pair->data(0, Qt::AccessibleTextRole).toString().startsWith(QString::fromUtf8(c.kana)));
    }
    source_.askedKinds.clear();
    choose(QStringLiteral("kindOption_1"));
    choose(QStringLiteral("periodOption_3"));
    EXPECT_EQ(source_.askedPeriods.back(), HistoryPeriod::All);
    EXPECT_EQ(source_.askedKinds.back(), QuestionKind::Kana);
    EXPECT_EQ(text("totalRuns"), "回数 4回");
}

// 文章 chosen: the figures of its runs under their captions, the chart by characters a minute,
// and the 検定 newest first with their time, net characters, characters a minute and grade, or
// 中断 for one ended early.
TEST_F(RecordsWindowTest, SentencesShowTheirFiguresTheirChartAndTheExams) {
    const auto textRun = [](int hour, PracticeMode mode, bool finished, std::int64_t presses, std::int64_t hits,
                            std::int64_t characters, double seconds, int examMinutes = 0) {
        RunSummary run = timedRun(hour, 5, seconds, presses, hits);
        run.kind = QuestionKind::Sentences;
        run.mode = mode;
        run.finished = finished;
        run.characters = characters;
        run.seconds = seconds;
        run.examMinutes = examMinutes;
        return run;
    };
    HistoryOverview sentences;
    sentences.runs = {
        textRun(1, PracticeMode::Sequential, true, 100, 95, 50, 60.0),  // 50 a minute
        textRun(2, PracticeMode::Exam, true, 420, 400, 380, 300.0, 5),  // net 360, 720 in ten minutes: 2級
        textRun(3, PracticeMode::Exam, false, 80, 80, 75, 40.0, 10),    // ended early
    };
    sentences.totals = {3, 600, 575, 400.0};
    source_.kindOverviews[{HistoryPeriod::SevenDays, QuestionKind::Sentences}] = sentences;
    showRecords();
    choose(QStringLiteral("kindOption_3"));

    const struct {
        const char* name;
        const char* caption;
        const char* figure;
    } figures[] = {
        {"textPresses", "打鍵数", "600"},
        {"textMisses", "ミス", "25"},
        {"textAccuracy", "正確率", "95.8%"},
        {"textHitsPerSecond", "打鍵/秒", "1.44"},
        {"textCharactersPerMinute", "文字/分", "75.8"},
    };
    for (const auto& f : figures) {
        SCOPED_TRACE(f.name);
        QLabel& figure = child(QString::fromLatin1(f.name));
        EXPECT_TRUE(figure.isVisible());
        EXPECT_EQ(figure.text(), QString::fromUtf8(f.figure));
        EXPECT_EQ(figure.textFormat(), Qt::PlainText);
        EXPECT_EQ(figure.accessibleName(), QString::fromUtf8(f.caption) + " " + QString::fromUtf8(f.figure));
        QLabel* caption = nullptr;
        for (QLabel* label : child<QWidget>(QStringLiteral("textFigures")).findChildren<QLabel*>()) {
            if (label->buddy() == &figure) caption = label;
        }
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->text(), QString::fromUtf8(f.caption));
    }

    auto& chart = child<ProgressChart>(QStringLiteral("progressChart"));
    ASSERT_EQ(chart.series().points.size(), 2u);  // the 検定 ended early is not charted
    EXPECT_EQ(chart.series().best, 1u);
    EXPECT_TRUE(chart.toolTipAt(chart.pointCenter(1).toPoint()).contains("76.0文字/分"));
    EXPECT_TRUE(chart.accessibleDescription().contains("最高 76.0文字/分"));

    auto& exams = child<QTreeWidget>(QStringLiteral("examResultsList"));
    EXPECT_TRUE(exams.isVisible());
    const QStringList header{"日時", "時間", "純字数", "文字/分", "級"};
    for (int column = 0; column < header.size(); ++column) EXPECT_EQ(exams.headerItem()->text(column), header[column]);
    const QStringList rows[] = {
        {"2026-12-13 12:00", "10分", "75", "112.5", "中断"},
        {"2026-12-13 11:00", "5分", "360", "76.0", "2級"},
    };
    ASSERT_EQ(exams.topLevelItemCount(), 2);
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        for (int column = 0; column < header.size(); ++column) {
            EXPECT_EQ(exams.topLevelItem(row)->text(column), rows[row][column]);
        }
        EXPECT_TRUE(exams.topLevelItem(row)->data(0, Qt::AccessibleTextRole).toString().contains(rows[row][4]));
    }

    // キー has no characters: neither the figures of text nor the 検定. Every kind lists the 検定
    // there are, and says nothing of them when there are none.
    choose(QStringLiteral("kindOption_0"));
    EXPECT_FALSE(child<QWidget>(QStringLiteral("textFigures")).isVisible());
    EXPECT_FALSE(exams.isVisible());
    source_.kindOverviews[{HistoryPeriod::SevenDays, std::nullopt}] = sentences;
    choose(QStringLiteral("kindOption_4"));
    EXPECT_TRUE(exams.isVisible());
    EXPECT_EQ(exams.topLevelItemCount(), 2);
    EXPECT_FALSE(child<QWidget>(QStringLiteral("textFigures")).isVisible());
    source_.kindOverviews[{HistoryPeriod::SevenDays, std::nullopt}] = weekOverview();
    choose(QStringLiteral("periodOption_1"));
    EXPECT_FALSE(exams.isVisible());
}

// Gathering a long period takes a while on a worker thread: the window says so and answers
// meanwhile, and a period chosen after it wins even when the slow figures come later.
TEST_F(RecordsWindowTest, AnotherPeriodChosenWhileFiguresAreGatheredWins) {
    HistoryOverview all = weekOverview();
    all.totals.runs = 5000;
    source_.overviews[HistoryPeriod::All] = all;
    source_.gatherTime[HistoryPeriod::All] = std::chrono::milliseconds(400);
    showRecords();

    QElapsedTimer clock;
    clock.start();
    child<QRadioButton>(QStringLiteral("periodOption_3")).click();
    EXPECT_LT(clock.elapsed(), 200) << "the click waited for the figures";
    EXPECT_TRUE(window_.waiting());
    EXPECT_TRUE(child(QStringLiteral("waitingLabel")).isVisible());
    EXPECT_EQ(text("waitingLabel"), "集計しています…");
    EXPECT_FALSE(child(QStringLiteral("totalRuns")).isEnabled());

    choose(QStringLiteral("periodOption_1"));
    EXPECT_EQ(window_.period(), HistoryPeriod::SevenDays);
    EXPECT_EQ(text("totalRuns"), "回数 3回");
    EXPECT_FALSE(child(QStringLiteral("waitingLabel")).isVisible());
    EXPECT_TRUE(child(QStringLiteral("totalRuns")).isEnabled());
    QTest::qWait(600);  // the figures of すべて come now, too late
    EXPECT_EQ(text("totalRuns"), "回数 3回");
    EXPECT_FALSE(window_.waiting());
}

TEST_F(RecordsWindowTest, AnEmptyHistorySaysSo) {
    source_.overviews.clear();
    source_.weights = {};
    showRecords();
    ASSERT_TRUE(window_.isVisible());
    EXPECT_TRUE(child(QStringLiteral("emptyLabel")).isVisible());
    EXPECT_EQ(text("emptyLabel"), "まだ記録がありません");
    EXPECT_EQ(heatKey(keyA).text(), "A\n---");
    // No figure, no scale: the legend has nothing to show.
    for (const char* legend : {"heatLegend_0", "heatLegendBest", "heatLegendWorst"}) {
        EXPECT_FALSE(child(QString::fromLatin1(legend)).isVisible()) << legend;
    }
    EXPECT_EQ(text("totalAccuracy"), "正解率 ---");
    EXPECT_TRUE(child<ProgressChart>(QStringLiteral("progressChart")).series().points.empty());
    EXPECT_EQ(child<ProgressChart>(QStringLiteral("progressChart")).accessibleDescription(), "まだ記録がありません");
    ASSERT_EQ(mistakes().topLevelItemCount(), 1);
    EXPECT_EQ(mistakes().topLevelItem(0)->text(0), "打ち間違いはありません");
}

TEST_F(RecordsWindowTest, TheHistorysProblemShowsOnTheWindow) {
    const std::string message =
        "History.db は壊れていたため History.db.damaged-20261213-101500 に移し、新しい記録を始めました。";
    source_.problemText = message;
    source_.overviews.clear();
    showRecords();
    EXPECT_TRUE(child(QStringLiteral("problemLabel")).isVisible());
    EXPECT_EQ(text("problemLabel").toStdString(), message);
    EXPECT_TRUE(child(QStringLiteral("emptyLabel")).isVisible());

    // Gone from the history, gone from the window at the next opening.
    source_.problemText.reset();
    showRecords();
    EXPECT_FALSE(child(QStringLiteral("problemLabel")).isVisible());
}

TEST_F(RecordsWindowTest, OpeningAgainRefreshesTheOpenWindow) {
    showRecords();
    EXPECT_EQ(text("totalRuns"), "回数 3回");
    source_.overviews[HistoryPeriod::SevenDays].totals.runs = 4;
    showRecords();
    EXPECT_EQ(text("totalRuns"), "回数 4回");
    EXPECT_EQ(source_.askedPeriods.size(), 2u);
    EXPECT_TRUE(window_.isVisible());
    EXPECT_EQ(window_.findChildren<QLabel*>(QStringLiteral("totalRuns")).size(), 1);
}

// Where the screen has room the window starts at 720 × 540; on a small screen at a large
// scale it starts as large as fits and scrolls its parts.
TEST_F(RecordsWindowTest, ResizableFromNear720By540AndWhollyOnScreen) {
    showRecords();
    const QRect area = window_.screen()->availableGeometry();
    EXPECT_TRUE(area.contains(window_.frameGeometry())) << area.width() << "x" << area.height();
    if (area.width() >= 800 && area.height() >= 600) {
        EXPECT_EQ(window_.size(), QSize(720, 540));
        EXPECT_LT(window_.minimumWidth(), window_.width());
        EXPECT_LT(window_.minimumHeight(), window_.height());
    } else {
        EXPECT_LE(window_.width(), 720);
        EXPECT_LE(window_.height(), 540);
    }
    EXPECT_GT(window_.maximumWidth(), window_.width());
    EXPECT_FALSE(window_.isModal());
}

// A month of plausible practice: every key pressed, slower and less sure on the outer and
// upper keys, forty timed runs getting faster, and the ten pairs a learner typically mixes up.
HistoryOverview monthOverview() {
    HistoryOverview overview;
    for (KeyIndex k = 1; k <= keyCount; ++k) {
        const int finger = fingerOf(k);
        const int outer = finger == 0 || finger == 7 ? 2 : (finger == 1 || finger == 6 ? 1 : 0);
        const bool digit = k >= 29 && k <= 38;
        const std::int64_t presses = 180 + 7 * k;
        const double missShare = 0.015 + 0.02 * outer + (digit ? 0.05 : 0) + (k % 5) * 0.004;
        const auto hits = static_cast<std::int64_t>(static_cast<double>(presses) * (1 - missShare));
        const double seconds = 0.55 + 0.12 * outer + (digit ? 0.35 : 0) + (k % 7) * 0.03;
        overview.keys[k] = {presses, hits, hits - 20, seconds * static_cast<double>(hits - 20)};
    }
    for (int i = 0; i < 40; ++i) {
        const double perQuestion = 1.55 - 0.012 * i + ((i * 37) % 11) * 0.03;
        const std::int64_t hits = 30;
        const std::int64_t presses = 30 + (i * 13) % 5;
        RunSummary run = timedRun(-24 * 29 + 18 * i, 30, perQuestion * 30, presses, hits);
        run.mode = i % 4 == 3 ? PracticeMode::WeakKeys : PracticeMode::Timed;
        overview.runs.push_back(run);
    }
    const auto key = [](char c) { return keyOfChar(std::string_view(&c, 1)); };
    // Two of the pairs happened mostly in かな or ことば runs.
    overview.pairs = {{key('Q'), key('A'), "A", 23},
                      {key('P'), key('O'), "O", 19, "ぽ"},
                      {key('0'), key('9'), "9", 17},
                      {key('B'), key('V'), "V", 14},
                      {key('-'), 0, "^", 12},
                      {key('Z'), key('X'), "X", 9},
                      {key('M'), key('N'), "N", 8, "ま"},
                      {key('.'), 0, ";", 7},
                      {key('Y'), key('T'), "T", 6},
                      {key('A'), 0, " ", 4}};
    overview.totals = {52, 9345, 9102, 1937.4};
    return overview;
}

// The picture of the window with a month of practice; written to $YUBIMARU_PICTURE when set
// (docs/images/records-window.png). What it shows is checked on the picture itself.
TEST_F(RecordsWindowTest, PictureShowsEveryKeyInItsColour) {
    source_.overviews[HistoryPeriod::ThirtyDays] = monthOverview();
    showRecords();
    choose(QStringLiteral("periodOption_2"));
    QApplication::processEvents();
    const QImage picture = window_.grab().toImage();
    ASSERT_FALSE(picture.isNull());
    int keysSeen = 0;
    for (KeyIndex k = 1; k <= keyCount; ++k) {
        QLabel& key = heatKey(k);
        const QColor expected = key.palette().color(QPalette::Window);
        EXPECT_NE(expected, toQColor(noDataColor)) << charOfKey(k);
        // Near the key's left edge, clear of its border and its text; a small screen may
        // have scrolled it out of sight.
        const QPoint spot(3, key.height() / 2);
        if (!key.visibleRegion().contains(spot)) continue;
        ++keysSeen;
        const QPoint inside = key.mapTo(&window_, spot);
        EXPECT_EQ(picture.pixelColor(inside * picture.devicePixelRatio()), expected) << charOfKey(k);
    }
    EXPECT_GT(keysSeen, 0);
    if (const QByteArray path = qgetenv("YUBIMARU_PICTURE"); !path.isEmpty()) {
        EXPECT_TRUE(picture.save(QString::fromLocal8Bit(path)));
    }
}

// A file chosen for the export; the folder goes with the test.
class RecordsExportTest : public RecordsWindowTest {
protected:
    std::filesystem::path target() const { return folder_.file("yubimaru-20261213.csv"); }
    bool nothingLeft() const { return std::filesystem::is_empty(std::filesystem::current_path()); }
    void exportTo(const std::filesystem::path& path) {
        window_.exportTo(QString::fromStdString(path.string()));
        ASSERT_TRUE(QTest::qWaitFor([this] { return !window_.exporting(); }, 60'000));
    }

    WorkingFolder folder_;
    MessageBoxHand boxes_;
};

TEST_F(RecordsExportTest, WritesThePeriodChosen) {
    showRecords();
    choose(QStringLiteral("periodOption_3"));
    exportTo(target());
    ASSERT_EQ(source_.exportedPeriods.size(), 1u);
    EXPECT_EQ(source_.exportedPeriods[0], HistoryPeriod::All);
    EXPECT_TRUE(std::filesystem::exists(target()));
    EXPECT_EQ(text("exportStatus"), "書き出しました");
    EXPECT_TRUE(boxes_.seen.empty());
}

TEST_F(RecordsExportTest, WritesTheKindChosen) {
    showRecords();
    exportTo(target());
    choose(QStringLiteral("kindOption_2"));
    exportTo(target());
    EXPECT_EQ(source_.exportedKinds, (std::vector<std::optional<QuestionKind>>{std::nullopt, QuestionKind::Words}));
    EXPECT_EQ(text("exportStatus"), "書き出しました");
}

TEST_F(RecordsExportTest, CancelStopsTheExportAndLeavesNoFile) {
    source_.exportRows = 2000;
    source_.rowPause = std::chrono::milliseconds(5);
    showRecords();
    bool clicked = false;
    QTimer hand;
    hand.setInterval(20);
    QObject::connect(&hand, &QTimer::timeout, [&] {
        auto* dialog = window_.findChild<QProgressDialog*>(QStringLiteral("csvExportProgress"));
        if (!dialog || !dialog->isVisible() || clicked) return;
        auto* cancel = dialog->findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->text(), "キャンセル");
        cancel->click();
        clicked = true;
    });
    hand.start();
    exportTo(target());
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(nothingLeft());
    EXPECT_TRUE(boxes_.seen.empty());
    EXPECT_EQ(text("exportStatus"), "取り消しました");
}

TEST_F(RecordsExportTest, FailureIsShownAndLeavesNoFile) {
    showRecords();
    const auto path = folder_.file("no such folder") / "yubimaru.csv";
    exportTo(path);
    ASSERT_EQ(boxes_.seen.size(), 1u);
    EXPECT_EQ(boxes_.seen[0].title, "ゆびまる");
    EXPECT_EQ(boxes_.seen[0].text.toStdString(), "書き出せませんでした: " + path.string());
    EXPECT_TRUE(nothingLeft());
    EXPECT_TRUE(text("exportStatus").isEmpty());
}

TEST_F(RecordsExportTest, SuggestedFileInDocumentsElseHome) {
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QByteArray::fromStdString(std::filesystem::current_path().string()));
    const LocalTime day{2026, 12, 13};
    EXPECT_EQ(defaultExportPath(day).toStdString(), folder_.file("yubimaru-20261213.csv").string());
    std::filesystem::create_directory(folder_.file("Documents"));
    EXPECT_EQ(defaultExportPath(day).toStdString(), (folder_.file("Documents") / "yubimaru-20261213.csv").string());
    qputenv("HOME", home);
}

// The window opened during a run, as from the statistics window: what is typed into it
// never reaches the run, and closing it hands the keyboard back to the run.
TEST(RecordsWindowDuringARunTest, KeysTypedIntoItNeverReachTheRunAndClosingGivesTheKeyboardBack) {
    WorkingFolder folder;
    KeyStats stats;
    SeededRandom random{0.25};
    testing::RecordingSound sound;
    SteadyClock clock;
    MainWindow main;
    testing::RecordingLog log;
    testing::FixedWeights weights;
    PracticeRun run{main, log, stats, random, sound, clock, weights};
    MessageBoxHand boxes;
    connectRun(main, run);
    main.startUp();
    main.showCount(30);
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    main.findChild<QPushButton*>(QStringLiteral("StartButton"))->click();
    QWidget* answerBox = main.findChild<QWidget*>(QStringLiteral("InBox"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == answerBox; }));
    ASSERT_TRUE(run.running());

    const auto presses = [&] {
        int total = 0;
        for (KeyIndex k = 1; k <= keyCount; ++k) total += stats.strokes(k);
        return total;
    };
    FakeRecordsSource source;
    RecordsWindow records(source, &main);
    records.showRecords();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &records; }));
    for (char c : std::string("ASDFJKL")) testing::pressChar(c);
    EXPECT_EQ(presses(), 0);
    EXPECT_TRUE(records.isVisible());

    records.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == answerBox; }));
    testing::pressChar('A');
    EXPECT_EQ(presses(), 1);
}

}  // namespace
}  // namespace yubimaru

int main(int argc, char** argv) { return yubimaru::testing::runWindowTests(argc, argv); }
