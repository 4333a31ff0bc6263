// The main window on the offscreen platform, over the real engine and a real "Key.conf":
// key presses arrive as X would deliver them, at whichever widget holds the focus, and
// message boxes are dismissed with Enter.

#include "ui/main_window.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <cctype>

#include "app/run_connection.h"
#include "common/number_format.h"
#include "platform/fonts.h"
#include "platform/steady_clock.h"
#include "practice/practice_run.h"
#include "practice/recording_view.h"
#include "support/sound_fakes.h"
#include "ui/answer_box.h"
#include "ui/form_layout.h"
#include "ui/sentence_strip.h"
#include "ui/window_test_driver.h"
#include "ui/working_folder.h"
#include "ui/x_key_presses.h"

namespace yubimaru {
namespace {

using testing::MessageBoxHand;
using testing::RecordingLog;
using testing::RecordingSound;
using testing::WorkingFolder;

const std::string startMessage = "指をホームポジションに置いて、準備ができたら、Enter キーを押してください。";

QColor rgb(Color c) { return QColor::fromRgb(static_cast<QRgb>(0xFF000000u | c)); }

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        connectRun(window, run);
        window.startUp();
        window.showCount(30);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    template <typename Widget>
    Widget& child(const QString& name) {
        return testing::child<Widget>(window, name);
    }
    QLabel& keyLabel(KeyIndex k) { return child<QLabel>(QStringLiteral("Label1_%1").arg(k - 1)); }
    QLabel& fingerLabel(FingerIndex f) { return child<QLabel>(QStringLiteral("fingerLabel_%1").arg(f)); }
    QString question() { return child<QLabel>(QStringLiteral("MondaiLabel")).text(); }
    QString endCaption() { return child<QPushButton>(QStringLiteral("EndButton")).text(); }

    void start(PracticeMode mode, const QString& count = QStringLiteral(" 30")) {
        child<QRadioButton>(QStringLiteral("modeRadio_%1").arg(static_cast<int>(mode))).click();
        child<QLineEdit>(QStringLiteral("MondaisuTextBox")).setText(count);
        child<QPushButton>(QStringLiteral("StartButton")).click();
        // The keyboard comes back to the window once the start message has closed.
        EXPECT_TRUE(QTest::qWaitFor(
            [this] { return QApplication::focusWidget() == &child<QWidget>(QStringLiteral("InBox")); }));
    }

    // The asked key is highlighted by inverting its finger's colour, on the key picture
    // and on the finger row.
    void expectHighlighted(KeyIndex k) {
        const Color color = fingerColors[fingerOf(k)];
        EXPECT_EQ(keyLabel(k).palette().color(QPalette::Window), rgb(black)) << charOfKey(k);
        EXPECT_EQ(keyLabel(k).palette().color(QPalette::WindowText), rgb(color)) << charOfKey(k);
        EXPECT_EQ(fingerLabel(fingerOf(k)).palette().color(QPalette::Window), rgb(black)) << charOfKey(k);
        EXPECT_EQ(fingerLabel(fingerOf(k)).palette().color(QPalette::WindowText), rgb(color)) << charOfKey(k);
    }
    void expectResting(KeyIndex k) {
        EXPECT_EQ(keyLabel(k).palette().color(QPalette::Window), rgb(fingerColors[fingerOf(k)])) << charOfKey(k);
        EXPECT_EQ(keyLabel(k).palette().color(QPalette::WindowText), rgb(black)) << charOfKey(k);
    }

    void startKind(QuestionKind kind, PracticeMode mode, const QString& count = QStringLiteral(" 30")) {
        child<QRadioButton>(QStringLiteral("kindRadio_%1").arg(static_cast<int>(kind))).click();
        start(mode, count);
    }

    // The 入力された文字 box as drawn: the text in the typed colour, then the text in the lighter one.
    struct Romaji {
        std::string typed;
        std::string rest;
    };
    Romaji romajiShown() {
        QTextDocument document;
        document.setHtml(child<QLabel>("kaitoLabel").text());
        Romaji shown;
        for (QTextBlock::iterator part = document.firstBlock().begin(); !part.atEnd(); ++part) {
            const QColor color = part.fragment().charFormat().foreground().color();
            const std::string text = part.fragment().text().toStdString();
            if (color == rgb(0x0000FF)) {
                EXPECT_TRUE(shown.rest.empty()) << "typed text after the rest";
                shown.typed += text;
            } else if (color == rgb(0x8080FF)) {
                shown.rest += text;
            } else {
                ADD_FAILURE() << text << " in " << color.name().toStdString();
            }
        }
        return shown;
    }

    // A label's text, `plain` when given (for rich text), fits the label in the face it is drawn in.
    static void expectFits(const QLabel& label, const QString& plain = {}) {
        const QString text = plain.isEmpty() ? label.text() : plain;
        const QFontMetrics metrics(label.font());
        EXPECT_LE(metrics.horizontalAdvance(text), label.contentsRect().width()) << text.toStdString();
        EXPECT_LE(metrics.height(), label.contentsRect().height()) << text.toStdString();
    }

