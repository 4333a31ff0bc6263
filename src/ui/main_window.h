#pragma once
// Form1, "ゆびまる": the question, the typed character, the two clocks, the keyboard picture
// and the finger row, the options and the commands. It owns the run engine and is the
// engine's view; its End command is the only way out of the program.

#include <QWidget>
#include <array>
#include <optional>
#include <string>

#include "practice/sound_player.h"
#include "practice/key_stats.h"
#include "practice/keyboard_model.h"
#include "practice/practice_run.h"
#include "practice/practice_view.h"
#include "practice/random_source.h"
#include "records/ranking.h"
#include "records/settings_file.h"

class QCheckBox;
class QCloseEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace yubimaru {

class AnswerBox;

class MainWindow : public QWidget, public PracticeView {
    Q_OBJECT

public:
    MainWindow(KeyStats& stats, RandomSource& random, Ranking& ranking, SoundPlayer& sound,
               SettingsFile& settings, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The window's load: timed mode, both display options on, every label in its resting
    // colours, then the ranking and the question count from the settings file. Returns the
    // problem, in words for the user, when the file cannot be read.
    std::optional<std::string> startUp();

    // Writes the ranking and the count box's text to the settings file, as the End command
    // does. Returns the problem, in words for the user, when the file cannot be written.
    std::optional<std::string> saveSettings();

    PracticeRun& run() { return run_; }

    // PracticeView
    void showQuestion(const std::string& text) override;
    void showTyped(const std::string& text) override;
    void paintKey(KeyIndex k, Color fore, Color back) override;
    void repaintKey(KeyIndex k) override;
    void paintFinger(FingerIndex f, Color fore, Color back) override;
    void showTotalTime(const std::string& text) override;
    void showQuestionTime(const std::string& text) override;
    void setStartEnabled(bool enabled) override;
    void setEndEnabled(bool enabled) override;
    void setEndCaption(const std::string& text) override;
    void focusAnswerBox() override;
    void clearAnswerBox() override;
    void setTicking(bool on) override;
    void message(const std::string& text) override;
    void playSound(const std::string& file, bool wait) override;
    void showResults() override;

signals:
    // "成績一覧" was clicked; the window stays shown.
    void statisticsRequested();
    // "ランキング" was clicked; the window stays shown.
    void rankingRequested();
    // A timed run has finished and the window has hidden itself: the results are to show.
    void resultsReady();

protected:
    // The window has no close button, and a close request from the window system is
    // refused: the End command is the only way out, so the ranking is always saved.
    void closeEvent(QCloseEvent* event) override;

private:
    void buildQuestionArea();
    void buildClockFrame();
    void buildModeFrame();
    void buildOptionFrame();
    void buildCommandFrame();
    void buildKeyboardFrame();
    void buildFingerFrame();
    void buildAnswerBox();
    void connectEvents();

    void modeChanged();
    void endClicked();
    void showKeyLabels(bool shown);
    void showFingerLabels(bool shown);

    Ranking& ranking_;
    SoundPlayer& sound_;
    SettingsFile& settings_;
    PracticeRun run_;

    QLabel* mondaiLabel_ = nullptr;
    QLabel* kaitoLabel_ = nullptr;
    QLabel* timeLabel_ = nullptr;   // timelabel, the run clock
    QLabel* timeLabel2_ = nullptr;  // the question clock
    std::array<QRadioButton*, 2> modeRadios_{};
    QCheckBox* keyboardCheck_ = nullptr;
    QCheckBox* fingerCheck_ = nullptr;
    QLineEdit* mondaisuTextBox_ = nullptr;
    QPushButton* startButton_ = nullptr;
    QPushButton* showSeisekiButton_ = nullptr;
    QPushButton* showRankingButton_ = nullptr;
    QPushButton* endButton_ = nullptr;
    std::array<QLabel*, keyCount> keyLabels_{};        // Label1(0..38), slot = KeyIndex - 1
    std::array<QLabel*, fingerCount> fingerLabels_{};  // fingerLabel(0..7)
    AnswerBox* inBox_ = nullptr;
    QTimer* timer1_ = nullptr;  // 100 ms, the run clock
    QTimer* timer2_ = nullptr;  // 10 ms, the question clock
};

}  // namespace yubimaru
