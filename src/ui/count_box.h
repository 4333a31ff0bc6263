#pragma once
// The question count box. A Japanese input method left on in hiragana mode would turn "20" into
// "２０", which reads as no number, and the run would ask a single question; the box answers "no
// input method", so the digits arrive as the keys type them, as in the answer box.

#include <QLineEdit>

namespace yubimaru {

class CountBox : public QLineEdit {
    Q_OBJECT

public:
    CountBox(const QString& text, QWidget* parent);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
};

}  // namespace yubimaru
