#include "ui/main_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "common/number_format.h"
#include "history/history_messages.h"
#include "platform/fonts.h"
#include "ui/answer_box.h"
#include "ui/form_layout.h"
#include "ui/message_box.h"
#include "ui/no_input_method_box.h"
#include "ui/plain_text.h"
#include "ui/sentence_strip.h"

namespace yubimaru {
namespace {

const QString programTitle = QStringLiteral("ゆびまる");

QWidget* frame(QWidget* parent, const QString& name, const QRect& place, const QString& caption) {
    return new FrameBox(parent, name, place, caption);
}

constexpr std::array<int, fingerCount> fingerLefts = {180, 840, 1500, 2160, 3000, 3660, 4320, 4980};

// The clocks are read from real time, so their labels only show it: never faster than the
// screen can show a change, and no more than 30 times a second, as the hundredths change faster
// than anyone reads them anyway. Each refresh costs a repaint, so on a 60 Hz screen this halves
// what a waiting run costs the processor.
constexpr int shortestClockRefreshMs = 34;

int clockRefreshMs(const QScreen* screen) {
    const double rate = screen ? screen->refreshRate() : 60.0;
    const double frameMs = rate > 0 ? 1000.0 / rate : 1000.0 / 60.0;
    return std::max(shortestClockRefreshMs, static_cast<int>(std::ceil(frameMs)));
}

}  // namespace

MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), questionArea_(this) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(programTitle);
    setGeometry(twipRect(1875, 1590, 10350, 5550));
    setFixedSize(size());

    buildClockFrame();
    buildKindFrame();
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

    // In the room right of the question, above 入力された文字, where nothing else stands.
    historyUpdatingLabel_ = control<PlainLabel>(this, QStringLiteral("historyUpdatingLabel"),
                                                twipRect(3720, 180, 2400, 660), toQString(historyUpdating()));
    historyUpdatingLabel_->setWordWrap(true);
    historyUpdatingLabel_->setPalette(noticePalette);
    historyUpdatingLabel_->hide();

    // At the foot of the window, which grows by it while 文章 is chosen.
    strip_ = new SentenceStrip(this, height());

    buildClockTimer();
    connectEvents();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildClockFrame() {
    auto* frame2 = frame(this, QStringLiteral("Frame2"), twipRect(6240, 180, 3855, 1275), QStringLiteral("経過時間"));
    const LabelLook clockLook{designFont(msGothic, 12, true), Qt::AlignRight, toQColor(0xFFFF00), Qt::black};
    captionLabel(frame2, QStringLiteral("Label4"), 360, 420, QStringLiteral("トータル経過時間"));
    runClockLabel_ = placedLabel(frame2, QStringLiteral("timelabel"), twipRect(2400, 300, 1155, 315),
                                 QStringLiteral("0"), clockLook);
    captionLabel(frame2, QStringLiteral("Label5"), 360, 840, QStringLiteral("現在の文字の経過時間"));
    questionClockLabel_ = placedLabel(frame2, QStringLiteral("timeLabel2"), twipRect(2400, 780, 1155, 315),
                                      QStringLiteral("0"), clockLook);
}

// In the corner left of the question, built like the モード frame, and taller for its fourth option.
void MainWindow::buildKindFrame() {
    auto* frame7 = frame(this, QStringLiteral("Frame7"), twipRect(180, 180, 1215, 1575), QStringLiteral("出題"));
    for (const QuestionKindRow& row : questionKinds) {
        const int i = static_cast<int>(row.kind);
        kindOptions_[i] = control<QRadioButton>(frame7, QStringLiteral("kindRadio_%1").arg(i),
                                                twipRect(120, 300 + 300 * i, 975, 255), toQString(row.name));
    }
}

void MainWindow::buildModeFrame() {
    // Tall enough for the third option, and still ending above the 動作 frame (at 3060).
    auto* frame5 = frame(this, QStringLiteral("Frame5"), twipRect(6240, 1560, 1515, 1275), QStringLiteral("モード"));
    for (const PracticeModeRow& row : practiceModes) {
        if (row.option.empty()) continue;  // 検定 is chosen in the 文章 options
        const int i = static_cast<int>(row.mode);
        modeOptions_[i] = control<QRadioButton>(frame5, QStringLiteral("modeRadio_%1").arg(i),
                                                twipRect(120, 300 + 300 * i, 1275, 255), toQString(row.option));
    }
}

