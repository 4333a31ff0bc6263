#include "ui/reset_window.h"

#include <QLabel>
#include <QPushButton>

#include "ui/plain_text.h"

namespace yubimaru {

ResetWindow::ResetWindow(QWidget* parent)
    : FixedWindow("Form4", "Form4", twipRect(4290, 4800, 5535, 1155), parent, Frame::DialogWithClose) {
    auto* question = new PlainLabel("すべてのランキングをリセットしてよろしいですか？", this);
    question->setObjectName("Label1");
    question->setGeometry(twipRect(120, 180, 4695, 255));

    auto* yes = new QPushButton("はい", this);
    yes->setObjectName("OKButton");
    yes->setGeometry(twipRect(1200, 660, 795, 315));

    auto* no = new QPushButton("いいえ", this);
    no->setObjectName("cancelButton");
    no->setGeometry(twipRect(2940, 600, 2415, 375));

    connect(yes, &QPushButton::clicked, this, [this] {
        emit resetConfirmed();
        hide();
    });
    connect(no, &QPushButton::clicked, this, &QWidget::hide);
}

}  // namespace yubimaru