    WorkingFolder folder;
    KeyStats stats;
    SeededRandom random{0.25};
    RecordingSound sound;
    SteadyClock clock;
    MainWindow window;
    RecordingLog log;
    testing::FixedWeights weights;
    PracticeRun run{window, log, stats, random, sound, clock, weights};
    MessageBoxHand boxes;
};

TEST_F(MainWindowTest, StartsInTimedModeWithEverythingShownAndTheStoredCount) {
    EXPECT_EQ(window.objectName(), "Form1");
    EXPECT_EQ(window.windowTitle(), "ゆびまる");
    EXPECT_TRUE(child<QRadioButton>("modeRadio_1").isChecked());
    EXPECT_FALSE(child<QRadioButton>("modeRadio_0").isChecked());
    EXPECT_EQ(run.selectedMode(), PracticeMode::Timed);
    EXPECT_TRUE(child<QRadioButton>("kindRadio_0").isChecked());
    EXPECT_EQ(run.selectedKind(), QuestionKind::Keys);
    EXPECT_FALSE(child<QLabel>("writtenLabel").isVisible());
    EXPECT_TRUE(child<QCheckBox>("keyboardCheck").isChecked());
    EXPECT_TRUE(child<QCheckBox>("fingerCheck").isChecked());
    for (KeyIndex k = 1; k <= keyCount; ++k) {
        EXPECT_TRUE(keyLabel(k).isVisible());
        EXPECT_EQ(keyLabel(k).text().toStdString(), charOfKey(k));
        expectResting(k);
    }
    for (FingerIndex f = 0; f < fingerCount; ++f) {
        EXPECT_TRUE(fingerLabel(f).isVisible());
        EXPECT_EQ(fingerLabel(f).text().toStdString(), fingerNames[f]);
        EXPECT_EQ(fingerLabel(f).palette().color(QPalette::Window), rgb(fingerColors[f]));
    }
    EXPECT_EQ(child<QLabel>("timelabel").text(), "0");
    EXPECT_EQ(child<QLabel>("timeLabel2").text(), "0");
    EXPECT_EQ(question(), "");
    EXPECT_EQ(endCaption(), "終　了");
    EXPECT_EQ(child<QLineEdit>("MondaisuTextBox").text(), " 30");
    EXPECT_FALSE(child<QTimer>("clockTimer").isActive());
    EXPECT_TRUE(child<QRadioButton>("modeRadio_0").isEnabled());
    EXPECT_TRUE(child<QRadioButton>("modeRadio_1").isEnabled());
    EXPECT_TRUE(sound.played.empty());
    EXPECT_TRUE(boxes.seen.empty());
}

struct Place {
    const char* name;
    QRect pixels;  // the design's twips divided by 15
};

TEST_F(MainWindowTest, ControlsStandWhereTheDesignPutsThem) {
    EXPECT_EQ(window.size(), QSize(690, 370));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    // clang-format off
    const Place places[] = {
        {"MondaiLabel", {104, 28, 133, 101}},      {"kaitoLabel", {268, 76, 77, 53}},
        {"Frame7", {12, 12, 81, 105}},             {"kindRadio_0", {8, 20, 65, 17}},
        {"kindRadio_1", {8, 40, 65, 17}},          {"kindRadio_2", {8, 60, 65, 17}},
        {"kindRadio_3", {8, 80, 65, 17}},
        {"Frame2", {416, 12, 257, 85}},            {"timelabel", {160, 20, 77, 21}},
        {"timeLabel2", {160, 52, 77, 21}},         {"Frame5", {416, 104, 101, 85}},
        {"modeRadio_0", {8, 20, 85, 17}},          {"modeRadio_1", {8, 40, 85, 17}},
        {"modeRadio_2", {8, 60, 85, 17}},
        {"Frame4", {528, 104, 145, 97}},           {"keyboardCheck", {12, 16, 117, 17}},
        {"fingerCheck", {12, 40, 109, 17}},        {"Label9", {12, 68, 49, 13}},
        {"MondaisuTextBox", {64, 64, 49, 21}},     {"Frame1", {416, 204, 257, 133}},
        {"StartButton", {12, 20, 121, 101}},       {"showSeisekiButton", {144, 20, 101, 21}},
        {"showRankingButton", {144, 48, 101, 21}}, {"EndButton", {144, 76, 101, 45}},
        {"Frame3", {12, 148, 381, 157}},           {"Frame6", {12, 312, 381, 49}},
        {"InBox", {252, 416, 37, 63}},
        // The key picture: "1" and "-" end the top row, "A" starts the home row, "." ends the last.
        {"Label1_29", {12, 20, 29, 29}},           {"Label1_38", {332, 20, 29, 29}},
        {"Label1_0", {36, 84, 29, 29}},            {"Label1_27", {308, 116, 29, 29}},
        {"fingerLabel_0", {12, 20, 37, 17}},       {"fingerLabel_4", {200, 20, 37, 17}},
        {"fingerLabel_7", {332, 20, 37, 17}},
    };
    // clang-format on
    for (const Place& place : places) {
        EXPECT_EQ(child<QWidget>(place.name).geometry(), place.pixels) << place.name;
    }
    EXPECT_LT(child<QWidget>("Frame5").geometry().bottom(), child<QWidget>("Frame1").geometry().top())
        << "the モード frame ends above the 動作 frame";
    EXPECT_LT(child<QWidget>("Frame7").geometry().right(), child<QWidget>("MondaiLabel").geometry().left())
        << "the 出題 frame stands left of the question";
    EXPECT_LT(child<QWidget>("Frame7").geometry().bottom(), child<QWidget>("Frame3").geometry().top())
        << "and above the keyboard";
    EXPECT_EQ(child<QLabel>("Label8").pos(), QPoint(468, 348));
    EXPECT_LE(child<QLabel>("Label8").geometry().right(), 690);
    // The answer box lies wholly below the client area.
    EXPECT_GE(child<QWidget>("InBox").y(), window.height());
}

TEST_F(MainWindowTest, HasNoFrameButtonsAndRefusesToClose) {
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
}

TEST_F(MainWindowTest, FontsAreTheDesignsThroughTheirStandIns) {
    struct Font {
        const char* control;
        const char* family;
        int pixelSize;
        bool bold;
        const char* drawnWith;
    };
    const Font fonts[] = {
        {"MondaiLabel", "Courier New", 96, true, "Liberation Mono"},
        {"kaitoLabel", "Courier New", 48, true, "Liberation Mono"},
        {"timelabel", "ＭＳ ゴシック", 16, true, "IPAGothic"},
        {"Label1_0", "Courier New", 24, true, "Liberation Mono"},
        {"fingerLabel_0", "ＭＳ ゴシック", 15, true, "IPAGothic"},
        {"InBox", "Courier New", 48, true, "Liberation Mono"},
        {"StartButton", "ＭＳ Ｐゴシック", 12, false, "IPAPGothic"},
    };
    for (const Font& font : fonts) {
        const QFont actual = child<QWidget>(font.control).font();
        // Asked for by the design's name where that face is installed, else by its stand-in's.
        const QString design = QString::fromUtf8(font.family);
        const QString asked = QFontDatabase::hasFamily(design) ? design : QString::fromUtf8(font.drawnWith);
        EXPECT_EQ(actual.family(), asked) << font.control;
        EXPECT_EQ(actual.pixelSize(), font.pixelSize) << font.control;
        EXPECT_EQ(actual.bold(), font.bold) << font.control;
        EXPECT_EQ(child<QWidget>(font.control).fontInfo().family(), font.drawnWith) << font.control;
    }
}

TEST_F(MainWindowTest, SequentialRunWalksTheKeyboardAndEndsWithTheFinishedMessage) {
    start(PracticeMode::Sequential);
    ASSERT_EQ(boxes.texts(), std::vector<std::string>{startMessage});
    EXPECT_EQ(boxes.seen[0].title, "ゆびまる");
    EXPECT_FALSE(boxes.seen[0].hasIcon);
    EXPECT_EQ(boxes.seen[0].buttonCount, 1);
    ASSERT_EQ(QApplication::focusWidget(), &child<QWidget>("InBox"));
    EXPECT_EQ(endCaption(), "中　断");
    EXPECT_FALSE(child<QPushButton>("StartButton").isEnabled());
    EXPECT_FALSE(child<QTimer>("clockTimer").isActive()) << "a sequential run has no clocks";

    for (int n = 1; n <= keyCount; ++n) {
        const KeyIndex k = practiceKey(n);
        ASSERT_EQ(question().toStdString(), charOfKey(k)) << "question " << n;
        expectHighlighted(k);
        if (n > 1 && fingerOf(practiceKey(n - 1)) != fingerOf(k)) {
            EXPECT_EQ(fingerLabel(fingerOf(practiceKey(n - 1))).palette().color(QPalette::Window),
                      rgb(fingerColors[fingerOf(practiceKey(n - 1))]));
        }
        if (n > 1) expectResting(practiceKey(n - 1));
        testing::pressChar(charOfKey(k)[0]);
    }

    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{startMessage, " 1回目の練習が終わりました。"}));
    EXPECT_TRUE(sound.played.empty()) << "no key was missed, not even the Enter that closed the start message";
    EXPECT_FALSE(run.running());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(endCaption(), "終　了");
    EXPECT_TRUE(child<QPushButton>("StartButton").isEnabled());
    EXPECT_EQ(child<QLabel>("kaitoLabel").text(), "Z");
    EXPECT_EQ(child<QLabel>("timelabel").text(), "0") << "a sequential run has no clocks";
    expectHighlighted(keyOfChar("Z"));  // the last highlight stays until the next run
}

