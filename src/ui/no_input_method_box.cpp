#include "ui/no_input_method_box.h"

namespace yubimaru {

NoInputMethodBox::NoInputMethodBox(QWidget* parent) : NoInputMethodBox(QString(), parent) {}

NoInputMethodBox::NoInputMethodBox(const QString& text, QWidget* parent) : QLineEdit(text, parent) {
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

QVariant NoInputMethodBox::inputMethodQuery(Qt::InputMethodQuery query) const {
    if (query == Qt::ImEnabled) return false;
    return QLineEdit::inputMethodQuery(query);
}

}  // namespace yubimaru
