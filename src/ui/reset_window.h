#pragma once
// Form4: asks whether the whole ranking is to be emptied. It only asks; the ranking
// window that owns it does the emptying when the answer is yes.

#include <QWidget>

namespace yubimaru {

class ResetWindow : public QWidget {
    Q_OBJECT

public:
    explicit ResetWindow(QWidget* parent = nullptr);

signals:
    // "はい" was pressed; the window has already hidden itself.
    void resetConfirmed();
};

}  // namespace yubimaru
