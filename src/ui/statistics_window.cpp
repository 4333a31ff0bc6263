#include "ui/statistics_window.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <string_view>

#include "platform/fonts.h"
#include "ui/run_figure_texts.h"

namespace yubimaru {

namespace {

constexpr int rowsPerColumn = 13;

void addColumnHeads(QWidget* window) {
    struct Head {
        const char* text;
        int left;
        int width;
    };
    static constexpr std::array<Head, 6> heads{{
        {"正解率", 600, 795},
        {"平均時間", 1500, 1035},
        {"正解率", 3180, 795},
        {"平均時間", 4080, 1035},
        {"正解率", 5580, 795},
        {"平均時間", 6480, 1035},
    }};
    const LabelLook look{designFont(msGothic, 11.25, true), Qt::AlignHCenter, {}, {}};
    for (int i = 0; i < int(heads.size()); ++i) {
        placedLabel(window, QString("Label2_%1").arg(i), twipRect(heads[i].left, 240, heads[i].width, 255),
                    heads[i].text, look);
    }
}

// The band below OK with the last text run's figures, in a row of captions and figures.
constexpr int lastRunTop = 5280;
constexpr int lastRunFiguresTop = 5640;
constexpr int lastRunPairWidth = 1545;
constexpr int lastRunCaptionWidth = 660;
constexpr int lastRunFigureWidth = 780;

struct LastRunFigure {
    const char* name;
    const char* caption;
};
constexpr std::array<LastRunFigure, 5> lastRunFigureRows{{
    {"lastPressesLabel", "打鍵数"},
    {"lastMissesLabel", "ミス"},
    {"lastAccuracyLabel", "正確率"},
    {"lastHitsPerSecondLabel", "打鍵/秒"},
    {"lastCharactersPerMinuteLabel", "文字/分"},
}};

}  // namespace

StatisticsWindow::StatisticsWindow(const KeyStats& stats, QWidget* parent)
    : FixedWindow("Form2", "成績一覧", twipRect(1620, 1860, 7965, 6300), parent), stats_(stats) {
    auto* ok = control<QPushButton>(this, "OKButton", twipRect(3180, 4860, 1575, 315), "OK");
    connect(ok, &QPushButton::clicked, this, &StatisticsWindow::confirm);

    // Left of OK on the same row and of the same height.
    auto* records = control<QPushButton>(this, "recordsButton", twipRect(1380, 4860, 1575, 315), "これまでの記録");
    connect(records, &QPushButton::clicked, this, &StatisticsWindow::recordsRequested);

    addColumnHeads(this);

    // Right of OK: which kinds of question the figures come from.
    kindLabel_ = placedLabel(this, "kindLabel", twipRect(4920, 4860, 2880, 315), QString(),
                             {designFont(msGothic, 11.25, true), Qt::AlignLeft, {}, {}});

    // Three columns of 13 keys in keyChars order: character, accuracy, average time.
    static constexpr std::array<int, 3> charLeft{420, 2940, 5340};
    static constexpr std::array<int, 3> accuracyLeft{720, 3240, 5640};
    static constexpr std::array<int, 3> timeLeft{1500, 4020, 6420};
    const QFont figureFont = designFont(msGothic, 12, true);
    const LabelLook charLook{figureFont, Qt::AlignLeft, {}, {}};
    const LabelLook accuracyLook{figureFont, Qt::AlignRight, toQColor(0xFFFF00), Qt::black};
    const LabelLook timeLook{figureFont, Qt::AlignRight, toQColor(0x80FF80), Qt::black};
    for (int i = 0; i < keyCount; ++i) {
        const int column = i / rowsPerColumn;
        const int top = 600 + 300 * (i % rowsPerColumn);
        const auto key = static_cast<KeyIndex>(i + 1);
        placedLabel(this, QString("Moji_%1").arg(i), twipRect(charLeft[column], top, 195, 255),
                    QString::fromStdString(charOfKey(key)), charLook);
        accuracyLabels_[key] = placedLabel(this, QString("Label1_%1").arg(i),
                                           twipRect(accuracyLeft[column], top, 675, 255), "1.00", accuracyLook);
        timeLabels_[key] = placedLabel(this, QString("timeLabel_%1").arg(i), twipRect(timeLeft[column], top, 975, 255),
                                       "10.00", timeLook);
    }

    lastRunLabel_ = placedLabel(this, "lastRunLabel", twipRect(180, lastRunTop, 7620, 315), QString(),
                                {designFont(msGothic, 11.25, true), Qt::AlignLeft, {}, {}});
    const LabelLook lastRunLook{figureFont, Qt::AlignRight, toQColor(0xFFFF00), Qt::black};
    for (int i = 0; i < int(lastRunFigureRows.size()); ++i) {
        const int left = 180 + lastRunPairWidth * i;
        lastRunFigures_[i] = captionedFigure(
            this, lastRunFigureRows[i].name, lastRunFigureRows[i].caption, left,
            twipRect(left + lastRunCaptionWidth, lastRunFiguresTop, lastRunFigureWidth, 315), lastRunLook);
    }
    setLastRun(std::nullopt);
}

void StatisticsWindow::setLastRun(const std::optional<RunClosing>& closing) {
    const bool textRun = closing && closing->kind != QuestionKind::Keys;
    for (const CaptionedFigure& figure : lastRunFigures_) setFigureVisible(figure, textRun);
    if (!textRun) {
        lastRunLabel_->setText("かな・ことば・文章の練習の後、その成績がここに出ます");
        return;
    }
    QString heading = "前回の練習：" + toQString(kindName(closing->kind));
    if (closing->mode == PracticeMode::Exam) heading += "（検定）";
    lastRunLabel_->setText(heading);
    const RunFigures& figures = closing->figures;
    const QString texts[] = {QString::number(figures.presses), QString::number(misses(figures)),
                             toQString(accuracyPercentText(figures)), toQString(hitsPerSecondText(figures)),
                             toQString(charactersPerMinuteText(figures))};
    for (int i = 0; i < int(lastRunFigures_.size()); ++i) showFigure(lastRunFigures_[i], texts[i]);
}

void StatisticsWindow::fillStatistics() {
    QStringList kinds;
    for (const QuestionKindRow& row : questionKinds) {
        if (stats_.counts(row.kind))
            kinds.append(QString::fromUtf8(row.name.data(), static_cast<qsizetype>(row.name.size())));
    }
    kindLabel_->setText("出題：" + (kinds.isEmpty() ? QStringLiteral("なし") : kinds.join("・")));
    for (const KeyIndex key : drillKeys) {
        timeLabels_[key]->setText(QString::fromStdString(stats_.averageTimeText(key)));
        accuracyLabels_[key]->setText(QString::fromStdString(stats_.accuracyText(key)));
    }
}

void StatisticsWindow::showStatisticsFromCommand() {
    fillStatistics();
    openedFromCommand_ = true;
    showOnTop(this);
}

void StatisticsWindow::showStatisticsAfterRun() {
    fillStatistics();
    // The window may still be open from the command; this opening is a run's results
    // now, so its OK must lead on to the ranking and from there back to the main window,
    // which has hidden itself. Left set, OK would stop and leave no window to go on from.
    openedFromCommand_ = false;
    showOnTop(this);
}

void StatisticsWindow::confirm() {
    hide();
    if (openedFromCommand_) {
        openedFromCommand_ = false;
        return;
    }
    emit resultsConfirmed();
}

}  // namespace yubimaru
