#pragma once
// Form1, "ゆびまる": the question, the typed character, the two clocks, the keyboard picture
// and the finger row, the options (the kind of question, the mode, what is shown) and the
// commands. It shows the drill (it is the run
// engine's view) and reports the user's commands as signals; the program owns the run and
// the records. Its End command, when no run is in progress, is the only way out of the
// program, which saves the records first. While 文章 is chosen the window grows by the sentence
// strip at its foot (sentence_strip.h), which also holds the 文章 options, the 検定 choice and the
// choice of the sentences asked.

#include <QWidget>
#include <array>
#include <cstdint>
#include <string>

#include "practice/keyboard_model.h"
#include "practice/keystroke.h"
#include "practice/per_key.h"
#include "practice/practice_view.h"
#include "practice/question_kind.h"
#include "ui/later_messages.h"
#include "ui/question_area.h"
#include "ui/strip_options.h"

class QCloseEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QCheckBox;
class QTimer;

namespace yubimaru {

class AnswerBox;
class SentenceStrip;

class MainWindow : public QWidget, public PracticeView {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The window's load: timed mode, both display options on, every label in its resting
    // colours. The stored count comes after it, through showCount.
    void startUp();

    // The question-count box: shows a stored count, and gives its text as it stands but with
    // full-width digits as ASCII ones (withAsciiDigits), so "Key.conf" keeps ASCII digits.
    void showCount(std::int16_t count);
    std::string countText() const;

    // Chooses a kind of question as its option would (a kind remembered from the last start).
    void showKind(QuestionKind kind);
    // The word list cannot be used: "ことば" can no longer be chosen, and キー is chosen if it was
    // (kindChosen, not kindPicked: the learner did not choose it).
    void refuseWords();
    // The same for the sentence list and "文章".
    void refuseSentences();

    // The sentence strip's options, as remembered from the last start; stripOptionsPicked is not told.
    void showStripOptions(const StripOptions& options);
    StripOptions stripOptions() const;

    // The history is being opened and it takes a while: a line says so, above the typed
    // character, while `shown`.
    void showHistoryUpdating(bool shown);

    // A message from inside a call of the engine's log: it shows once that call has returned,
    // and before the engine's next message (LaterMessages).
    void messageLater(const std::string& text) { laterMessages_.post(text); }

    // PracticeView
    void message(const std::string& text) override;
    void runStarted(PracticeMode mode) override;
    void questionAsked(KeyIndex asked, KeyIndex previous) override;
    void textQuestionAsked(const Word& question, const RomajiGuide& guide) override;
    void guideMoved(const RomajiGuide& guide) override;
    void sentenceAsked(const Sentence& sentence, const SentenceGuide& guide) override;
    void sentenceGuideMoved(const SentenceGuide& guide) override;
    void keyTyped(const std::string& text) override;
    void showRunClock(const std::string& text) override;
    void showQuestionClock(const std::string& text) override;
    void runEnded() override;
    void showResults() override;
    void showExamResult(const ExamResult& result) override;

signals:
    // "練習開始" was clicked, with the question-count box's text (countText).
    void startRequested(const std::string& countText);
    // A key went down in the answer box (once for a held key; keys that type nothing are
    // not reported).
    void keyPressed(const yubimaru::Keystroke& key);
    // "中　断" (End during a run) was clicked.
    void abortRequested();
    // A mode option was chosen (also at start-up, for the timed mode).
    void modeChosen(yubimaru::PracticeMode mode);
    // A kind of question was chosen (also at start-up, for キー, and by showKind, refuseWords and refuseSentences).
    void kindChosen(yubimaru::QuestionKind kind);
    // The learner chose a kind of question (a click, an arrow key): never showKind nor a refusal.
    void kindPicked(yubimaru::QuestionKind kind);
    // The minutes of the 検定 the next run is to be, 0 for none: told whenever that changes, by the
    // 検定 choice, its time, or the kind (a 検定 is a 文章 run).
    void examChosen(int minutes);
    // The learner changed an option of the sentence strip.
    void stripOptionsPicked(const yubimaru::StripOptions& options);
    // "文章を読み込む…" in the sentence strip was clicked: the learner's text is to be loaded.
    void loadSentencesRequested();
    // Time to bring the clocks on screen up to date; due while a timed run is in progress.
    void clocksDue();
    // "成績一覧" was clicked; the window stays shown.
    void statisticsRequested();
    // "ランキング" was clicked; the window stays shown.
    void rankingRequested();
    // The engine asked for a finished run's results and the window has hidden itself: the
    // statistics window is to show them.
    void resultsReady();
    // The engine asked for a 検定's result: the result window is to show it. This window stays.
    void examResultReady(const yubimaru::ExamResult& result);
    // End with no run in progress: the program is to save and end.
    void endRequested();

protected:
    // The window has no close button, and a close request from the window system is
    // refused: the End command is the only way out, so the ranking is always saved.
    void closeEvent(QCloseEvent* event) override;

private:
    void buildClockFrame();
    void buildKindFrame();
    void buildModeFrame();
    void buildOptionFrame();
    void buildCommandFrame();
    void buildKeyboardFrame();
    void buildFingerFrame();
    void buildAnswerBox();
    void buildClockTimer();
    void connectEvents();

