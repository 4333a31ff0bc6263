#pragma once
// "これまでの記録": where the learner stands, from the history. A period choice at the top
// (今日 / 7日間 / 30日間 / すべて) that every part follows: the totals, the keyboard heat map
// with its figure chosen beside it, the progress chart and the keys hit by mistake; the CSV
// export of the period's presses; the history's problem, when it has one.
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

#include "practice/keyboard_model.h"
#include "records/history_overview.h"
#include "ui/heat_scale.h"

class QButtonGroup;
class QLabel;
class QPushButton;

namespace yubimaru {

class KeyHeatMap;
class MistakeList;
class ProgressChart;
class RecordsSource;

class RecordsWindow : public QWidget {
public:
    explicit RecordsWindow(RecordsSource& source, QWidget* parent = nullptr);

    // Opens the window, or brings the open one to the front; either way brought up to date.
    void showRecords();
    // Reads the chosen period from the source again and shows it.
    void refresh();

    HistoryPeriod period() const { return period_; }
    // The export of the chosen period to `path`, as the export button does once a file is
    // chosen: a failure is shown in a message box.
    void exportTo(const QString& path);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* buildPeriodRow();
    QWidget* buildTotalsRow();
    QWidget* buildMapRow();
    QWidget* buildChartRow();
    void choosePeriod(int option);
    void showHeatMap();
    void showTotals();
    void exportClicked();
    void returnFocus();

    RecordsSource& source_;
    HistoryPeriod period_ = HistoryPeriod::SevenDays;
    KeyFigure figure_ = KeyFigure::Accuracy;
    HistoryOverview overview_;
    KeyWeights weakness_;

    QButtonGroup* periodOptions_ = nullptr;  // periodOption_(i)
    QButtonGroup* figureOptions_ = nullptr;  // figureOption_(i)
    QLabel* problemLabel_ = nullptr;
    QLabel* emptyLabel_ = nullptr;
    std::array<QLabel*, 4> totalLabels_{};  // runs, presses, accuracy, practice time
    QLabel* exportStatus_ = nullptr;
    QPushButton* exportButton_ = nullptr;
    KeyHeatMap* heatMap_ = nullptr;
    ProgressChart* chart_ = nullptr;
    MistakeList* mistakes_ = nullptr;

    // Where the keyboard was when the window opened.
    QPointer<QWidget> returnFocusTo_;
    // The export runs: the source takes no other call until it ends.
    bool exporting_ = false;
};

}  // namespace yubimaru
