#pragma once
// InBox: the hidden text box that holds the keyboard focus during a run and hands every key
// press on as a Windows virtual-key code.

#include <QLineEdit>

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
    // A key went down (auto-repeats included, as on Windows). Keys without a Windows
    // virtual-key code are not reported.
    void keyDown(int windowsKeyCode);

protected:
    // Tab and Shift+Tab are keys of the drill here: they must not move the focus away, or
    // the run would stop hearing the keyboard.
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace yubimaru