struct WrongPress {
    const char* what;
    testing::XKey key;
    Qt::KeyboardModifiers modifiers;
    const char* shown;
};

TEST_F(MainWindowTest, AMissPlaysTheFailSoundToItsEndAndKeepsTheKey) {
    const WrongPress presses[] = {
        {"the q key", {Qt::Key_Q, QStringLiteral("q"), 24}, Qt::NoModifier, "Q"},
        {"JIS ^", {Qt::Key_AsciiCircum, QStringLiteral("^"), 21}, Qt::NoModifier, "^"},
        {"Space", {Qt::Key_Space, QStringLiteral(" "), 65}, Qt::NoModifier, " "},
        {"Tab", {Qt::Key_Tab, QStringLiteral("\t"), 23}, Qt::NoModifier, ""},
    };
    start(PracticeMode::Sequential);
    ASSERT_EQ(question(), "6");
    const KeyIndex six = keyOfChar("6");

    int misses = 0;
    for (const WrongPress& press : presses) {
        // The keyboard rests between the presses: a press right after a miss sound counts as
        // one that waited behind it, and plays nothing.
        QTest::qWait(static_cast<int>(PracticeRun::settleTime * 1000) + 20);
        testing::pressKey(press.key, press.modifiers);
        ++misses;
        ASSERT_EQ(sound.played.size(), static_cast<std::size_t>(misses)) << press.what;
        EXPECT_EQ(sound.played.back().path, "failed.wav") << press.what;
        EXPECT_TRUE(sound.played.back().wait) << press.what;
        EXPECT_EQ(question(), "6") << press.what;
        EXPECT_EQ(child<QLabel>("kaitoLabel").text().toStdString(), press.shown) << press.what;
        EXPECT_EQ(QApplication::focusWidget(), &child<QWidget>("InBox")) << press.what << " moved the focus";
        expectHighlighted(six);
    }
    EXPECT_EQ(stats.strokes(six), misses);

    // Keys that type nothing are neither judged nor counted.
    testing::pressKey({Qt::Key_F1, QString(), 67});
    testing::pressKey({Qt::Key_Shift, QString(), 50}, Qt::ShiftModifier);
    testing::pressKey({Qt::Key_Delete, QStringLiteral("\x7f"), 119});
    EXPECT_EQ(sound.played.size(), static_cast<std::size_t>(misses));
    EXPECT_EQ(stats.strokes(six), misses);

    // The asked key with Shift held (it types "^") is still the asked key.
    testing::pressKey({Qt::Key_AsciiCircum, QStringLiteral("^"), 15}, Qt::ShiftModifier);
    EXPECT_EQ(sound.played.size(), static_cast<std::size_t>(misses));
    EXPECT_EQ(question(), "Y");
    EXPECT_EQ(stats.strokes(six), misses + 1);
}

TEST_F(MainWindowTest, HiddenLabelsStillTakeTheHighlight) {
    child<QCheckBox>("keyboardCheck").click();
    child<QCheckBox>("fingerCheck").click();
    for (KeyIndex k = 1; k <= keyCount; ++k) EXPECT_FALSE(keyLabel(k).isVisible());
    for (FingerIndex f = 0; f < fingerCount; ++f) EXPECT_FALSE(fingerLabel(f).isVisible());

    start(PracticeMode::Sequential);
    testing::pressChar('6');
    ASSERT_EQ(question(), "Y");
    expectHighlighted(keyOfChar("Y"));
    expectResting(keyOfChar("6"));

    child<QCheckBox>("keyboardCheck").click();
    child<QCheckBox>("fingerCheck").click();
    EXPECT_TRUE(keyLabel(keyOfChar("Y")).isVisible());
    EXPECT_TRUE(fingerLabel(fingerOf(keyOfChar("Y"))).isVisible());
    expectHighlighted(keyOfChar("Y"));
}

TEST_F(MainWindowTest, TimedRunShowsRealTimeOnItsClocksAndHandsOverToTheResults) {
    QSignalSpy results(&window, &MainWindow::resultsReady);
    std::vector<std::string> messagesAtTheEnd;
    log.onEnded = [&] { messagesAtTheEnd = boxes.texts(); };
    const double before = clock.now();
    start(PracticeMode::Timed, QStringLiteral("2"));
    auto& clockTimer = child<QTimer>("clockTimer");
    EXPECT_TRUE(clockTimer.isActive());
    EXPECT_GE(clockTimer.interval(), 33) << "no more than 30 refreshes a second";
    EXPECT_LE(clockTimer.interval(), 50) << "still a running clock to the eye";

    QTest::qWait(350);
    const double shown = child<QLabel>("timelabel").text().toDouble();
    EXPECT_GE(shown, 0.2);
    EXPECT_LE(shown, clock.now() - before);
    EXPECT_GE(child<QLabel>("timeLabel2").text().toDouble(), 0.25);

    testing::pressChar(question().toStdString()[0]);
    EXPECT_EQ(results.count(), 0);
    testing::pressChar(question().toStdString()[0]);

    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{startMessage, " 1回目の練習が終わりました。"}));
    ASSERT_EQ(log.closings.size(), 1U);
    EXPECT_EQ(log.closings[0].time, run.totalTime());
    EXPECT_EQ(messagesAtTheEnd, std::vector<std::string>{startMessage})
        << "the time is handed on before the finished message";
    EXPECT_EQ(child<QLabel>("timelabel").text().toStdString(), formatNumber(run.totalTime(), "####0.0"))
        << "the run's time is the run clock as shown";
    EXPECT_FALSE(clockTimer.isActive());
    EXPECT_EQ(results.count(), 1);
    EXPECT_FALSE(window.isVisible());
}

// "２０" pasted into the count box, as a Japanese input method's text would be: the box keeps
// it as pasted, and the 実践 run asks 20 questions.
TEST_F(MainWindowTest, FullWidthDigitsPastedInTheCountBoxAreTheCount) {
    auto& countBox = child<QLineEdit>("MondaisuTextBox");
    const auto paste = [&](const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        countBox.setFocus();
        countBox.selectAll();
        QTest::keyClick(&countBox, Qt::Key_V, Qt::ControlModifier);
    };

    paste(QStringLiteral("２０"));
    ASSERT_EQ(countBox.text(), QStringLiteral("２０"));
    EXPECT_EQ(window.countText(), "20") << "what Key.conf keeps";
    child<QPushButton>("StartButton").click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::focusWidget() == &child<QWidget>("InBox"); }));
    int asked = 0;
    while (run.running() && asked < 25) {
        ++asked;
        testing::pressChar(question().toStdString()[0]);
    }
    EXPECT_EQ(asked, 20);
    ASSERT_EQ(log.openings.size(), 1U);
    EXPECT_EQ(log.openings[0].questionCount, 20);
    ASSERT_EQ(log.closings.size(), 1U);
    EXPECT_TRUE(log.closings[0].finished);
    EXPECT_EQ(countBox.text(), QStringLiteral("２０")) << "the box keeps what was pasted";
}

