#pragma once
// The hidden text box that holds the keyboard focus during a run and hands every key
// press on as the drill's Keystroke.

#include <optional>

#include "platform/keymap_watcher.h"
#include "practice/keystroke.h"
#include "ui/no_input_method_box.h"

namespace yubimaru {

class AnswerBox : public NoInputMethodBox {
    Q_OBJECT

public:
    explicit AnswerBox(QWidget* parent = nullptr);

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
    // The keyboard's keymap is first read when a run gives the box the focus, so that the
    // run's first key is not the one kept waiting for it.
    void focusInEvent(QFocusEvent* event) override;

private:
    // The last key let go: an X server's auto-repeat is a release and a press at one time.
    struct Release {
        int key;
        quint32 scanCode;
        quint64 time;
    };

    bool isAutoRepeat(const QKeyEvent& press) const;

    std::optional<Release> lastRelease_;
    // Whether the keyboard that types gives its keys' places or codes of its own.
    KeymapWatcher keymap_;
};

}  // namespace yubimaru
