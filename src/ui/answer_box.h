#pragma once
// The hidden text box that holds the keyboard focus during a run and hands every key
// press on as the drill's Keystroke.

#include <QLineEdit>
#include <optional>

#include "practice/keystroke.h"

namespace yubimaru {

class AnswerBox : public QLineEdit {
    Q_OBJECT

public:
    explicit AnswerBox(QWidget* parent = nullptr);

    // Answers "no input method" so that a Japanese input method, which takes the key presses
    // of any focused text box that accepts one (whatever the widget attribute says), leaves
    // every press to arrive here as a plain key press.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    // A key went down. A held key is reported once (its auto-repeats are not new presses),
    // and keys that type nothing (Shift, kana keys, Delete, F1 …) are not reported.
    void keyDown(const yubimaru::Keystroke& key);

protected:
    // Tab and Shift+Tab are keys of the drill here: they must not move the focus away, or
    // the run would stop hearing the keyboard.
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    // The last key let go: an X server's auto-repeat is a release and a press at one time.
    struct Release {
        int key;
        quint32 scanCode;
        quint64 time;
    };

    bool isAutoRepeat(const QKeyEvent& press) const;

    std::optional<Release> lastRelease_;
};

}  // namespace yubimaru
