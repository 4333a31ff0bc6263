#pragma once
// A text box that takes its keys as the keys type them. A Japanese input method takes the key
// presses of any focused text box that accepts one (whatever the widget attribute says) and, in
// hiragana mode, would turn "20" into "２０"; this box answers "no input method", so every press
// arrives as a plain key press. The question count box is one, and the run's answer box.

#include <QLineEdit>

namespace yubimaru {

class NoInputMethodBox : public QLineEdit {
    Q_OBJECT

public:
    explicit NoInputMethodBox(QWidget* parent = nullptr);
    NoInputMethodBox(const QString& text, QWidget* parent);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
};

}  // namespace yubimaru
