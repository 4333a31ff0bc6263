#include "ui/count_box.h"

namespace yubimaru {

CountBox::CountBox(const QString& text, QWidget* parent) : QLineEdit(text, parent) {
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

QVariant CountBox::inputMethodQuery(Qt::InputMethodQuery query) const {
    if (query == Qt::ImEnabled) return false;
    return QLineEdit::inputMethodQuery(query);
}

}  // namespace yubimaru
