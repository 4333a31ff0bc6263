#include "windows/statistics_window.h"

#include <QCloseEvent>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QString>

#include "platform/fonts.h"

namespace yubimaru {

namespace {

// Places are given in twips; at 96 dpi a logical pixel is 15 twips.
constexpr int px(int twips) { return (twips + 7) / 15; }

constexpr int rowsPerColumn = 13;

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, QRect twips, const QFont& font) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(px(twips.x()), px(twips.y()), px(twips.width()), px(twips.height()));
    label->setFont(font);
    return label;
}

void paint(QLabel* label, QColor fore, QColor back) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, fore);
    palette.setColor(QPalette::Window, back);
    label->setPalette(palette);
    label->setAutoFillBackground(true);
}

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
    for (int i = 0; i < int(heads.size()); ++i) {
        auto* head = makeLabel(window, QString("Label2_%1").arg(i), heads[i].text,
                               QRect(heads[i].left, 240, heads[i].width, 255), designFont(msGothic, 11.25, true));
        head->setAlignment(Qt::AlignCenter);
    }
}

}  // namespace

StatisticsWindow::StatisticsWindow(const KeyStats& stats, QWidget* parent)
    // A fixed frame with a title bar only: no minimize, maximize or close button.
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), stats_(stats) {
    setObjectName("Form2");
    setWindowTitle("成績一覧");
    setGeometry(px(1620), px(1860), px(7965), px(5400));
    setFixedSize(size());

    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("OKButton");
    ok->setGeometry(px(3180), px(4860), px(1575), px(315));
    connect(ok, &QPushButton::clicked, this, &StatisticsWindow::confirm);

    addColumnHeads(this);

    // Three columns of 13 keys in keyChars order: character, accuracy, average time.
    static constexpr std::array<int, 3> charLeft{420, 2940, 5340};
    static constexpr std::array<int, 3> accuracyLeft{720, 3240, 5640};
    static constexpr std::array<int, 3> timeLeft{1500, 4020, 6420};
    const QFont figureFont = designFont(msGothic, 12, true);
    for (int i = 0; i < keyCount; ++i) {
        const int column = i / rowsPerColumn;
        const int top = 600 + 300 * (i % rowsPerColumn);
        const auto key = static_cast<KeyIndex>(i + 1);

        makeLabel(this, QString("Moji_%1").arg(i), QString::fromStdString(charOfKey(key)),
                  QRect(charLeft[column], top, 195, 255), figureFont);

        auto* accuracy = makeLabel(this, QString("Label1_%1").arg(i), "1.00",
                                   QRect(accuracyLeft[column], top, 675, 255), figureFont);
        accuracy->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        paint(accuracy, QColor(0xFF, 0xFF, 0x00), Qt::black);
        accuracyLabels_[i] = accuracy;

        auto* time = makeLabel(this, QString("timeLabel_%1").arg(i), "10.00",
                               QRect(timeLeft[column], top, 975, 255), figureFont);
        time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        paint(time, QColor(0x80, 0xFF, 0x80), Qt::black);
        timeLabels_[i] = time;
    }
}

void StatisticsWindow::fillStatistics() {
    for (int i = 0; i < keyCount; ++i) {
        const auto key = static_cast<KeyIndex>(i + 1);
        timeLabels_[i]->setText(QString::fromStdString(stats_.averageTimeText(key)));
        accuracyLabels_[i]->setText(QString::fromStdString(stats_.accuracyText(key)));
    }
}

void StatisticsWindow::showStatisticsFromCommand() {
    fillStatistics();
    statsFromButton_ = true;
    showOnTop();
}

void StatisticsWindow::showStatisticsAfterRun() {
    fillStatistics();
    // The window may still be open from the command; this opening is a run's results
    // now, so its OK must lead on to the ranking and from there back to the main window,
    // which has hidden itself. Left set, OK would stop and leave no window to go on from.
    statsFromButton_ = false;
    showOnTop();
}

void StatisticsWindow::confirm() {
    hide();
    if (statsFromButton_) {
        statsFromButton_ = false;
        return;
    }
    emit resultsConfirmed();
}

void StatisticsWindow::showOnTop() {
    show();
    raise();
    activateWindow();
}

void StatisticsWindow::closeEvent(QCloseEvent* event) {
    // Only the window system's request is refused; closing from the program (for
    // instance when the application quits) goes through.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

}  // namespace yubimaru