void MainWindow::buildOptionFrame() {
    auto* frame4 = frame(this, QStringLiteral("Frame4"), twipRect(7920, 1560, 2175, 1455), QStringLiteral("練習方法"));
    keyboardOption_ = control<QCheckBox>(frame4, QStringLiteral("keyboardCheck"), twipRect(180, 240, 1755, 255),
                                         QStringLiteral("キーボードを表示"));
    fingerOption_ = control<QCheckBox>(frame4, QStringLiteral("fingerCheck"), twipRect(180, 600, 1635, 255),
                                       QStringLiteral("指を表示"));
    control<PlainLabel>(frame4, QStringLiteral("Label9"), twipRect(180, 1020, 735, 195), QStringLiteral("出題数："));
    countBox_ = control<NoInputMethodBox>(frame4, QStringLiteral("MondaisuTextBox"), twipRect(960, 960, 735, 315),
                                          QStringLiteral("30"));
}

void MainWindow::buildCommandFrame() {
    auto* frame1 = frame(this, QStringLiteral("Frame1"), twipRect(6240, 3060, 3855, 1995), QStringLiteral("動作"));
    startButton_ = control<QPushButton>(frame1, QStringLiteral("StartButton"), twipRect(180, 300, 1815, 1515),
                                        QStringLiteral("練習開始"));
    statisticsButton_ = control<QPushButton>(frame1, QStringLiteral("showSeisekiButton"),
                                             twipRect(2160, 300, 1515, 315), QStringLiteral("成績一覧"));
    rankingButton_ = control<QPushButton>(frame1, QStringLiteral("showRankingButton"), twipRect(2160, 720, 1515, 315),
                                          QStringLiteral("ランキング"));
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
            keyLabels_[k] =
                placedLabel(frame3, QStringLiteral("Label1_%1").arg(k - 1), twipRect(left, row.top, keySize, keySize),
                            toQString(charOfKey(k)),
                            {keyFont, Qt::AlignHCenter, Qt::black, toQColor(fingerColors[fingerOf(k)]), true});
        }
    }
}

void MainWindow::buildFingerFrame() {
    auto* frame6 = frame(this, QStringLiteral("Frame6"), twipRect(180, 4680, 5715, 735), QStringLiteral("指"));
    const QFont fingerFont = designFont(msGothic, 11.25, true);
    for (FingerIndex f = 0; f < fingerCount; ++f) {
        fingerLabels_[f] = placedLabel(frame6, QStringLiteral("fingerLabel_%1").arg(f),
                                       twipRect(fingerLefts[f], 300, 555, 255), toQString(std::string(fingerNames[f])),
                                       {fingerFont, Qt::AlignHCenter, Qt::black, toQColor(fingerColors[f]), true});
    }
}

void MainWindow::buildAnswerBox() {
    // Below the client area, so it is never seen; it only holds the focus during a run.
    answerBox_ = new AnswerBox(this);
    answerBox_->setObjectName(QStringLiteral("InBox"));
    answerBox_->setGeometry(twipRect(3780, 6240, 555, 945));
    answerBox_->setFont(designFont(courierNew, 36, true));
    answerBox_->setAlignment(Qt::AlignCenter);
    QPalette palette = answerBox_->palette();
    palette.setColor(QPalette::Text, toQColor(0x0000FF));
    answerBox_->setPalette(palette);
}

void MainWindow::buildClockTimer() {
    clockTimer_ = new QTimer(this);
    clockTimer_->setObjectName(QStringLiteral("clockTimer"));
    clockTimer_->setTimerType(Qt::PreciseTimer);
}

void MainWindow::connectEvents() {
    connect(startButton_, &QPushButton::clicked, this, [this] { emit startRequested(countText()); });
    connect(endButton_, &QPushButton::clicked, this, &MainWindow::endClicked);
    connect(statisticsButton_, &QPushButton::clicked, this, &MainWindow::statisticsRequested);
    connect(rankingButton_, &QPushButton::clicked, this, &MainWindow::rankingRequested);
    for (QRadioButton* option : modeOptions_) {
        if (option == nullptr) continue;
        connect(option, &QRadioButton::toggled, this, &MainWindow::modeOptionToggled);
    }
    for (const QuestionKindRow& row : questionKinds) {
        const QuestionKind kind = row.kind;
        connect(kindOptions_[static_cast<int>(kind)], &QRadioButton::toggled, this, [this, kind](bool on) {
            if (on) emit kindChosen(kind);
        });
        connect(kindOptions_[static_cast<int>(kind)], &QRadioButton::clicked, this,
                [this, kind] { emit kindPicked(kind); });
    }
    connect(kindOptions_[static_cast<int>(QuestionKind::Sentences)], &QRadioButton::toggled, this, [this](bool on) {
        showStrip(on);
        examChoiceChanged();
    });
    connect(strip_, &SentenceStrip::examChanged, this, &MainWindow::examChoiceChanged);
    connect(strip_, &SentenceStrip::optionsPicked, this, &MainWindow::stripOptionsPicked);
    connect(strip_, &SentenceStrip::loadRequested, this, &MainWindow::loadSentencesRequested);
    connect(keyboardOption_, &QCheckBox::toggled, this, &MainWindow::showKeyLabels);
    connect(fingerOption_, &QCheckBox::toggled, this, &MainWindow::showFingerLabels);
    connect(clockTimer_, &QTimer::timeout, this, &MainWindow::clocksDue);
    connect(answerBox_, &AnswerBox::keyDown, this, [this](const Keystroke& key) {
        pressedKey_ = key.key;
        emit keyPressed(key);
    });
}