TEST_F(MainWindowTest, TheModeOptionsStandStillDuringARun) {
    const QString options[] = {"modeRadio_0", "modeRadio_1", "modeRadio_2", "kindRadio_0",
                               "kindRadio_1", "kindRadio_2", "kindRadio_3"};
    start(PracticeMode::Timed);
    for (const QString& option : options) EXPECT_FALSE(child<QRadioButton>(option).isEnabled()) << option.toStdString();
    EXPECT_FALSE(child<QCheckBox>("examCheck").isEnabled()) << "the 検定 choice stands still too";
    EXPECT_FALSE(child<QComboBox>("examMinutesBox").isEnabled());
    child<QRadioButton>("modeRadio_0").click();
    child<QRadioButton>("modeRadio_2").click();
    child<QRadioButton>("kindRadio_1").click();
    EXPECT_TRUE(child<QRadioButton>("modeRadio_1").isChecked());
    EXPECT_EQ(run.selectedMode(), PracticeMode::Timed);
    EXPECT_TRUE(child<QRadioButton>("kindRadio_0").isChecked());
    EXPECT_EQ(run.selectedKind(), QuestionKind::Keys);
    EXPECT_EQ(QApplication::focusWidget(), &child<QWidget>("InBox"));

    child<QPushButton>("EndButton").click();
    for (const QString& option : options) EXPECT_TRUE(child<QRadioButton>(option).isEnabled()) << option.toStdString();
    EXPECT_TRUE(child<QCheckBox>("examCheck").isEnabled());
}

TEST_F(MainWindowTest, EachModeOptionChoosesItsMode) {
    const struct {
        const char* option;
        const char* text;
        PracticeMode mode;
    } cases[] = {
        {"modeRadio_0", "練習モード", PracticeMode::Sequential},
        {"modeRadio_2", "苦手克服", PracticeMode::WeakKeys},
        {"modeRadio_1", "実践モード", PracticeMode::Timed},
    };
    for (const auto& c : cases) {
        auto& option = child<QRadioButton>(QString::fromLatin1(c.option));
        EXPECT_EQ(option.text(), QString::fromUtf8(c.text));
        option.click();
        EXPECT_EQ(run.selectedMode(), c.mode) << c.option;
    }
}

TEST_F(MainWindowTest, EachKindOptionChoosesItsKind) {
    QSignalSpy chosen(&window, &MainWindow::kindChosen);
    const struct {
        const char* option;
        const char* text;
        QuestionKind kind;
    } cases[] = {
        {"kindRadio_1", "かな", QuestionKind::Kana},
        {"kindRadio_2", "ことば", QuestionKind::Words},
        {"kindRadio_3", "文章", QuestionKind::Sentences},
        {"kindRadio_0", "キー", QuestionKind::Keys},
    };
    for (const auto& c : cases) {
        auto& option = child<QRadioButton>(QString::fromLatin1(c.option));
        EXPECT_EQ(option.text(), QString::fromUtf8(c.text));
        option.click();
        EXPECT_EQ(run.selectedKind(), c.kind) << c.option;
        ASSERT_FALSE(chosen.isEmpty());
        EXPECT_EQ(chosen.takeLast().at(0).value<QuestionKind>(), c.kind) << c.option;
        EXPECT_TRUE(chosen.isEmpty()) << c.option << " was told once";
    }
    window.showKind(QuestionKind::Kana);
    EXPECT_TRUE(child<QRadioButton>("kindRadio_1").isChecked());
    EXPECT_EQ(run.selectedKind(), QuestionKind::Kana);
}

// The word list cannot be used: ことば is off for good, through runs that lock and free the options.
// The キー standing in for it is no choice of the learner's: kindPicked is not told.
TEST_F(MainWindowTest, RefusedWordsLeaveTheWordsOptionOff) {
    QSignalSpy picked(&window, &MainWindow::kindPicked);
    child<QRadioButton>("kindRadio_2").click();
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked.takeFirst().at(0).value<QuestionKind>(), QuestionKind::Words);
    window.refuseWords();
    EXPECT_FALSE(child<QRadioButton>("kindRadio_2").isEnabled());
    EXPECT_TRUE(child<QRadioButton>("kindRadio_0").isChecked());
    EXPECT_EQ(run.selectedKind(), QuestionKind::Keys);
    window.showKind(QuestionKind::Words);
    EXPECT_TRUE(child<QRadioButton>("kindRadio_0").isChecked()) << "a remembered ことば is キー then";
    EXPECT_TRUE(picked.isEmpty()) << "neither the stand-in nor a remembered kind is the learner's choice";

    start(PracticeMode::Timed);
    child<QPushButton>("EndButton").click();
    EXPECT_TRUE(child<QRadioButton>("kindRadio_1").isEnabled());
    EXPECT_FALSE(child<QRadioButton>("kindRadio_2").isEnabled());
}

// Each step of a かな run as the learner sees it, and the key pressed there: the kana asked, the
// romaji typed and still to type, and the key the keyboard picture and the finger row show.
struct KanaStep {
    const char* question;
    const char* typed;
    const char* rest;
    char press;
};

TEST_F(MainWindowTest, AKanaRunShowsEachKanaAndTheGuideMovesOnWithEveryHit) {
    // The walk's first kana in order; し taken as "si", the second spelling, which the guide then follows.
    const KanaStep steps[] = {
        {"あ", "", "a", 'A'},  {"い", "", "i", 'I'},   {"う", "", "u", 'U'},   {"え", "", "e", 'E'},
        {"お", "", "o", 'O'},  {"か", "", "ka", 'K'},  {"か", "k", "a", 'A'},  {"き", "", "ki", 'K'},
        {"き", "k", "i", 'I'}, {"く", "", "ku", 'K'},  {"く", "k", "u", 'U'},  {"け", "", "ke", 'K'},
        {"け", "k", "e", 'E'}, {"こ", "", "ko", 'K'},  {"こ", "k", "o", 'O'},  {"さ", "", "sa", 'S'},
        {"さ", "s", "a", 'A'}, {"し", "", "shi", 'S'}, {"し", "s", "hi", 'I'}, {"す", "", "su", 'S'},
    };
    startKind(QuestionKind::Kana, PracticeMode::Sequential);
    KeyIndex before = 0;
    for (const KanaStep& step : steps) {
        SCOPED_TRACE(std::string(step.question) + " " + step.typed + "|" + step.rest);
        ASSERT_EQ(question().toStdString(), step.question);
        EXPECT_FALSE(child<QLabel>("writtenLabel").isVisible());
        expectFits(child<QLabel>("MondaiLabel"));
        const Romaji shown = romajiShown();
        EXPECT_EQ(shown.typed, step.typed);
        EXPECT_EQ(shown.rest, step.rest);
        const KeyIndex next = keyOfChar(std::string(1, static_cast<char>(std::toupper(step.rest[0]))));
        expectHighlighted(next);
        if (before != 0 && before != next) {
            expectResting(before);
            if (fingerOf(before) != fingerOf(next)) {
                EXPECT_EQ(fingerLabel(fingerOf(before)).palette().color(QPalette::Window),
                          rgb(fingerColors[fingerOf(before)]));
            }
        }
        before = next;
        testing::pressChar(step.press);
    }
    EXPECT_TRUE(sound.played.empty());
    EXPECT_TRUE(run.running());

    // A wrong key plays the miss sound and moves nothing on.
    ASSERT_EQ(question(), "す");
    testing::pressChar('S');
    ASSERT_EQ(romajiShown().rest, "u");
    testing::pressChar('X');
    ASSERT_EQ(sound.played.size(), 1U);
    EXPECT_EQ(sound.played[0].path, "failed.wav");
    EXPECT_EQ(question(), "す");
    EXPECT_EQ(romajiShown().typed, "s");
    EXPECT_EQ(romajiShown().rest, "u");
    expectHighlighted(keyOfChar("U"));
    expectResting(keyOfChar("X"));
}

