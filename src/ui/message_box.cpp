#include "ui/message_box.h"

#include <QMessageBox>

namespace yubimaru {

void showMessageBox(QWidget* parent, const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("ゆびまる"), QString::fromStdString(text), QMessageBox::Ok,
                    parent);
    box.exec();
}

}  // namespace yubimaru