    void modeOptionToggled();
    void endClicked();
    void showKeyLabels(bool shown);
    void showFingerLabels(bool shown);
    void setChoicesEnabled(bool enabled);
    void showStrip(bool shown);
    void examChoiceChanged();
    bool examApplies() const;
    void highlightKey(KeyIndex asked, KeyIndex previous);
    void paintKey(KeyIndex k, Color fore, Color back);
    void paintFinger(FingerIndex f, Color fore, Color back);

    bool runInProgress_ = false;
    bool wordsRefused_ = false;      // the word list could not be used: ことば stays off
    bool sentencesRefused_ = false;  // the sentence list could not be used: 文章 stays off
    LaterMessages laterMessages_{*this};
    QuestionArea questionArea_;
    KeyIndex pressedKey_ = 0;  // the drill key of the press being handled, 0 for another key
    KeyIndex guideNext_ = 0;   // the key the romaji guide shows next
    Sentence sentence_;        // the 文章 question asked
    int partShown_ = -1;       // the part of it the question box shows
    int examMinutesTold_ = 0;  // as examChosen last told it

    QLabel* runClockLabel_ = nullptr;                                // timelabel
    QLabel* questionClockLabel_ = nullptr;                           // timeLabel2
    std::array<QRadioButton*, questionKinds.size()> kindOptions_{};  // kindRadio_i: the kind of row i
    std::array<QRadioButton*, practiceModes.size()> modeOptions_{};  // modeRadio_i: the mode of row i; none for 検定
    QCheckBox* keyboardOption_ = nullptr;                            // keyboardCheck
    QCheckBox* fingerOption_ = nullptr;                              // fingerCheck
    QLineEdit* countBox_ = nullptr;                                  // MondaisuTextBox
    QPushButton* startButton_ = nullptr;
    QPushButton* statisticsButton_ = nullptr;  // showSeisekiButton
    QPushButton* rankingButton_ = nullptr;     // showRankingButton
    QPushButton* endButton_ = nullptr;
    PerKey<QLabel*> keyLabels_;                        // Label1(KeyIndex - 1)
    std::array<QLabel*, fingerCount> fingerLabels_{};  // fingerLabel(0..7)
    AnswerBox* answerBox_ = nullptr;                   // InBox
    QTimer* clockTimer_ = nullptr;                     // brings the clocks on screen up to date
    QLabel* historyUpdatingLabel_ = nullptr;
    SentenceStrip* strip_ = nullptr;  // sentenceStrip
};

}  // namespace yubimaru
