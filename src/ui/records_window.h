#pragma once
// "これまでの記録": where the learner stands, from the history. A period choice at the top
// (今日 / 7日間 / 30日間 / すべて) and below it a choice of the runs' kind (キー / かな / ことば /
// 文章 / すべて) that every part follows: the totals, for runs of text their figures (打鍵数,
// ミス, 正確率, 打鍵/秒, 文字/分), for 文章 (and every kind, when there are any) the 検定 results
// with their grades, the keyboard heat map with its figure chosen beside it, the progress chart
// (seconds per question for キー and every kind, 文字/分 for runs of text) and the keys hit by
// mistake (for runs of text, in which kana); the CSV export of the period's presses; the
// history's problem, when it has one. The choices stay while the program runs; the kind starts
// at すべて.
//
// The figures are gathered on a worker thread, so the window answers meanwhile: until they come
// it says "集計しています…" above the former figures, greyed; the latest choice of period wins,
// and figures of an earlier one that come late are dropped.
//
// The window is not modal and can be resized; its parts sit in a scroll area, so a small
// screen at a large scale still reaches all of them. Opening it again brings the open one to
// the front with the history as it stands then. It is a window of its own, so keys typed
// into it never reach the drill, and closing it gives the keyboard back to the widget that
// had it when the window opened.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <optional>
#include <utility>

#include "history/history_overview.h"
#include "practice/keyboard_model.h"
#include "ui/heat_scale.h"
#include "ui/progress_series.h"

class QButtonGroup;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace yubimaru {

class KeyHeatMap;
class MistakeList;
class ProgressChart;
class RecordsSource;

// What the window shows of a period, gathered off the GUI thread.
struct PeriodFigures {
    HistoryOverview overview;
    ProgressSeries series;
    std::optional<QuestionKind> kind;  // the kind they were gathered for
};

class RecordsWindow : public QWidget {
public:
    explicit RecordsWindow(RecordsSource& source, QWidget* parent = nullptr);

    // Opens the window, or brings the open one to the front; either way brought up to date.
    void showRecords();
    // Reads the chosen period from the source again and shows it once gathered.
    void refresh();
    // The figures of the latest choice are still being gathered.
    bool waiting() const { return waiting_; }

    HistoryPeriod period() const { return period_; }
    // The kind of run chosen; none: every kind.
    std::optional<QuestionKind> kind() const { return kind_; }
    // Starts the export of the chosen period and kind to `path`, as the export button does once a file
    // is chosen; its end shows beside the button, a failure in a message box.
    void exportTo(const QString& path);
    bool exporting() const { return exporting_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* buildPeriodRow();
    QWidget* buildKindRow();
    QWidget* buildTotalsRow();
    QWidget* buildTextFiguresRow();
    QWidget* buildExamRow();
    QWidget* buildMapRow();
    QWidget* buildChartRow();
    void choosePeriod(int option);
    void chooseKind(int option);
    void askOverview();
    void showOverview(PeriodFigures figures);
    void showHeatMap();
    void showTotals();
    void showTextFigures(std::optional<QuestionKind> kind);
    void showExams(std::optional<QuestionKind> kind);
    void exportClicked();
    void returnFocus();

    RecordsSource& source_;
    HistoryPeriod period_ = HistoryPeriod::SevenDays;
    std::optional<QuestionKind> kind_;
    KeyFigure figure_ = KeyFigure::Accuracy;
    HistoryOverview overview_;
    KeyWeights weakness_;

    QButtonGroup* periodOptions_ = nullptr;  // periodOption_(i)
    QButtonGroup* kindOptions_ = nullptr;    // kindOption_(i)
    QButtonGroup* figureOptions_ = nullptr;  // figureOption_(i)
    QLabel* problemLabel_ = nullptr;
    QLabel* emptyLabel_ = nullptr;
    QLabel* waitingLabel_ = nullptr;
    // totals, figures of text, 検定 results, map, chart and mistakes
    std::array<QWidget*, 5> figureRows_{};
    std::array<QLabel*, 4> totalLabels_{};  // runs, presses, accuracy, practice time
    // 打鍵数, ミス, 正確率, 打鍵/秒, 文字/分: caption and figure
    std::array<std::pair<QLabel*, QLabel*>, 5> textFigureLabels_{};
    QTreeWidget* examResults_ = nullptr;
    QLabel* chartHeading_ = nullptr;
    QLabel* exportStatus_ = nullptr;
    QPushButton* exportButton_ = nullptr;
    KeyHeatMap* heatMap_ = nullptr;
    ProgressChart* chart_ = nullptr;
    MistakeList* mistakes_ = nullptr;

    int overviewsAsked_ = 0;  // tells the latest request from earlier ones
    bool waiting_ = false;

    // Where the keyboard was when the window opened.
    QPointer<QWidget> returnFocusTo_;
    // The export runs: the source takes no other call until it ends.
    bool exporting_ = false;
};

}  // namespace yubimaru
