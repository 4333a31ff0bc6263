#include "windows/reset_window.h"

#include <QLabel>
#include <QPushButton>

namespace yubimaru {

namespace {

// Places are given in twips; at 96 dpi a logical pixel is 15 twips.
constexpr int px(int twips) { return (twips + 7) / 15; }

}  // namespace

ResetWindow::ResetWindow(QWidget* parent)
    // A dialog frame with a close button but no minimize or maximize button. As a dialog
    // owned by another window it stays out of the task bar.
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("Form4");
    setWindowTitle("Form4");
    setGeometry(px(4290), px(4800), px(5535), px(1155));
    setFixedSize(size());

    auto* question = new QLabel("すべてのランキングをリセットしてよろしいですか？", this);
    question->setObjectName("Label1");
    question->setGeometry(px(120), px(180), px(4695), px(255));

    auto* yes = new QPushButton("はい", this);
    yes->setObjectName("OKButton");
    yes->setGeometry(px(1200), px(660), px(795), px(315));

    auto* no = new QPushButton("いいえ", this);
    no->setObjectName("cancelButton");
    no->setGeometry(px(2940), px(600), px(2415), px(375));

    connect(yes, &QPushButton::clicked, this, [this] {
        emit resetConfirmed();
        hide();
    });
    connect(no, &QPushButton::clicked, this, &QWidget::hide);
}

}  // namespace yubimaru