TEST_F(MainWindowTest, AWordShowsItsWrittenFormAboveItsKana) {
    run.setWords({{"がっこう", "学校"}, {"コーヒー", "コーヒー"}, {"しんかんせん", "新幹線"}});
    startKind(QuestionKind::Words, PracticeMode::Sequential);
    auto& written = child<QLabel>("writtenLabel");
    auto& kana = child<QLabel>("MondaiLabel");

    ASSERT_EQ(question(), "がっこう");
    EXPECT_TRUE(written.isVisible());
    EXPECT_EQ(written.text(), "学校");
    EXPECT_LT(written.font().pixelSize(), kana.font().pixelSize()) << "a smaller face";
    expectFits(written);
    // Above the kana, which the rest of the box holds.
    const int kanaTop = kana.contentsRect().bottom() - QFontMetrics(kana.font()).height();
    EXPECT_LE(written.geometry().bottom(), kanaTop);
    expectFits(kana);

    // っ doubles the next key: the guide shows K twice, and stays on it between the two.
    for (const char* typed : {"", "g", "ga", "gak", "gakk", "gakko"}) {
        const std::string spelling = "gakkou";
        ASSERT_EQ(romajiShown().typed, typed);
        EXPECT_EQ(romajiShown().rest, spelling.substr(std::string_view(typed).size()));
        const char next = static_cast<char>(std::toupper(spelling[std::string_view(typed).size()]));
        expectHighlighted(keyOfChar(std::string(1, next)));
        testing::pressChar(next);
    }

    // A word written as it is spelled has no written form above it.
    ASSERT_EQ(question(), "コーヒー");
    EXPECT_FALSE(written.isVisible());
    EXPECT_EQ(romajiShown().rest, "ko-hi-");
    testing::pressChar('K');
    testing::pressChar('O');
    // The keypad's minus types "-" too, but it is not the drill's key: a miss, and nothing typed.
    testing::pressKey({Qt::Key_Minus, QStringLiteral("-"), 82}, Qt::KeypadModifier);
    ASSERT_EQ(sound.played.size(), 1U);
    EXPECT_EQ(romajiShown().typed, "ko");
    EXPECT_EQ(romajiShown().rest, "-hi-");
    QTest::qWait(static_cast<int>(PracticeRun::settleTime * 1000) + 20);
    for (const char c : std::string("-HI-")) testing::pressChar(c);

    ASSERT_EQ(question(), "しんかんせん");
    EXPECT_EQ(written.text(), "新幹線");
    expectFits(kana);

    // Typed as the guide goes; the run's last key shows too, though no guide follows it.
    std::string pressed;
    for (int press = 0; press < 12 && run.running(); ++press) {
        const std::string rest = romajiShown().rest;
        ASSERT_FALSE(rest.empty());
        pressed += rest[0];
        testing::pressChar(static_cast<char>(std::toupper(rest[0])));
    }
    EXPECT_FALSE(run.running());
    EXPECT_EQ(romajiShown().typed, pressed);
    EXPECT_EQ(romajiShown().rest, "");
    EXPECT_EQ(sound.played.size(), 1U) << "the keypad's minus alone was missed";
}

// One kana fills the box; a longer word gets a smaller face that still fits; a キー question
// afterwards is in the design's face again.
TEST_F(MainWindowTest, AQuestionIsAsLargeAsItsBoxAllowsAndKeysGetTheirFaceBack) {
    const QFont keyFace = child<QLabel>("MondaiLabel").font();
    const QFont typedFace = child<QLabel>("kaitoLabel").font();
    run.setWords({{"ぎゅうにゅう", "ぎゅうにゅう"}});
    startKind(QuestionKind::Words, PracticeMode::Sequential);
    auto& kana = child<QLabel>("MondaiLabel");
    expectFits(kana);
    const int wordSize = kana.font().pixelSize();
    expectFits(child<QLabel>("kaitoLabel"), QStringLiteral("gyuunyuu"));
    child<QPushButton>("EndButton").click();

    startKind(QuestionKind::Kana, PracticeMode::Sequential);
    ASSERT_EQ(question(), "あ");
    expectFits(kana);
    EXPECT_GT(kana.font().pixelSize(), 2 * wordSize);
    EXPECT_GE(kana.font().pixelSize(), kana.contentsRect().height() * 3 / 4);
    child<QPushButton>("EndButton").click();

    startKind(QuestionKind::Keys, PracticeMode::Sequential);
    ASSERT_EQ(question(), "6");
    EXPECT_EQ(kana.font(), keyFace);
    EXPECT_EQ(child<QLabel>("kaitoLabel").font(), typedFace);
    testing::pressChar('Q');
    EXPECT_EQ(child<QLabel>("kaitoLabel").text(), "Q") << "the key typed shows again";
}

// Drawn smaller on a small screen, the boxes still show the question and its romaji as large as
// they allow, in proportion.
TEST_F(MainWindowTest, AWindowDrawnSmallerShowsTheQuestionInProportion) {
    const int designed = QFontInfo(child<QLabel>("kaitoLabel").font()).pixelSize();
    scaleForm(&window, 0.6);
    startKind(QuestionKind::Kana, PracticeMode::Sequential);
    ASSERT_EQ(question(), "あ");
    expectFits(child<QLabel>("MondaiLabel"));
    EXPECT_GE(QFontInfo(child<QLabel>("MondaiLabel").font()).pixelSize(),
              child<QLabel>("MondaiLabel").contentsRect().height() * 3 / 4);
    const QLabel& typed = child<QLabel>("kaitoLabel");
    expectFits(typed, QStringLiteral("a"));
    EXPECT_GE(QFontInfo(typed.font()).pixelSize(), designed / 2) << "one letter keeps the design's face";
}

TEST_F(MainWindowTest, EndDuringARunAbortsItAndEndsNothing) {
    QSignalSpy end(&window, &MainWindow::endRequested);
    start(PracticeMode::Timed, QStringLiteral("7"));
    ASSERT_EQ(endCaption(), "中　断");

    child<QPushButton>("EndButton").click();

    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{startMessage, " 1回目の練習が中断されました。"}));
    EXPECT_FALSE(run.running());
    EXPECT_FALSE(child<QTimer>("clockTimer").isActive());
    EXPECT_EQ(endCaption(), "終　了");
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(end.count(), 0);
}

TEST_F(MainWindowTest, EndWhenIdleAsksTheProgramToSaveAndEnd) {
    QSignalSpy end(&window, &MainWindow::endRequested);
    child<QLineEdit>("MondaisuTextBox").setText(QStringLiteral("12"));

    child<QPushButton>("EndButton").click();

    EXPECT_EQ(end.count(), 1);
    EXPECT_TRUE(boxes.seen.empty());
    EXPECT_EQ(window.countText(), "12");
}

