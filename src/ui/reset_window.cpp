#include "ui/reset_window.h"

#include <QLabel>
#include <QPushButton>

#include "ui/plain_text.h"

namespace yubimaru {

ResetWindow::ResetWindow(QWidget* parent)
    : FixedWindow("Form4", "Form4", twipRect(4290, 4800, 5535, 1155), parent, Frame::DialogWithClose) {
    control<PlainLabel>(this, "Label1", twipRect(120, 180, 4695, 255),
                        "すべてのランキングをリセットしてよろしいですか？");
    auto* yes = control<QPushButton>(this, "OKButton", twipRect(1200, 660, 795, 315), "はい");
    auto* no = control<QPushButton>(this, "cancelButton", twipRect(2940, 600, 2415, 375), "いいえ");

    connect(yes, &QPushButton::clicked, this, [this] {
        emit resetConfirmed();
        hide();
    });
    connect(no, &QPushButton::clicked, this, &QWidget::hide);
}

}  // namespace yubimaru