void MainWindow::startUp() {
    kindOptions_[static_cast<int>(QuestionKind::Keys)]->setChecked(true);
    modeOptions_[static_cast<int>(PracticeMode::Timed)]->setChecked(true);
    emit modeChosen(PracticeMode::Timed);

    keyboardOption_->setChecked(true);
    fingerOption_->setChecked(true);
    showKeyLabels(keyboardOption_->isChecked());
    showFingerLabels(fingerOption_->isChecked());

    for (FingerIndex f = 0; f < fingerCount; ++f) paintFinger(f, black, fingerColors[f]);
    for (const KeyIndex k : drillKeys) paintKey(k, black, fingerColors[fingerOf(k)]);
}

void MainWindow::showHistoryUpdating(bool shown) { historyUpdatingLabel_->setVisible(shown); }

void MainWindow::showCount(std::int16_t count) { countBox_->setText(toQString(numberText(count))); }

// Full-width digits, as pasted from a Japanese input method, are the digits they look like;
// the box keeps them as typed.
std::string MainWindow::countText() const { return withAsciiDigits(countBox_->text().toStdString()); }

void MainWindow::modeOptionToggled() {
    for (const PracticeModeRow& row : practiceModes) {
        const QRadioButton* option = modeOptions_[static_cast<int>(row.mode)];
        if (option != nullptr && option->isChecked()) {
            emit modeChosen(row.mode);
            return;
        }
    }
}

void MainWindow::showKind(QuestionKind kind) {
    if ((kind == QuestionKind::Words && wordsRefused_) || (kind == QuestionKind::Sentences && sentencesRefused_)) {
        kind = QuestionKind::Keys;
    }
    kindOptions_[static_cast<int>(kind)]->setChecked(true);
}

void MainWindow::refuseWords() {
    wordsRefused_ = true;
    QRadioButton* words = kindOptions_[static_cast<int>(QuestionKind::Words)];
    words->setEnabled(false);
    if (words->isChecked()) kindOptions_[static_cast<int>(QuestionKind::Keys)]->setChecked(true);
}

void MainWindow::refuseSentences() {
    sentencesRefused_ = true;
    QRadioButton* sentences = kindOptions_[static_cast<int>(QuestionKind::Sentences)];
    sentences->setEnabled(false);
    if (sentences->isChecked()) kindOptions_[static_cast<int>(QuestionKind::Keys)]->setChecked(true);
}

