#include "windows/answer_box.h"

#include <QKeyEvent>

#include "platform/key_codes.h"

namespace yubimaru {

AnswerBox::AnswerBox(QWidget* parent) : QLineEdit(parent) {
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

QVariant AnswerBox::inputMethodQuery(Qt::InputMethodQuery query) const {
    if (query == Qt::ImEnabled) return false;
    return QLineEdit::inputMethodQuery(query);
}

bool AnswerBox::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            key->accept();  // an ignored Tab would go on to the window, which moves the focus
            return true;
        }
    }
    return QLineEdit::event(event);
}

void AnswerBox::keyPressEvent(QKeyEvent* event) {
    if (!event->isAutoRepeat()) {
        if (const auto key = keystrokeOf(*event)) emit keyDown(*key);
    }
    // The box is never seen, so it keeps no text: one that collected every hit of a long
    // run would make each further key press slower (about 1 ms after 10 000 hits).
    event->accept();
}

}  // namespace yubimaru
