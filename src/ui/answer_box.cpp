#include "ui/answer_box.h"

#include <QKeyEvent>

#include "platform/key_codes.h"

namespace yubimaru {

AnswerBox::AnswerBox(QWidget* parent) : NoInputMethodBox(parent) {}

bool AnswerBox::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            key->accept();  // an ignored Tab would go on to the window, which moves the focus
            return true;
        }
    }
    return NoInputMethodBox::event(event);
}

void AnswerBox::keyPressEvent(QKeyEvent* event) {
    if (!isAutoRepeat(*event)) {
        if (const auto key = keystrokeOf(*event, keymap_.current())) emit keyDown(*key);
    }
    // The box is never seen, so it keeps no text: one that collected every hit of a long
    // run would make each further key press slower (about 1 ms after 10 000 hits).
    event->accept();
}

void AnswerBox::focusInEvent(QFocusEvent* event) {
    // The watch starts with its first reading: as a run begins, so its first press finds the
    // keymap already read.
    static_cast<void>(keymap_.current());
    NoInputMethodBox::focusInEvent(event);
}

void AnswerBox::keyReleaseEvent(QKeyEvent* event) {
    lastRelease_ = Release{event->key(), event->nativeScanCode(), event->timestamp()};
    NoInputMethodBox::keyReleaseEvent(event);
}

// An X server repeats a held key as release and press pairs with one timestamp. Qt flags a pair
// only when the press is already queued as it reads the release, which a busy moment (a repaint,
// the miss sound) easily defeats, so the timestamps are compared here as well. Synthetic events
// carry no time (0) and are never taken for repeats.
bool AnswerBox::isAutoRepeat(const QKeyEvent& press) const {
    if (press.isAutoRepeat()) return true;
    return lastRelease_ && press.timestamp() != 0 && press.timestamp() == lastRelease_->time &&
           press.key() == lastRelease_->key && press.nativeScanCode() == lastRelease_->scanCode;
}

}  // namespace yubimaru
