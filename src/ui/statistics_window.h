#pragma once
// Form2, "成績一覧": the accuracy and the average answer time of all 39 keys, and the kinds of
// question (キー, かな, ことば) of the runs they come from; below them, after a かな, ことば or
// 文章 run, that run's own figures. It opens from the main window's command, just to look, or at
// the end of a finished timed run, where its OK leads on (to the ranking after a 実践 run of
// keys). From either opening, "これまでの記録" asks for the records window beside it.

#include <array>
#include <optional>

#include "practice/key_stats.h"
#include "practice/keyboard_model.h"
#include "practice/per_key.h"
#include "practice/run_log.h"
#include "ui/captioned_figure.h"
#include "ui/form_layout.h"

class QLabel;

namespace yubimaru {

class StatisticsWindow : public FixedWindow {
    Q_OBJECT

public:
    explicit StatisticsWindow(const KeyStats& stats, QWidget* parent = nullptr);

    // Puts the current figures of every key on screen.
    void fillStatistics();
    // The main window's "成績一覧" command: shows the figures; OK then only closes.
    void showStatisticsFromCommand();
    // The end of a finished timed run: shows the figures; OK then leads on to the ranking.
    void showStatisticsAfterRun();
    // The last run as its log closed it (none before the first): a run of text shows its 打鍵数,
    // ミス, 正確率, 打鍵/秒 and 文字/分 below the keys; after a run of keys a line says where
    // they will show.
    void setLastRun(const std::optional<RunClosing>& closing);

    // True while the window shows an opening from the command whose OK is still due.
    bool openedFromCommand() const { return openedFromCommand_; }

signals:
    // OK of an opening after a finished run: the ranking is to show next.
    void resultsConfirmed();
    // "これまでの記録" was pressed: the records window is to open. This window stays as it is.
    void recordsRequested();

private:
    void confirm();

    const KeyStats& stats_;
    PerKey<QLabel*> accuracyLabels_;  // Label1(KeyIndex - 1)
    PerKey<QLabel*> timeLabels_;      // timeLabel(KeyIndex - 1)
    QLabel* kindLabel_ = nullptr;     // "出題：キー・かな"
    QLabel* lastRunLabel_ = nullptr;  // "前回の練習：かな"
    std::array<CaptionedFigure, 5> lastRunFigures_{};  // 打鍵数, ミス, 正確率, 打鍵/秒, 文字/分
    bool openedFromCommand_ = false;
};

}  // namespace yubimaru
