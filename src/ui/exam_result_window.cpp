#include "ui/exam_result_window.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <cmath>

#include "common/number_format.h"
#include "platform/fonts.h"
#include "ui/plain_text.h"
#include "ui/run_figure_texts.h"

namespace yubimaru {

namespace {

// Two columns of figures, each a caption and its figure: the test's own on the left, the
// pupils' averages on the right beside its 文字/分; the grade and the best below across both.
constexpr int windowWidth = 5700;
constexpr int leftCaption = 240;
constexpr int leftFigure = 1440;
constexpr int figureWidth = 1200;
constexpr int rightCaption = 3000;
constexpr int rightFigure = 4260;
constexpr int wideWidth = windowWidth - 240 - leftFigure;
constexpr int rowHeight = 315;

constexpr int rowTop(int row) { return 240 + 360 * row; }

}  // namespace

bool isNewBest(const ExamResult& result, const std::optional<RunFigures>& best) {
    if (!result.ranToEnd) return false;
    return !best || netCharacters(result.figures) > netCharacters(*best);
}

ExamResultWindow::ExamResultWindow(QWidget* parent)
    : FixedWindow("examResultWindow", "検定結果", twipRect(2400, 1800, windowWidth, 4800), parent) {
    const QFont figureFont = designFont(msGothic, 12, true);
    const LabelLook figureLook{figureFont, Qt::AlignRight, toQColor(0xFFFF00), Qt::black};
    const LabelLook wordLook{figureFont, Qt::AlignLeft, {}, {}};
    const auto figureAt = [](int left, int row) { return twipRect(left, rowTop(row), figureWidth, rowHeight); };

    minutes_ = captionedFigure(this, "minutesLabel", "検定時間", leftCaption, figureAt(leftFigure, 0), figureLook);
    totalCharacters_ =
        captionedFigure(this, "totalCharactersLabel", "総字数", leftCaption, figureAt(leftFigure, 1), figureLook);
    misses_ = captionedFigure(this, "missesLabel", "ミス", leftCaption, figureAt(leftFigure, 2), figureLook);
    netCharacters_ =
        captionedFigure(this, "netCharactersLabel", "純字数", leftCaption, figureAt(leftFigure, 3), figureLook);
    netIn10Minutes_ =
        captionedFigure(this, "netIn10MinutesLabel", "10分換算", leftCaption, figureAt(leftFigure, 4), figureLook);
    charactersPerMinute_ = captionedFigure(this, "charactersPerMinuteLabel", "文字/分", leftCaption,
                                           figureAt(leftFigure, 5), figureLook);
    hitsPerSecond_ =
        captionedFigure(this, "hitsPerSecondLabel", "打鍵/秒", leftCaption, figureAt(leftFigure, 6), figureLook);
    accuracy_ = captionedFigure(this, "accuracyLabel", "正確率", leftCaption, figureAt(leftFigure, 7), figureLook);

    placedLabel(this, "averagesHeading", twipRect(rightCaption, rowTop(4), windowWidth - 240 - rightCaption, rowHeight),
                "文字/分の平均（2022年）", {font(), Qt::AlignLeft, {}, {}});
    for (int i = 0; i < int(pupilsAverages.size()); ++i) {
        const CaptionedFigure average =
            captionedFigure(this, QString("averageLabel_%1").arg(i), pupilsAverages[i].grade, rightCaption,
                            figureAt(rightFigure, 5 + i), figureLook);
        showFigure(average, toQString(formatNumber(pupilsAverages[i].charactersPerMinute, "####0.0")));
    }

    grade_ = captionedFigure(this, "gradeLabel", "判定", leftCaption,
                             twipRect(leftFigure, rowTop(8), wideWidth, rowHeight), wordLook);
    best_ = captionedFigure(this, "bestLabel", "自己ベスト", leftCaption,
                            twipRect(leftFigure, rowTop(9), wideWidth, rowHeight), {font(), Qt::AlignLeft, {}, {}});
    newBestLabel_ = placedLabel(this, "newBestLabel", twipRect(leftFigure, rowTop(10), wideWidth, rowHeight),
                                "自己ベスト更新！", {figureFont, Qt::AlignLeft, QColor(0xFF, 0x00, 0x00), {}});

    ok_ = control<QPushButton>(this, "OKButton", twipRect((windowWidth - 1575) / 2, rowTop(11), 1575, 375), "OK");
    // Enter on OK closes the window, as it would a dialog's.
    ok_->setAutoDefault(true);
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &QWidget::hide);
}

void ExamResultWindow::showResult(const ExamResult& result, const std::optional<RunFigures>& best) {
    const RunFigures& figures = result.figures;
    showFigure(minutes_, QString("%1分").arg(result.minutes));
    showFigure(totalCharacters_, QString::number(figures.characters));
    showFigure(misses_, QString::number(misses(figures)));
    showFigure(netCharacters_, QString::number(netCharacters(figures)));
    showFigure(charactersPerMinute_, toQString(charactersPerMinuteText(figures)));
    showFigure(hitsPerSecond_, toQString(hitsPerSecondText(figures)));
    showFigure(accuracy_, toQString(accuracyPercentText(figures)));
    showGrade(result);
    showBest(result, best);
    showOnTop(this);
    ok_->setFocus();
}

// The grade of a shorter test is that of its 純字数 scaled to ten minutes, shown whole as the
// grade counts it (a third of a character does not reach the next grade).
void ExamResultWindow::showGrade(const ExamResult& result) {
    const bool scaled = result.ranToEnd && result.minutes < 10;
    setFigureVisible(netIn10Minutes_, scaled);
    if (scaled) {
        showFigure(netIn10Minutes_, QString::number(static_cast<int>(std::floor(netCharactersIn10Minutes(result)))));
    }
    if (!result.ranToEnd) {
        showFigure(grade_, "中断したため判定なし");
    } else if (const auto grade = gradeOf(result)) {
        showFigure(grade_, toQString(grade->name));
    } else {
        showFigure(grade_, "級外");
    }
}

void ExamResultWindow::showBest(const ExamResult& result, const std::optional<RunFigures>& best) {
    if (best) {
        showFigure(best_, QString("純字数 %1・文字/分 %2・正確率 %3")
                              .arg(netCharacters(*best))
                              .arg(toQString(charactersPerMinuteText(*best)), toQString(accuracyPercentText(*best))));
    } else {
        showFigure(best_, "まだありません");
    }
    newBestLabel_->setVisible(isNewBest(result, best));
}

}  // namespace yubimaru