TEST_F(MainWindowTest, CommandsAskForTheStatisticsAndTheRanking) {
    QSignalSpy statistics(&window, &MainWindow::statisticsRequested);
    QSignalSpy rankingShown(&window, &MainWindow::rankingRequested);
    child<QPushButton>("showSeisekiButton").click();
    child<QPushButton>("showRankingButton").click();
    EXPECT_EQ(statistics.count(), 1);
    EXPECT_EQ(rankingShown.count(), 1);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(MainWindowTest, AnswerBoxTellsInputMethodsItTakesNoText) {
    auto& inBox = child<AnswerBox>("InBox");
    EXPECT_FALSE(inBox.inputMethodQuery(Qt::ImEnabled).toBool());
    EXPECT_FALSE(inBox.testAttribute(Qt::WA_InputMethodEnabled));
}

// An X server repeats a held key as release and press pairs sharing one timestamp; Qt does not
// always flag them as repeats.
TEST_F(MainWindowTest, AnswerBoxReportsAHeldKeyOnce) {
    auto& inBox = child<AnswerBox>("InBox");
    QSignalSpy keyDowns(&inBox, &AnswerBox::keyDown);
    const auto send = [&inBox](QEvent::Type type, quint64 time, bool flaggedRepeat = false) {
        QKeyEvent event(type, Qt::Key_6, Qt::NoModifier, 15, 0, 0, QStringLiteral("6"), flaggedRepeat);
        event.setTimestamp(time);
        QCoreApplication::sendEvent(&inBox, &event);
    };
    send(QEvent::KeyPress, 1000);
    send(QEvent::KeyRelease, 1660);  // the repeats begin: unflagged, then flagged
    send(QEvent::KeyPress, 1660);
    send(QEvent::KeyRelease, 1700, true);
    send(QEvent::KeyPress, 1700, true);
    send(QEvent::KeyRelease, 1720);  // let go
    EXPECT_EQ(keyDowns.count(), 1);

    send(QEvent::KeyPress, 1900);  // pressed again
    ASSERT_EQ(keyDowns.count(), 2);
    EXPECT_EQ(keyDowns.at(1).at(0).value<Keystroke>().key, keyOfChar("6"));
}


// 今日は雨。 as the sentence file gives it, and the guide at its first key.
Sentence rainyDay() { return {{{"今日", "きょう"}, {"は", "は"}, {"雨", "あめ"}, {"。", "。"}}}; }

SentenceGuide guideAt(const std::string& typed, const std::string& rest, int readingDone, int partsDone) {
    const KeyIndex next = rest.empty() ? 0 : keyOfChar(std::string(1, static_cast<char>(std::toupper(rest[0]))));
    const KeyIndex shown = typed.empty() ? 0 : keyOfChar(std::string(1, static_cast<char>(std::toupper(typed.back()))));
    return {{typed, rest, next, shown}, readingDone, partsDone};
}

// The pixels of a label drawn in the typed colour (blue, or nearly, where the glyphs' edges blend).
int typedPixels(QWidget& label) {
    const QImage image = label.grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.blue() > 200 && c.red() < 80 && c.green() < 80) ++count;
        }
    }
    return count;
}

class SentenceStripTest : public MainWindowTest {
protected:
    StripLine& line(const char* name) { return child<StripLine>(QString::fromLatin1(name)); }
    StripLine& writtenLine() { return line("sentenceWrittenLabel"); }
    StripLine& readingLine() { return line("sentenceReadingLabel"); }
    StripLine& romajiLine() { return line("sentenceRomajiLabel"); }
    QWidget& strip() { return child<QWidget>("sentenceStrip"); }
    void chooseSentences() { child<QRadioButton>("kindRadio_3").click(); }

    // Every line shown draws inside its label, and every label stands inside the strip's room.
    void expectNothingCut() {
        const QRect room = child<QWidget>("sentencePanel").rect();
        for (StripLine* label : {&writtenLine(), &readingLine(), &romajiLine()}) {
            if (label->isHidden()) continue;
            const std::string name = label->objectName().toStdString();
            EXPECT_TRUE(room.contains(label->geometry())) << name;
            EXPECT_TRUE(label->rect().contains(label->inkRect())) << name;
        }
    }
};

// The strip stands below the finger row, across the window, only while 文章 is chosen; the window
// grows by it, still fits a 1024 × 600 screen under a panel (32) and a title bar (30), and the
// answer box stays out of sight below it.
TEST_F(SentenceStripTest, TheStripStandsBelowTheFingersOnlyWhileSentencesAreChosen) {
    const struct {
        const char* option;
        bool stripShown;
    } cases[] = {
        {"kindRadio_3", true}, {"kindRadio_1", false}, {"kindRadio_3", true},
        {"kindRadio_2", false}, {"kindRadio_3", true}, {"kindRadio_0", false},
    };
    EXPECT_FALSE(strip().isVisible());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        child<QRadioButton>(QString::fromLatin1(c.option)).click();
        EXPECT_EQ(strip().isVisible(), c.stripShown);
        EXPECT_EQ(window.minimumSize(), window.maximumSize());
        EXPECT_EQ(window.width(), 690);
        if (c.stripShown) {
            EXPECT_EQ(strip().geometry(), QRect(0, 370, 690, window.height() - 370));
            EXPECT_GT(strip().y(), child<QWidget>("Frame6").geometry().bottom());
            EXPECT_LE(window.frameGeometry().width(), 1024);
            EXPECT_LE(window.frameGeometry().height(), 600 - 32 - 30);
            EXPECT_LE(window.height(), 600 - 32 - 30 - 30) << "room for a title bar the platform does not report";
        } else {
            EXPECT_EQ(window.size(), QSize(690, 370));
            EXPECT_EQ(child<QWidget>("InBox").y(), 416);
        }
        EXPECT_GE(child<QWidget>("InBox").y(), window.height());
    }
}

// A screen reader reads each line as a label's text, the line as it reads, never markup.
TEST_F(SentenceStripTest, TheThreeLinesAreLabelsWithThePlainLine) {
    chooseSentences();
    window.sentenceAsked(rainyDay(), guideAt("", "kyouhaame.", 0, 0));
    const struct {
        const char* label;
        const char* text;
    } lines[] = {
        {"sentenceWrittenLabel", "今日は雨。"},
        {"sentenceReadingLabel", "きょうはあめ。"},
        {"sentenceRomajiLabel", "kyouhaame."},
    };
    for (const auto& l : lines) {
        StripLine& label = line(l.label);
        EXPECT_TRUE(label.isVisible()) << l.label;
        EXPECT_EQ(label.textFormat(), Qt::PlainText) << l.label;
        EXPECT_EQ(label.text(), QString::fromUtf8(l.text)) << l.label;
        QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(&label);
        ASSERT_NE(heard, nullptr) << l.label;
        EXPECT_EQ(heard->role(), QAccessible::StaticText) << l.label;
        EXPECT_EQ(heard->text(QAccessible::Name), QString::fromUtf8(l.text)) << l.label;
    }
    // Markup in a sentence is text like any other.
    window.sentenceAsked({{{"<b>雨</b>", "あめ"}}}, guideAt("", "ame", 0, 0));
    EXPECT_EQ(writtenLine().text(), "<b>雨</b>");
    expectNothingCut();
}

