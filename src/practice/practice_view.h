#pragma once
// What the run engine asks of the screen, the clocks and the speaker. The main window
// implements it; tests implement it with a recorder.

#include <string>

#include "practice/keyboard_model.h"

namespace yubimaru {

class PracticeView {
public:
    virtual ~PracticeView() = default;

    virtual void showQuestion(const std::string& text) = 0;
    // Sets the typed-character display and repaints it at once.
    virtual void showTyped(const std::string& text) = 0;
    virtual void paintKey(KeyIndex k, Color fore, Color back) = 0;
    // Repaints the key label of k at once.
    virtual void repaintKey(KeyIndex k) = 0;
    virtual void paintFinger(FingerIndex f, Color fore, Color back) = 0;
    virtual void showTotalTime(const std::string& text) = 0;
    virtual void showQuestionTime(const std::string& text) = 0;
    virtual void setStartEnabled(bool enabled) = 0;
    virtual void setEndEnabled(bool enabled) = 0;
    virtual void setEndCaption(const std::string& text) = 0;
    virtual void focusAnswerBox() = 0;
    virtual void clearAnswerBox() = 0;
    // Switches both tick sources (100 ms and 10 ms) on or off together.
    virtual void setTicking(bool on) = 0;
    // A modal message box titled "ゆびまる"; returns when it is dismissed.
    virtual void message(const std::string& text) = 0;
    // Plays a WAV file of the working folder; with wait, returns when it has finished.
    virtual void playSound(const std::string& file, bool wait) = 0;
    // Hands a finished timed run over to the statistics and ranking windows.
    virtual void showResults() = 0;
};

}  // namespace yubimaru
