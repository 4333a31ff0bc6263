#pragma once
// Form4: asks whether the whole ranking is to be emptied. It only asks; the answer goes to
// whoever owns the ranking.

#include "ui/form_layout.h"

namespace yubimaru {

class ResetWindow : public FixedWindow {
    Q_OBJECT

public:
    explicit ResetWindow(QWidget* parent = nullptr);

signals:
    // "はい" was pressed; the window hides itself once this is handled.
    void resetConfirmed();
};

}  // namespace yubimaru