// Each step of 今日は雨。 as the learner types it: what each line marks as typed, the romaji line,
// the part the question box shows with its written form above it, and the key shown next.
TEST_F(SentenceStripTest, EachLineMarksWhatHasBeenTypedAsTheGuideMoves) {
    const struct {
        const char* typed;
        const char* rest;
        int readingDone;
        int partsDone;
        int writtenMarked;
        const char* part;
        const char* partWritten;
    } steps[] = {
        {"", "kyouhaame.", 0, 0, 0, "きょう", "今日"},
        {"ky", "ouhaame.", 0, 0, 0, "きょう", "今日"},
        {"kyo", "uhaame.", 2, 0, 0, "きょう", "今日"},
        {"kyou", "haame.", 3, 1, 2, "は", ""},
        {"kyouha", "ame.", 4, 2, 3, "あめ", "雨"},
        {"kyouhaame", ".", 6, 3, 4, "。", ""},
    };
    chooseSentences();
    int typedBefore = -1;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.typed);
        const SentenceGuide guide = guideAt(step.typed, step.rest, step.readingDone, step.partsDone);
        if (typedBefore < 0) {
            window.sentenceAsked(rainyDay(), guide);
        } else {
            window.sentenceGuideMoved(guide);
        }
        EXPECT_EQ(writtenLine().marked(), step.writtenMarked);
        EXPECT_EQ(readingLine().marked(), step.readingDone);
        EXPECT_EQ(romajiLine().marked(), static_cast<int>(std::string_view(step.typed).size()));
        EXPECT_EQ(romajiLine().text().toStdString(), std::string(step.typed) + step.rest);
        EXPECT_EQ(question().toStdString(), step.part);
        auto& partWritten = child<QLabel>("writtenLabel");
        EXPECT_EQ(partWritten.isVisible(), *step.partWritten != '\0');
        if (partWritten.isVisible()) {
            EXPECT_EQ(partWritten.text().toStdString(), step.partWritten);
        }
        expectHighlighted(guide.romaji.next);
        if (guide.romaji.shown != 0 && guide.romaji.shown != guide.romaji.next) {
            expectResting(guide.romaji.shown);
        }
        // What is marked is drawn marked: the typed colour spreads over each line as it fills in.
        const int typedNow = typedPixels(writtenLine()) + typedPixels(readingLine()) + typedPixels(romajiLine());
        EXPECT_GT(typedNow, typedBefore);
        typedBefore = typedNow;
        expectNothingCut();
    }
}

// A part no key types (「) is shown and passed over: the question box shows the next part. The
// typed box, which showed a word's romaji before, shows each key as typed.
TEST_F(SentenceStripTest, APartNoKeyTypesIsPassedOverInTheQuestionBox) {
    window.textQuestionAsked({"あめ", "雨"}, {"", "ame", keyOfChar("A"), 0});
    chooseSentences();
    window.sentenceAsked({{{"「", ""}, {"雨", "あめ"}, {"」", ""}}}, guideAt("", "ame", 0, 0));
    EXPECT_EQ(question(), "あめ");
    auto& typed = child<QLabel>("kaitoLabel");
    EXPECT_EQ(typed.text(), "");
    window.keyTyped("A");
    EXPECT_EQ(typed.textFormat(), Qt::PlainText);
    EXPECT_EQ(typed.text(), "A");
    EXPECT_EQ(writtenLine().text(), "「雨」");
    EXPECT_EQ(readingLine().text(), "あめ");
    window.sentenceGuideMoved(guideAt("am", "e", 1, 1));
    EXPECT_EQ(question(), "あめ") << "nothing after it is typed";
    EXPECT_EQ(writtenLine().marked(), 1);
}

// A long sentence wraps, its parts whole under their readings and its romaji letter by letter,
// in faces still read at a glance, with nothing cut whichever lines show; a longer spelling taken
// on the way still fits.
TEST_F(SentenceStripTest, ALongSentenceWrapsAndNothingIsCut) {
    Sentence longOne;
    std::string romaji;
    for (int i = 0; i < 6; ++i) {
        longOne.parts.push_back({"東京", "とうきょう"});
        longOne.parts.push_back({"の", "の"});
        longOne.parts.push_back({"新幹線", "しんかんせん"});
        longOne.parts.push_back({"は", "は"});
        longOne.parts.push_back({"速", "はや"});
        longOne.parts.push_back({"い、", "い、"});
        romaji += "toukyounosinkansenhahayai,";
    }
    const struct {
        bool reading;
        bool romaji;
    } shown[] = {{true, true}, {false, true}, {true, false}, {false, false}};
    chooseSentences();
    window.sentenceAsked(longOne, guideAt("", romaji, 0, 0));
    for (const auto& s : shown) {
        SCOPED_TRACE(std::to_string(s.reading) + std::to_string(s.romaji));
        window.showStripOptions({s.reading, s.romaji, false, 1});
        EXPECT_EQ(readingLine().isVisible(), s.reading);
        EXPECT_EQ(romajiLine().isVisible(), s.romaji);
        EXPECT_GE(writtenLine().font().pixelSize(), 10);
        EXPECT_GT(writtenLine().inkRect().height(), QFontMetrics(writtenLine().font()).height()) << "wrapped";
        expectNothingCut();
    }
    window.showStripOptions({});
    const int rowsBefore = romajiLine().height();
    std::string longer;  // every し as "shi", and each ん as "nn"
    for (int i = 0; i < 6; ++i) longer += "toukyounoshinnkannsennhahayai,";
    window.sentenceGuideMoved(guideAt("t", longer.substr(1), 0, 0));
    EXPECT_EQ(romajiLine().text().toStdString(), longer);
    EXPECT_GE(romajiLine().height(), rowsBefore);
    expectNothingCut();
}

// Drawn smaller on a small screen, the strip lays the sentence out anew in its smaller room.
TEST_F(SentenceStripTest, AStripDrawnSmallerCutsNothing) {
    chooseSentences();
    window.sentenceAsked(rainyDay(), guideAt("", "kyouhaame.", 0, 0));
    const int designed = writtenLine().font().pixelSize();
    scaleForm(&window, 0.6);
    QCoreApplication::processEvents();
    EXPECT_LT(writtenLine().font().pixelSize(), designed);
    expectNothingCut();
    window.sentenceGuideMoved(guideAt("kyou", "haame.", 3, 1));
    expectNothingCut();
}

