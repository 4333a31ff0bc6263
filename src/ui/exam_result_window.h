#pragma once
// "検定結果": a 検定's figures (総字数, ミス, 純字数, 文字/分, 打鍵/秒, 正確率), its grade on the
// scale of characters in ten minutes, the pupils' averages of 2022 beside its 文字/分, and the
// best earlier result of the same time ("自己ベスト"), with a word when this one beats it. It
// opens after a 検定's end message; OK closes it.

#include <array>
#include <optional>

#include "practice/run_figures.h"
#include "ui/captioned_figure.h"
#include "ui/form_layout.h"

class QLabel;
class QPushButton;

namespace yubimaru {

// The 文字/分 Japanese pupils reached on average in the national survey of 2022.
struct PupilsAverage {
    const char* grade;
    double charactersPerMinute;
};
inline constexpr std::array<PupilsAverage, 3> pupilsAverages{{
    {"小学5年", 15.8},
    {"中学2年", 23.0},
    {"高校2年", 28.4},
}};

// A result beats the best when it ran to its end with more 純字数 than the best, or there was
// no best before it.
bool isNewBest(const ExamResult& result, const std::optional<RunFigures>& best);

class ExamResultWindow : public FixedWindow {
    Q_OBJECT

public:
    explicit ExamResultWindow(QWidget* parent = nullptr);

    // Shows `result` against `best`, the best earlier 検定 of the same time that ran to its end
    // (none before the first), and brings the window to the front with OK ready for Enter.
    void showResult(const ExamResult& result, const std::optional<RunFigures>& best);

private:
    void showGrade(const ExamResult& result);
    void showBest(const ExamResult& result, const std::optional<RunFigures>& best);

    CaptionedFigure minutes_;
    CaptionedFigure totalCharacters_;
    CaptionedFigure misses_;
    CaptionedFigure netCharacters_;
    CaptionedFigure charactersPerMinute_;
    CaptionedFigure hitsPerSecond_;
    CaptionedFigure accuracy_;
    CaptionedFigure netIn10Minutes_;  // "10分換算", for a test shorter than ten minutes
    CaptionedFigure grade_;
    CaptionedFigure best_;
    QLabel* newBestLabel_ = nullptr;  // "自己ベスト更新！"
    QPushButton* ok_ = nullptr;
};

}  // namespace yubimaru
