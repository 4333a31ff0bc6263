#include "ui/main_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "common/number_format.h"
#include "platform/fonts.h"
#include "ui/answer_box.h"
#include "ui/form_layout.h"
#include "ui/message_box.h"

namespace yubimaru {
namespace {

const QString programTitle = QStringLiteral("ゆびまる");

QString toQString(const std::string& text) { return QString::fromStdString(text); }

// A label with a background colour and, optionally, a single black border that keeps its
// colour whatever colour the text takes (a QFrame box would be drawn in the text colour).
class ColorLabel : public QLabel {
public:
    ColorLabel(QWidget* parent, const QString& name, bool bordered) : QLabel(parent), bordered_(bordered) {
        setObjectName(name);
        if (bordered_) setContentsMargins(1, 1, 1, 1);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        if (!bordered_) return;
        QPainter painter(this);
        painter.setPen(Qt::black);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    bool bordered_;
};

// A coloured display label at a fixed place.
QLabel* displayLabel(QWidget* parent, const QString& name, const QRect& place, const QFont& font,
                     Qt::Alignment alignment, Color fore, Color back, bool bordered = false) {
    auto* label = new ColorLabel(parent, name, bordered);
    label->setGeometry(place);
    label->setFont(font);
    label->setAlignment(alignment | Qt::AlignVCenter);
    setColors(label, toQColor(fore), toQColor(back));
    return label;
}

QWidget* frame(QWidget* parent, const QString& name, const QRect& place, const QString& caption) {
    return new FrameBox(parent, name, place, caption);
}

template <typename Widget>
Widget* control(QWidget* parent, const QString& name, const QRect& place, const QString& text) {
    auto* widget = new Widget(text, parent);
    widget->setObjectName(name);
    widget->setGeometry(place);
    return widget;
}

// Key labels of the keyboard picture: four rows, each label 480 twips right of the one before.
struct KeyRow {
    int top;
    int firstLeft;
    std::string_view keys;
};
constexpr std::array<KeyRow, 4> keyRows = {{
    {300, 180, "1234567890-"},
    {780, 360, "QWERTYUIOP"},
    {1260, 540, "ASDFGHJKL"},
    {1740, 780, "ZXCVBNM,."},
}};
constexpr int keyStep = 480;
constexpr int keySize = 435;

constexpr std::array<int, fingerCount> fingerLefts = {180, 840, 1500, 2160, 3000, 3660, 4320, 4980};

}  // namespace

MainWindow::MainWindow(KeyStats& stats, RandomSource& random, SoundPlayer& sound, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      sound_(sound),
      run_(*this, stats, random) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(programTitle);
    setFont(designFont(msPGothic, 9, false));
    setGeometry(twipRect(1875, 1590, 10350, 5550));
    setFixedSize(size());

    buildQuestionArea();
    buildClockFrame();
    buildModeFrame();
    buildOptionFrame();
    buildCommandFrame();
    buildKeyboardFrame();
    buildFingerFrame();
    buildAnswerBox();

    auto* notice = captionLabel(this, QStringLiteral("Label8"), 7020, 5220,
                                QStringLiteral("指の色を見て、キーの場所を覚えましょう"));
    notice->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette noticePalette = notice->palette();
    noticePalette.setColor(QPalette::WindowText, toQColor(0x000080));
    notice->setPalette(noticePalette);

    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setTimerType(Qt::PreciseTimer);
    timer1_->setInterval(100);
    timer2_ = new QTimer(this);
    timer2_->setObjectName(QStringLiteral("Timer2"));
    timer2_->setTimerType(Qt::PreciseTimer);
    timer2_->setInterval(10);

    connectEvents();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildQuestionArea() {
    captionLabel(this, QStringLiteral("Label6"), 1620, 180, QStringLiteral("問題"));
    mondaiLabel_ = displayLabel(this, QStringLiteral("MondaiLabel"), twipRect(1560, 420, 1995, 1515),
                                designFont(courierNew, 72, true), Qt::AlignHCenter, 0xFFFF00, black);
    captionLabel(this, QStringLiteral("Label7"), 4020, 900, QStringLiteral("入力された文字"));
    kaitoLabel_ = displayLabel(this, QStringLiteral("kaitoLabel"), twipRect(4020, 1140, 1155, 795),
                               designFont(courierNew, 36, true), Qt::AlignHCenter, 0x0000FF, black);
}

void MainWindow::buildClockFrame() {
    auto* frame2 = frame(this, QStringLiteral("Frame2"), twipRect(6240, 180, 3855, 1275), QStringLiteral("経過時間"));
    const QFont clockFont = designFont(msGothic, 12, true);
    captionLabel(frame2, QStringLiteral("Label4"), 360, 420, QStringLiteral("トータル経過時間"));
    timeLabel_ = displayLabel(frame2, QStringLiteral("timelabel"), twipRect(2400, 300, 1155, 315), clockFont,
                              Qt::AlignRight, 0xFFFF00, black);
    timeLabel_->setText(QStringLiteral("0"));
    timeLabel_->setIndent(figureIndent);
    captionLabel(frame2, QStringLiteral("Label5"), 360, 840, QStringLiteral("現在の文字の経過時間"));
    timeLabel2_ = displayLabel(frame2, QStringLiteral("timeLabel2"), twipRect(2400, 780, 1155, 315), clockFont,
                               Qt::AlignRight, 0xFFFF00, black);
    timeLabel2_->setText(QStringLiteral("0"));
    timeLabel2_->setIndent(figureIndent);
}

void MainWindow::buildModeFrame() {
    auto* frame5 = frame(this, QStringLiteral("Frame5"), twipRect(6240, 1560, 1515, 975), QStringLiteral("モード"));
    modeRadios_[0] = control<QRadioButton>(frame5, QStringLiteral("modeRadio_0"), twipRect(120, 300, 1275, 255),
                                           QStringLiteral("練習モード"));
    modeRadios_[1] = control<QRadioButton>(frame5, QStringLiteral("modeRadio_1"), twipRect(120, 600, 1275, 255),
                                           QStringLiteral("実践モード"));
}

void MainWindow::buildOptionFrame() {
    auto* frame4 = frame(this, QStringLiteral("Frame4"), twipRect(7920, 1560, 2175, 1455), QStringLiteral("練習方法"));
    keyboardCheck_ = control<QCheckBox>(frame4, QStringLiteral("keyboardCheck"), twipRect(180, 240, 1755, 255),
                                        QStringLiteral("キーボードを表示"));
    fingerCheck_ = control<QCheckBox>(frame4, QStringLiteral("fingerCheck"), twipRect(180, 600, 1635, 255),
                                      QStringLiteral("指を表示"));
    control<QLabel>(frame4, QStringLiteral("Label9"), twipRect(180, 1020, 735, 195), QStringLiteral("出題数："));
    mondaisuTextBox_ = control<QLineEdit>(frame4, QStringLiteral("MondaisuTextBox"), twipRect(960, 960, 735, 315),
                                          QStringLiteral("30"));
}

void MainWindow::buildCommandFrame() {
    auto* frame1 = frame(this, QStringLiteral("Frame1"), twipRect(6240, 3060, 3855, 1995), QStringLiteral("動作"));
    startButton_ = control<QPushButton>(frame1, QStringLiteral("StartButton"), twipRect(180, 300, 1815, 1515),
                                        QStringLiteral("練習開始"));
    showSeisekiButton_ = control<QPushButton>(frame1, QStringLiteral("showSeisekiButton"),
                                              twipRect(2160, 300, 1515, 315), QStringLiteral("成績一覧"));
    showRankingButton_ = control<QPushButton>(frame1, QStringLiteral("showRankingButton"),
                                              twipRect(2160, 720, 1515, 315), QStringLiteral("ランキング"));
    endButton_ = control<QPushButton>(frame1, QStringLiteral("EndButton"), twipRect(2160, 1140, 1515, 675),
                                      QStringLiteral("終　了"));
}

void MainWindow::buildKeyboardFrame() {
    auto* frame3 = frame(this, QStringLiteral("Frame3"), twipRect(180, 2220, 5715, 2355), QStringLiteral("キーボード"));
    const QFont keyFont = designFont(courierNew, 18, true);
    for (const KeyRow& row : keyRows) {
        for (std::size_t column = 0; column < row.keys.size(); ++column) {
            const KeyIndex k = keyOfChar(row.keys.substr(column, 1));
            const int left = row.firstLeft + static_cast<int>(column) * keyStep;
            auto* label = displayLabel(frame3, QStringLiteral("Label1_%1").arg(k - 1),
                                       twipRect(left, row.top, keySize, keySize), keyFont, Qt::AlignHCenter, black,
                                       fingerColors[fingerOf(k)], true);
            label->setText(toQString(charOfKey(k)));
            keyLabels_[k - 1] = label;
        }
    }
}

void MainWindow::buildFingerFrame() {
    auto* frame6 = frame(this, QStringLiteral("Frame6"), twipRect(180, 4680, 5715, 735), QStringLiteral("指"));
    const QFont fingerFont = designFont(msGothic, 11.25, true);
    for (FingerIndex f = 0; f < fingerCount; ++f) {
        auto* label = displayLabel(frame6, QStringLiteral("fingerLabel_%1").arg(f), twipRect(fingerLefts[f], 300, 555, 255),
                                   fingerFont, Qt::AlignHCenter, black, fingerColors[f], true);
        label->setText(toQString(std::string(fingerNames[f])));
        fingerLabels_[f] = label;
    }
}

void MainWindow::buildAnswerBox() {
    // Below the client area, so it is never seen; it only holds the focus during a run.
    inBox_ = new AnswerBox(this);
    inBox_->setObjectName(QStringLiteral("InBox"));
    inBox_->setGeometry(twipRect(3780, 6240, 555, 945));
    inBox_->setFont(designFont(courierNew, 36, true));
    inBox_->setAlignment(Qt::AlignCenter);
    QPalette palette = inBox_->palette();
    palette.setColor(QPalette::Text, toQColor(0x0000FF));
    inBox_->setPalette(palette);
}

void MainWindow::connectEvents() {
    connect(startButton_, &QPushButton::clicked, this,
            [this] { run_.start(mondaisuTextBox_->text().toStdString()); });
    connect(endButton_, &QPushButton::clicked, this, &MainWindow::endClicked);
    connect(showSeisekiButton_, &QPushButton::clicked, this, &MainWindow::statisticsRequested);
    connect(showRankingButton_, &QPushButton::clicked, this, &MainWindow::rankingRequested);
    for (QRadioButton* radio : modeRadios_) connect(radio, &QRadioButton::toggled, this, &MainWindow::modeChanged);
    connect(keyboardCheck_, &QCheckBox::toggled, this, &MainWindow::showKeyLabels);
    connect(fingerCheck_, &QCheckBox::toggled, this, &MainWindow::showFingerLabels);
    connect(timer1_, &QTimer::timeout, this, [this] { run_.tickTotal(); });
    connect(timer2_, &QTimer::timeout, this, [this] { run_.tickQuestion(); });
    connect(inBox_, &AnswerBox::keyDown, this, [this](const Keystroke& key) { run_.keystroke(key); });
}

void MainWindow::startUp() {
    modeRadios_[1]->setChecked(true);
    run_.setMode(PracticeMode::Timed);

    keyboardCheck_->setChecked(true);
    fingerCheck_->setChecked(true);
    showKeyLabels(keyboardCheck_->isChecked());
    showFingerLabels(fingerCheck_->isChecked());

    for (FingerIndex f = 0; f < fingerCount; ++f) paintFinger(f, black, fingerColors[f]);
    for (KeyIndex k = 1; k <= keyCount; ++k) paintKey(k, black, fingerColors[fingerOf(k)]);
}

void MainWindow::showCount(std::int16_t count) { mondaisuTextBox_->setText(toQString(numberText(count))); }

std::string MainWindow::countText() const { return mondaisuTextBox_->text().toStdString(); }

void MainWindow::modeChanged() {
    run_.setMode(modeRadios_[0]->isChecked() ? PracticeMode::Sequential : PracticeMode::Timed);
}

void MainWindow::endClicked() {
    if (run_.running()) {
        run_.abort();
        return;
    }
    emit endRequested();
}

void MainWindow::showKeyLabels(bool shown) {
    for (QLabel* label : keyLabels_) label->setVisible(shown);
}

void MainWindow::showFingerLabels(bool shown) {
    for (QLabel* label : fingerLabels_) label->setVisible(shown);
}

void MainWindow::closeEvent(QCloseEvent* event) { event->ignore(); }

void MainWindow::showQuestion(const std::string& text) { mondaiLabel_->setText(toQString(text)); }

void MainWindow::showTyped(const std::string& text) {
    kaitoLabel_->setText(toQString(text));
    kaitoLabel_->repaint();
}

void MainWindow::paintKey(KeyIndex k, Color fore, Color back) {
    if (k < 1 || k > keyCount) return;
    setColors(keyLabels_[k - 1], toQColor(fore), toQColor(back));
}

void MainWindow::repaintKey(KeyIndex k) {
    if (k < 1 || k > keyCount) return;
    keyLabels_[k - 1]->repaint();
}

void MainWindow::paintFinger(FingerIndex f, Color fore, Color back) {
    if (f < 0 || f >= fingerCount) return;
    setColors(fingerLabels_[f], toQColor(fore), toQColor(back));
}

void MainWindow::showTotalTime(const std::string& text) { timeLabel_->setText(toQString(text)); }

void MainWindow::showQuestionTime(const std::string& text) { timeLabel2_->setText(toQString(text)); }

void MainWindow::setStartEnabled(bool enabled) { startButton_->setEnabled(enabled); }

void MainWindow::setEndEnabled(bool enabled) { endButton_->setEnabled(enabled); }

void MainWindow::setEndCaption(const std::string& text) { endButton_->setText(toQString(text)); }

void MainWindow::focusAnswerBox() {
    // The message box that came before has just closed; without a window manager to hand
    // the keyboard back, this window would not get it, and no key would reach the run.
    activateWindow();
    inBox_->setFocus(Qt::OtherFocusReason);
}

void MainWindow::clearAnswerBox() { inBox_->clear(); }

void MainWindow::setTicking(bool on) {
    if (on) {
        timer1_->start();
        timer2_->start();
    } else {
        timer1_->stop();
        timer2_->stop();
    }
}

void MainWindow::message(const std::string& text) {
    // The engine shows a finished timed run's message right after the run ends; the run's
    // time is handed on before it, so it is kept even if the program is stopped at the box.
    if (!run_.running() && run_.mode() == PracticeMode::Timed && run_.totalTime() > 0 &&
        text.ends_with("回目の練習が終わりました。")) {
        emit timedRunFinished(run_.totalTime());
    }
    showMessageBox(this, text);
}

void MainWindow::playSound(const std::string& file, bool wait) {
    // A bare file name: the player opens it relative to the working folder.
    sound_.play(file, wait);
}

void MainWindow::showResults() {
    hide();
    emit resultsReady();
}

}  // namespace yubimaru