// よみを表示 and ローマ字を表示 hide and show their lines, and each click is told to be remembered;
// options remembered from the last start are shown without being told again.
TEST_F(SentenceStripTest, TheReadingAndRomajiOptionsHideTheirLinesAndAreTold) {
    QSignalSpy picked(&window, &MainWindow::stripOptionsPicked);
    chooseSentences();
    window.sentenceAsked(rainyDay(), guideAt("", "kyouhaame.", 0, 0));
    EXPECT_EQ(window.stripOptions(), StripOptions{});
    EXPECT_EQ(child<QCheckBox>("readingCheck").text(), "よみを表示");
    EXPECT_EQ(child<QCheckBox>("romajiCheck").text(), "ローマ字を表示");
    const int writtenSize = writtenLine().font().pixelSize();

    const struct {
        const char* option;
        bool readingShown;
        bool romajiShown;
    } clicks[] = {
        {"readingCheck", false, true},
        {"romajiCheck", false, false},
        {"readingCheck", true, false},
        {"romajiCheck", true, true},
    };
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.option);
        child<QCheckBox>(QString::fromLatin1(click.option)).click();
        EXPECT_EQ(readingLine().isVisible(), click.readingShown);
        EXPECT_EQ(romajiLine().isVisible(), click.romajiShown);
        EXPECT_TRUE(writtenLine().isVisible());
        EXPECT_GE(writtenLine().font().pixelSize(), writtenSize) << "the written line keeps at least its face";
        ASSERT_EQ(picked.size(), 1);
        const auto told = picked.takeFirst().at(0).value<StripOptions>();
        EXPECT_EQ(told.readingShown, click.readingShown);
        EXPECT_EQ(told.romajiShown, click.romajiShown);
        expectNothingCut();
    }

    window.showStripOptions({false, false, true, 5});
    EXPECT_FALSE(readingLine().isVisible());
    EXPECT_FALSE(romajiLine().isVisible());
    EXPECT_TRUE(child<QCheckBox>("examCheck").isChecked());
    EXPECT_EQ(child<QComboBox>("examMinutesBox").currentText(), "5分");
    EXPECT_TRUE(picked.isEmpty());
}

// 検定 with 文章: the modes and the count do not apply and stand still, and the run is told the
// test's minutes; another kind, or 検定 off, and it is told 0 again.
TEST_F(SentenceStripTest, AnExamTurnsOffTheModesAndTheCountAndIsToldItsMinutes) {
    QSignalSpy exam(&window, &MainWindow::examChosen);
    QSignalSpy picked(&window, &MainWindow::stripOptionsPicked);
    auto& examCheck = child<QCheckBox>("examCheck");
    auto& minutesBox = child<QComboBox>("examMinutesBox");
    EXPECT_EQ(examCheck.text(), "検定");
    ASSERT_EQ(minutesBox.count(), 4);
    for (int i = 0; i < minutesBox.count(); ++i) {
        EXPECT_EQ(minutesBox.itemText(i).toStdString(), std::to_string(examMinutes[static_cast<std::size_t>(i)]) + "分");
    }
    const auto modesAndCountEnabled = [this](bool enabled) {
        for (const char* mode : {"modeRadio_0", "modeRadio_1", "modeRadio_2"}) {
            EXPECT_EQ(child<QRadioButton>(QString::fromLatin1(mode)).isEnabled(), enabled) << mode;
        }
        EXPECT_EQ(child<QLineEdit>("MondaisuTextBox").isEnabled(), enabled);
    };
    const auto told = [&exam] {
        std::vector<int> minutes;
        for (const QList<QVariant>& call : exam) minutes.push_back(call.at(0).toInt());
        exam.clear();
        return minutes;
    };

    chooseSentences();
    EXPECT_FALSE(minutesBox.isEnabled()) << "no time without 検定";
    examCheck.click();
    modesAndCountEnabled(false);
    EXPECT_TRUE(minutesBox.isEnabled());
    EXPECT_EQ(told(), std::vector<int>{1});
    // A time chosen with the keyboard, as a learner would.
    minutesBox.setFocus();
    QTest::keyClick(&minutesBox, Qt::Key_Down);
    EXPECT_EQ(minutesBox.currentText(), "3分");
    EXPECT_EQ(told(), std::vector<int>{3});
    ASSERT_FALSE(picked.isEmpty());
    EXPECT_EQ(picked.last().at(0).value<StripOptions>(), (StripOptions{true, true, true, 3}));

    child<QRadioButton>("kindRadio_1").click();
    modesAndCountEnabled(true);
    EXPECT_EQ(told(), std::vector<int>{0}) << "a 検定 is a 文章 run";
    chooseSentences();
    modesAndCountEnabled(false);
    EXPECT_EQ(told(), std::vector<int>{3});
    examCheck.click();
    modesAndCountEnabled(true);
    EXPECT_EQ(told(), std::vector<int>{0});
    EXPECT_FALSE(minutesBox.isEnabled());
}

// Below the lines, which sentences 文章 asks and the button that loads the learner's text: each
// inside the frame, over nothing else in it; a click on a choice is told to be remembered, the
// button asks for the loading, and all stand still during a run.
TEST_F(SentenceStripTest, TheSentencesChoiceAndTheLoadingAreToldAndStandStillDuringARun) {
    QSignalSpy picked(&window, &MainWindow::stripOptionsPicked);
    QSignalSpy loading(&window, &MainWindow::loadSentencesRequested);
    chooseSentences();
    auto& bundled = child<QRadioButton>("bundledSentencesRadio");
    auto& own = child<QRadioButton>("ownSentencesRadio");
    auto& load = child<QPushButton>("loadSentencesButton");
    EXPECT_EQ(bundled.text(), "同梱の文章");
    EXPECT_EQ(own.text(), "自分の文章");
    EXPECT_EQ(load.text(), "文章を読み込む…");
    EXPECT_TRUE(bundled.isChecked()) << "the bundled sentences at first";

    auto& frame = child<QWidget>("Frame8");
    const QList<QWidget*> inFrame = frame.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* one : inFrame) {
        EXPECT_TRUE(frame.rect().contains(one->geometry())) << one->objectName().toStdString();
        for (QWidget* other : inFrame) {
            if (one != other && one->isVisibleTo(&frame) && other->isVisibleTo(&frame)) {
                EXPECT_FALSE(one->geometry().intersects(other->geometry()))
                    << one->objectName().toStdString() << " over " << other->objectName().toStdString();
            }
        }
    }
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{&bundled, &own, &load}) {
        EXPECT_LE(button->sizeHint().width(), button->width()) << button->text().toStdString() << " cut";
    }

    const struct {
        QRadioButton* option;
        SentenceSource told;
    } clicks[] = {{&own, SentenceSource::Own}, {&bundled, SentenceSource::Bundled}, {&own, SentenceSource::Own}};
    for (const auto& click : clicks) {
        click.option->click();
        ASSERT_EQ(picked.size(), 1);
        EXPECT_EQ(picked.takeFirst().at(0).value<StripOptions>().sentences, click.told);
        EXPECT_EQ(window.stripOptions().sentences, click.told);
    }
    load.click();
    EXPECT_EQ(loading.size(), 1);

    window.runStarted(PracticeMode::Sequential);
    for (QWidget* choice : std::initializer_list<QWidget*>{&bundled, &own, &load, &child<QWidget>("examCheck")}) {
        EXPECT_FALSE(choice->isEnabled()) << choice->objectName().toStdString();
    }
    window.runEnded();
    for (QWidget* choice : std::initializer_list<QWidget*>{&bundled, &own, &load, &child<QWidget>("examCheck")}) {
        EXPECT_TRUE(choice->isEnabled()) << choice->objectName().toStdString();
    }

    // Remembered from the last start: shown, not told.
    window.showStripOptions({});
    EXPECT_TRUE(bundled.isChecked());
    window.showStripOptions({true, true, false, 1, SentenceSource::Own});
    EXPECT_TRUE(own.isChecked());
    EXPECT_TRUE(picked.isEmpty());
}

}  // namespace
}  // namespace yubimaru

int main(int argc, char** argv) { return yubimaru::testing::runWindowTests(argc, argv); }