void MainWindow::endClicked() {
    if (runInProgress_) {
        emit abortRequested();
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

// A 検定 has neither a mode nor a count: their options stand still while it is chosen.
void MainWindow::setChoicesEnabled(bool enabled) {
    for (QRadioButton* option : modeOptions_) {
        if (option != nullptr) option->setEnabled(enabled && !examApplies());
    }
    countBox_->setEnabled(!examApplies());
    strip_->lockChoices(!enabled);
    for (QRadioButton* option : kindOptions_) option->setEnabled(enabled);
    if (wordsRefused_) kindOptions_[static_cast<int>(QuestionKind::Words)]->setEnabled(false);
    if (sentencesRefused_) kindOptions_[static_cast<int>(QuestionKind::Sentences)]->setEnabled(false);
}

void MainWindow::showStripOptions(const StripOptions& options) { strip_->showOptions(options); }

StripOptions MainWindow::stripOptions() const { return strip_->options(); }

// The strip stands below the finger row, the window growing by its height; the answer box keeps
// below the window's foot, where it is never seen.
void MainWindow::showStrip(bool shown) {
    if (strip_->isHidden() != shown) return;
    const int belowFoot = answerBox_->y() - height();
    const int newHeight = shown ? strip_->geometry().bottom() + 1 : strip_->y();
    strip_->setVisible(shown);
    setFixedSize(width(), newHeight);
    answerBox_->move(answerBox_->x(), newHeight + belowFoot);
    if (isVisible()) fitInsideScreen(this);
}

bool MainWindow::examApplies() const {
    return kindOptions_[static_cast<int>(QuestionKind::Sentences)]->isChecked() && strip_->options().exam;
}

void MainWindow::examChoiceChanged() {
    setChoicesEnabled(!runInProgress_);
    const int minutes = examApplies() ? strip_->options().examMinutes : 0;
    if (minutes == examMinutesTold_) return;
    examMinutesTold_ = minutes;
    emit examChosen(minutes);
}

void MainWindow::closeEvent(QCloseEvent* event) { event->ignore(); }

void MainWindow::message(const std::string& text) {
    laterMessages_.showPending();
    showMessageBox(this, text);
}

void MainWindow::runStarted(PracticeMode mode) {
    runInProgress_ = true;
    startButton_->setEnabled(false);
    endButton_->setText(QStringLiteral("中　断"));
    // A run keeps the mode and the kind it started with; the options say so by standing still.
    setChoicesEnabled(false);
    // The message box that came before has just closed; without a window manager to hand
    // the keyboard back, this window would not get it, and no key would reach the run.
    activateWindow();
    answerBox_->setFocus(Qt::OtherFocusReason);
    if (keepsTime(mode)) {
        clockTimer_->setInterval(clockRefreshMs(screen()));
        clockTimer_->start();
    }
}

void MainWindow::questionAsked(KeyIndex asked, KeyIndex previous) {
    highlightKey(asked, previous);
    questionArea_.showKey(charOfKey(asked));
}

void MainWindow::textQuestionAsked(const Word& question, const RomajiGuide& guide) {
    questionArea_.showText(question);
    guideMoved(guide);
}

void MainWindow::guideMoved(const RomajiGuide& guide) {
    guideNext_ = guide.next;
    highlightKey(guide.next, guide.shown);
    questionArea_.showRomaji(guide.typed, guide.rest);
}

// The strip shows the whole sentence; the question box the part being typed, as a word.
void MainWindow::sentenceAsked(const Sentence& sentence, const SentenceGuide& guide) {
    sentence_ = sentence;
    partShown_ = -1;
    strip_->showSentence(sentence, guide);
    sentenceGuideMoved(guide);
    questionArea_.showTyped("", false);  // the typed box shows keys now, none yet
}

void MainWindow::sentenceGuideMoved(const SentenceGuide& guide) {
    guideNext_ = guide.romaji.next;
    highlightKey(guide.romaji.next, guide.romaji.shown);
    strip_->moveGuide(guide);
    // A part no key types is passed over: the box shows the next one that is typed.
    int part = guide.partsDone;
    const int parts = static_cast<int>(sentence_.parts.size());
    while (part < parts && sentence_.parts[static_cast<std::size_t>(part)].reading.empty()) ++part;
    if (part == partShown_ || part >= parts) return;
    partShown_ = part;
    questionArea_.showSentencePart(sentence_.parts[static_cast<std::size_t>(part)]);
}

void MainWindow::highlightKey(KeyIndex asked, KeyIndex previous) {
    const FingerIndex previousFinger = fingerOf(previous);
    paintKey(previous, black, fingerColors[previousFinger]);
    paintFinger(previousFinger, black, fingerColors[previousFinger]);
    // The asked key and its finger stand in inverted colours.
    const FingerIndex finger = fingerOf(asked);
    paintFinger(finger, fingerColors[finger], black);
    paintKey(asked, fingerColors[finger], black);
    if (isDrillKey(asked)) keyLabels_[asked]->repaint();
}

// The key pressed is the guide's own when it is the drill key shown next: a keypad's minus types
// "-" as well, but is not that key.
void MainWindow::keyTyped(const std::string& text) {
    questionArea_.showTyped(text, pressedKey_ != 0 && pressedKey_ == guideNext_);
    pressedKey_ = 0;
}

void MainWindow::showRunClock(const std::string& text) { runClockLabel_->setText(toQString(text)); }

void MainWindow::showQuestionClock(const std::string& text) { questionClockLabel_->setText(toQString(text)); }

void MainWindow::runEnded() {
    runInProgress_ = false;
    clockTimer_->stop();
    endButton_->setText(QStringLiteral("終　了"));
    startButton_->setEnabled(true);
    endButton_->setEnabled(true);
    setChoicesEnabled(true);
}

void MainWindow::showResults() {
    hide();
    emit resultsReady();
}

void MainWindow::showExamResult(const ExamResult& result) { emit examResultReady(result); }

void MainWindow::paintKey(KeyIndex k, Color fore, Color back) {
    if (!isDrillKey(k)) return;
    setColors(keyLabels_[k], toQColor(fore), toQColor(back));
}

void MainWindow::paintFinger(FingerIndex f, Color fore, Color back) {
    if (f < 0 || f >= fingerCount) return;
    setColors(fingerLabels_[f], toQColor(fore), toQColor(back));
}

}  // namespace yubimaru
